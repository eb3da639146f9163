/*
 * Sails the ship to the level's stop and, once the level is complete, on to the landed character.
 * Each leg sets destinationPos and isShipMoving, then runs a routine that waits, sails and raises
 * an event when it is done. Starting a leg stops the routines of the previous one, so two legs
 * don't move the ship at once. The cannon reads isShipMoving to hold back aiming and firing.
 */
#include "landing/ShipController.h"

#include <cmath>

#include "core/GameController.h"
#include "core/Util.h"
#include "landing/LandingController.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "services/SoundManager.h"

void ShipController::OnEnable() {
    GameController::OnLevelDetailLoadComplete += {this, &ShipController::MoveShipToDestination};
    GameController::OnLevelComplete += {this, &ShipController::PickUpPirate};
}

void ShipController::OnDisable() {
    GameController::OnLevelDetailLoadComplete -= {this, &ShipController::MoveShipToDestination};
    GameController::OnLevelComplete -= {this, &ShipController::PickUpPirate};
}

void ShipController::MoveShipToDestination() {
    StopAllCoroutines();
    // The level data must be loaded by the time this event comes, as it is read unchecked.
    eng::Vec3 stop = GameController::Instance()->levelDetail->shipPos;
    destinationPos = {stop.x, stop.y, 0};
    isShipMoving = true;
    StartCoroutine(ShipToDestination(), "ShipToDestination");
    WayToDestination.Raise();
}

void ShipController::PickUpPirate() {
    StopAllCoroutines();
    // The one that landed: whatever touches the area during the voyage is not picked up.
    pickUp_ = LandingController::pirateObj;
    // With no landed character the target is the ship's own x, so Sail ends at once and the leg is
    // only its two waits. The height is kept either way.
    float x = pickUp_ ? pickUp_->transform()->position().x : transform()->position().x;
    destinationPos = {x, transform()->position().y, 0};
    isShipMoving = true;
    StartCoroutine(ShipToPirate(), "ShipToPirate");
}

eng::Routine ShipController::Sail() {
    eng::Vec3 start = transform()->position();
    float travel = Util::GetTravelTime(start.x - destinationPos.x, 10);
    float elapsed = 0;
    // A ship already at or past the destination skips the loop; the routine that called Sail then
    // sets the exact position.
    while (transform()->position().x < destinationPos.x) {
        elapsed = std::min(elapsed + eng::Time::unscaledDeltaTime(), travel);
        // A leg with no travel time counts as finished, which avoids dividing by zero. With a
        // travel of 2 s, 0.5 s elapsed gives t = 0.25, a quarter of the way.
        float t = travel > 0 ? elapsed / travel : 1;
        // At the end of the leg land exactly on the destination: a rounded interpolation could
        // stop a hair short and never satisfy the loop.
        transform()->SetPosition(t >= 1 ? destinationPos : eng::Vec3::Lerp(start, destinationPos, t));
        co_await eng::NextFrame();
    }
}

eng::Routine ShipController::ShipToDestination() {
    co_await eng::WaitForSecondsRealtime(0.3f);
    if (auto* sound = Tovarn::SoundManager::Active()) sound->ShipMoves(true);
    co_await Sail();
    co_await eng::WaitForSecondsRealtime(0.1f);
    if (auto* sound = Tovarn::SoundManager::Active()) sound->ShipMoves(false);
    // Cleared before the event is raised, so listeners already find the ship stopped.
    isShipMoving = false;
    DestinationReach.Raise();
    transform()->SetPosition(destinationPos);
}

eng::Routine ShipController::ShipToPirate() {
    co_await eng::WaitForSecondsRealtime(0.5f);
    if (auto* sound = Tovarn::SoundManager::Active()) sound->ShipMoves(true);
    co_await Sail();
    if (auto* sound = Tovarn::SoundManager::Active()) sound->ShipMoves(false);
    co_await eng::WaitForSecondsRealtime(0.5f);
    transform()->SetPosition(destinationPos);
    // The character is removed before OnIcelandReach is raised, and the reference is dropped so
    // the next pick-up starts without it.
    if (pickUp_) eng::Destroy(pickUp_.get());
    pickUp_ = nullptr;
    isShipMoving = false;
    OnIcelandReach.Raise();
}
