/*
 * Runs the cycle of loading, pulling and throwing characters, with slingshotState as the gate
 * between the steps. A grab event moves it from Idle to UserPulling, after which Update follows
 * the pointer until the button is up and then either throws or sends the character back to the
 * pouch. BirdFlying blocks new grabs, both during a flight and while the pots are busy.
 * GenerateBaby fills the pouch from the queue, and both the preview and the real throw take
 * direction and force from the same character position and slider.
 */
#include "launch/SlingshootController.h"

#include <cmath>

#include "core/SettingPanelControllerEvents.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/Util.h"
#include "launch/CharacterConotroller.h"
#include "launch/Pirate.h"
#include "landing/CarpetController.h"
#include "landing/ShipController.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/RequireRefs.h"
#include "platform/anim/Tween.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Slider.h"
#include "services/SoundManager.h"

namespace Tovarn {

SlingshootController::OnBabyFire SlingshootController::onBabyFire;
SlingshootController::OnBabyDrag SlingshootController::BabyDrag;

// These names are the same strings that Awake hands to RequireRefs, so renaming a field means
// changing both places.
void SlingshootController::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("_leftSlingshotOrigin", _leftSlingshotOrigin);
    v("_rightSlingshotOrigin", _rightSlingshotOrigin);
    v("main", main);
    v("trajectorySegmentCount", trajectorySegmentCount);
    v("_slingshotLineRenderer1", _slingshotLineRenderer1);
    v("_slingshotLineRenderer2", _slingshotLineRenderer2);
    v("_babyWaitPosition", _babyWaitPosition);
    v("charPrefab", charPrefab);
    v("forceSlider", forceSlider);
    v("canvasObj", canvasObj);
    v("defaultStringObj", defaultStringObj);
    v("shipController", shipController);
    v("TrajectoryPointPrefeb", TrajectoryPointPrefeb);
    v("diamondParent", diamondParent);
    v("maxForce", maxForce);
}

void SlingshootController::Awake() {
    if (!eng::RequireRefs(*this, {"_leftSlingshotOrigin", "_rightSlingshotOrigin", "main", "_slingshotLineRenderer1",
                                  "_slingshotLineRenderer2", "_babyWaitPosition", "charPrefab", "forceSlider",
                                  "canvasObj", "defaultStringObj", "shipController", "TrajectoryPointPrefeb",
                                  "diamondParent"}))
        return;
    // Stops at the first thing missing, so the audio source is looked up only once the character
    // queue has been found.
    if (!(charController = eng::RequireComponent<CharacterConotroller>(*this))) return;
    slingShootStrechAS = eng::RequireComponent<eng::AudioSource>(*this);
}

void SlingshootController::Start() {
    slingshotState = SlingshotState::Idle;
    for (eng::LineRenderer* line : {_slingshotLineRenderer1.get(), _slingshotLineRenderer2.get()})
        line->SetSortingLayerName("Foreground");
    FixStringsToForkTips();
    // Fills the slot until GenerateBaby puts a character from the queue there, since several
    // methods dereference it unchecked.
    _babyToThrow = charPrefab;
    lastPoint_ = {};
    lastTime_ = 0;
    pointsComputed_ = 0;
    allowTrajectory = GameManager::Instance()->showLine;
    // Created once: the preview only moves them.
    trajectoryPoints.clear();
    for (int i = 0; i < trajectorySegmentCount; ++i) {
        eng::GameObject* dot = eng::Instantiate(TrajectoryPointPrefeb.get(), diamondParent.get());
        // The dots start with the player's preview setting; later changes reach them through
        // setTrajectoryPoints.
        if (auto* r = dot->GetComponent<eng::SpriteRenderer>()) r->SetEnabled(allowTrajectory);
        trajectoryPoints.emplace_back(dot);
    }
}

// Sets only the fork end of each string; Update moves the other end with the character. The fork's
// position is read at the moment of the call, so it has to be repeated once the ship has arrived.
void SlingshootController::FixStringsToForkTips() {
    _slingshotLineRenderer1->SetPosition(0, _leftSlingshotOrigin->position());
    _slingshotLineRenderer2->SetPosition(0, _rightSlingshotOrigin->position());
}

void SlingshootController::OnEnable() {
    // AllowFire serves two sources, the character's disable event and the end of the pot
    // animation, and both pass whether firing is allowed.
    Pirate::OnPirateDisableEvent += {this, &SlingshootController::AllowFire};
    CarpetController::PotAnimationComplete += {this, &SlingshootController::AllowFire};
    ShipController::DestinationReach += {this, &SlingshootController::OnShipReachDestination};
    Pirate::OnPirateAttach += {this, &SlingshootController::PirateAttached};
    GameController::OnPirateDead += {this, &SlingshootController::PirateDead};
    // The next character is loaded on this event rather than on DestinationReach, which only
    // refreshes the strings and the state.
    ShipController::WayToDestination += {this, &SlingshootController::SpawnPirate};
    SettingPanelControllerEvents::LineChangeEvent += {this, &SlingshootController::SetTrajectoryLineRenderesActive};
    SetSlingshotLineRenderersActive(false);
    // A change of the setting made while this component was disabled raised no call here, so it is
    // read again.
    allowTrajectory = GameManager::Instance()->showLine;
}

void SlingshootController::OnDisable() {
    Pirate::OnPirateDisableEvent -= {this, &SlingshootController::AllowFire};
    CarpetController::PotAnimationComplete -= {this, &SlingshootController::AllowFire};
    ShipController::DestinationReach -= {this, &SlingshootController::OnShipReachDestination};
    Pirate::OnPirateAttach -= {this, &SlingshootController::PirateAttached};
    GameController::OnPirateDead -= {this, &SlingshootController::PirateDead};
    ShipController::WayToDestination -= {this, &SlingshootController::SpawnPirate};
    SettingPanelControllerEvents::LineChangeEvent -= {this, &SlingshootController::SetTrajectoryLineRenderesActive};
}

eng::Vec3 SlingshootController::slingshotMiddle() const {
    eng::Vec3 l = _leftSlingshotOrigin->position(), r = _rightSlingshotOrigin->position();
    // Depth is flattened to 0 so that distances to the character are measured in the plane of
    // play.
    return {(l.x + r.x) / 2, (l.y + r.y) / 2, 0};
}

void SlingshootController::SpawnPirate() { StartCoroutine(GenerateBaby(), "GenerateBaby"); }

void SlingshootController::PirateDead() {
    // Must come before the coroutine: GenerateBaby leaves without loading anyone while `baby`
    // still points to a character that has not completed the level.
    baby = nullptr;
    StartCoroutine(GenerateBaby(), "GenerateBaby");
    eng::Debug::Log("Generating New Baby");
}

void SlingshootController::PirateAttached() {
    // Ignores grabs during a flight, a pull already under way or a pot animation.
    if (slingshotState != SlingshotState::Idle) return;
    slingshotState = SlingshotState::UserPulling;
    // Held where it was pressed: a press off the character's middle must not make it jump
    // (and a tap must leave it resting in the pouch).
    grabOffset_ = _babyToThrow->transform()->position() - PointerWorld();
    // FollowPointer adds this offset to the pointer. A character at (1, 1) pressed at (1.2, 0.9)
    // gives (-0.2, 0.1), so it stays at (1, 1) until the pointer moves.
    grabOffset_.z = 0;
}

// False does not mean that something is in the air; BirdFlying is simply the state in which
// PirateAttached refuses a grab.
void SlingshootController::AllowFire(bool status) {
    slingshotState = status ? SlingshotState::Idle : SlingshotState::BirdFlying;
}

void SlingshootController::OnShipReachDestination() {
    FixStringsToForkTips();
    GameController* gc = GameController::Instance();
    // On a carpet level the state is left alone here, and the end of the pot animation opens it
    // through AllowFire. A missing level description is treated like any other land.
    if (!gc->levelDetail || gc->levelDetail->landType != LandType::Carpet) slingshotState = SlingshotState::Idle;
}

// Takes effect on the dots the next time setTrajectoryPoints places them, not at once.
void SlingshootController::SetTrajectoryLineRenderesActive(bool active) { allowTrajectory = active; }

void SlingshootController::OnSliderValueChange() {
    // The slider is shared with the cannon, which aims with it while the slingshot is put away.
    if (!isActiveAndEnabled()) return;
    // The stretch sound rises with the force: a slider value of 2.5 gives a pitch of 1.5.
    slingShootStrechAS->pitch = forceSlider->value() / 5 + 1;
    slingShootStrechAS->Play();
}

void SlingshootController::SetSlingshotLineRenderersActive(bool active) {
    _slingshotLineRenderer1->SetEnabled(active);
    _slingshotLineRenderer2->SetEnabled(active);
    // The resting string and the two stretched ones are alternatives, so exactly one kind is
    // shown.
    defaultStringObj->SetActive(!active);
}

// Runs when the return move ends. Until then the state is still UserPulling, which keeps a new
// grab from starting; clearing returning_ lets HandlePull react again for the next pull.
void SlingshootController::ResetBaby() {
    returning_ = false;
    _babyToThrow->transform()->SetPosition(_babyWaitPosition->position());
    slingshotState = SlingshotState::Idle;
    SetSlingshotLineRenderersActive(true);
}

void SlingshootController::Update() {
    if (!GameManager::Instance()->isGameRunning || shipController->isShipMoving) return;
    // The interface keeps its presses, and a pull's aim stays put while the pointer is over it,
    // but a pull is let go wherever the pointer is: skipping that release would leave the
    // character hanging at the fork until the pointer next moved off the interface.
    bool letGo = slingshotState == SlingshotState::UserPulling && !eng::Input::GetMouseButton(0);
    if (!letGo && Util::IsPointerOverUIObject()) return;
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return;
    // Viewport coordinates make the force depend on the share of the view travelled and not on the
    // number of pixels.
    if (eng::Input::GetMouseButtonDown(0)) mDown = cam->ScreenToViewportPoint(eng::Input::mousePosition());
    if (eng::Input::GetMouseButton(0)) mPos = cam->ScreenToViewportPoint(eng::Input::mousePosition());
    // With a second finger down the pull is frozen: neither followed nor released until a single
    // touch or none is left.
    if (eng::Input::touchCount() > 1) return;
    switch (slingshotState) {
        case SlingshotState::Idle:
            SetSlingshotLineRenderersActive(false);
            // The aim display is hidden while idle, except on the very frame of a press.
            if (!eng::Input::GetMouseButtonDown(0)) canvasObj->SetActive(false);
            break;
        case SlingshotState::UserPulling:
            SetSlingshotLineRenderersActive(true);
            // The character can die while it is being pulled, because PirateDead clears `baby`
            // without changing the state.
            if (baby) {
                auto at = [](eng::Transform* t) { eng::Vec3 p = t->position(); return eng::Vec3{p.x, p.y, 0}; };
                _slingshotLineRenderer1->SetPosition(1, at(baby->leftStringAttach.get()));
                _slingshotLineRenderer2->SetPosition(1, at(baby->rightStringAttach.get()));
            }
            HandlePull();
            break;
        case SlingshotState::BirdFlying:
            canvasObj->SetActive(false);
            break;
    }
}

eng::Vec3 SlingshootController::PointerWorld() const {
    eng::Camera* cam = eng::Camera::main();
    // Without a camera the character's own position stands in for the pointer, so a grab made then
    // gets no sideways offset.
    eng::Vec3 p = cam ? cam->ScreenToWorldPoint(eng::Input::mousePosition()) : _babyToThrow->transform()->position();
    p.z = 0;
    return p;
}

void SlingshootController::HandlePull() {
    if (!baby) return;  // lost under the finger; the next one is on its way
    eng::Vec3 middle = slingshotMiddle();
    // Raised only on the frame the press begins, so listeners hear of a pull once and not on each
    // frame.
    if (eng::Input::GetMouseButtonDown(0)) BabyDrag.Raise();
    if (returning_) return;  // one return move per release; the state stays pulling until it ends
    if (eng::Input::GetMouseButton(0)) FollowPointer(middle);
    else Release(middle);
}

// Places the character, sets the force and redraws the preview, in that order, because the preview
// reads both the position and the slider.
void SlingshootController::FollowPointer(eng::Vec3 middle) {
    eng::Vec3 p = PointerWorld() + grabOffset_;
    canvasObj->SetActive(true);
    canvasObj->transform()->SetRight((middle - p).normalized());
    // Limits where the character hangs, not how strong the throw is: past this radius it stands
    // still while the force keeps following the pointer.
    if (eng::Vec3::Distance(p, middle) > kMaxPullRadius) p = middle + (p - middle).normalized() * kMaxPullRadius;
    _babyToThrow->transform()->SetPosition(p);
    // The force is the distance between press and current pointer: 0.3 of the view gives 0.3 times
    // the constant, within what the slider accepts.
    forceSlider->SetValue((mDown - mPos).magnitude() * kForcePerViewport);
    GenerateTrajectory();
}

// Decides between a throw and a return. Both distances have to exceed the limit, the one from the
// fork's middle and the one from the resting place.
void SlingshootController::Release(eng::Vec3 middle) {
    eng::Vec3 at = _babyToThrow->transform()->position();
    eng::Vec3 rest = _babyWaitPosition->position();
    float d = eng::Vec3::Distance(middle, at);
    // Not pulled away from the pouch (a tap) is no throw either: it would drop with force 0.
    if (d > kCancelDistance && eng::Vec3::Distance(rest, at) > kCancelDistance) {
        SetSlingshotLineRenderersActive(false);
        // Set before the throw, since ThrowBaby raises an event and its listeners should already
        // find the slingshot in the flying state.
        slingshotState = SlingshotState::BirdFlying;
        ThrowBaby();
        return;
    }
    // The button stays up on the following frames, so without this flag each of them would start
    // another return move.
    returning_ = true;
    eng::Tween::Move(_babyToThrow->transform(), rest, d / 10, false, [this] { ResetBaby(); });
}

// Points from the character through the fork's middle, opposite to the pull. Depth is removed
// before normalizing, as it would otherwise take a share of the unit length and weaken the throw.
eng::Vec2 SlingshootController::LaunchDirection() const {
    eng::Vec3 u = slingshotMiddle() - _babyToThrow->transform()->position();
    u.z = 0;
    return u.normalized().xy();
}

void SlingshootController::GenerateTrajectory() {
    // Moves the dots out of sight first, because a path that ends early places fewer of them and
    // the rest would stay where the last preview put them.
    for (auto& dot : trajectoryPoints)
        if (dot) dot->transform()->SetLocalPosition({100, 100, 100});
    eng::Vec2 v = LaunchDirection() * (maxForce * forceSlider->value() / 1);  // mass 1: the flight follows the preview
    setTrajectoryPoints(_babyToThrow->transform()->position(), v);
}

// Position after t seconds of flight, with g given as a positive number. From (0, 0) with velocity
// (3, 4), g 10 and t 1 the result is (3, -1). PlayerBot predicts its landings with this function
// too, so a change here alters its aim.
eng::Vec3 SlingshootController::PointAt(eng::Vec3 start, eng::Vec2 velocity, float t, float g) {
    float s = velocity.magnitude();
    float theta = std::atan2(velocity.y, velocity.x);
    return {start.x + s * t * std::cos(theta), start.y + (s * t * std::sin(theta) + t * t * g * -0.5f), 0};
}

void SlingshootController::setTrajectoryPoints(eng::Vec3 pStartPosition, eng::Vec2 pVelocity) {
    float g = eng::Physics2D::gravity().magnitude();
    float g3 = eng::Physics::gravity().magnitude();
    float t = 0.1f;
    // One point per tenth of a second, so the segment count also limits how far ahead the preview
    // looks.
    for (int i = 0; i < trajectorySegmentCount; ++i, t += 0.1f) {
        eng::Vec3 p = PointAt(pStartPosition, pVelocity, t, g);
        // The path ends once it drops below -1, and the last point before that is kept for
        // BabyFired.
        if (p.y < -1) break;
        lastPoint_ = p;
        lastTime_ = t;
        // Adds up over all previews since Start and is not reset per throw; BabyFired only asks
        // whether there were at least two.
        ++pointsComputed_;
        // The end point and time are recorded above even where no dot exists to show them.
        if (size_t(i) >= trajectoryPoints.size() || !trajectoryPoints[size_t(i)]) continue;
        eng::Transform* dot = trajectoryPoints[size_t(i)]->transform();
        dot->SetPosition(p);
        if (auto* r = trajectoryPoints[size_t(i)]->GetComponent<eng::SpriteRenderer>()) r->SetEnabled(allowTrajectory);
        // Turns the dot along the path: with velocity (3, 4), gravity 10 and t 0.4 the vertical
        // speed is 0, so it lies flat.
        dot->SetRotation(std::atan2(pVelocity.y - t * g3, pVelocity.x) * eng::Mathf::Rad2Deg);
    }
}

void SlingshootController::ThrowBaby() {
    // Only a character handed over by the queue can be pulled, so `baby` is the one thrown.
    eng::Rigidbody2D* body = baby->body();
    // The body has to be dynamic and simulated before the impulse, since a body that is not takes
    // no effect from forces.
    body->SetBodyType(eng::RigidbodyType2D::Dynamic);
    body->SetSimulated(true);
    // Same direction and force as in GenerateTrajectory; change both together or the flight leaves
    // the previewed path.
    body->AddForce(LaunchDirection() * (maxForce * forceSlider->value()), eng::ForceMode2D::Impulse);
    baby->EnableFlyAnim(true);
    baby->ResetCollider();
    BabyFired();
}

void SlingshootController::BabyFired() {
    // Without a computed path there is no end point to report, so neither the event nor the sound
    // follows.
    if (pointsComputed_ < 2) return;
    if (onBabyFire.HasSubscribers()) onBabyFire.Raise(lastPoint_, kFiredOffset, lastTime_);
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnSlingshootFire();
}

eng::Routine SlingshootController::GenerateBaby() {
    // Waits in real time, so a slowed or paused game clock does not hold up the next character.
    co_await eng::WaitForSecondsRealtime(0.1f);
    // The pouch is occupied by a character waiting or in flight; a landed one only waits for
    // the ship's pick-up and must not keep the next one out.
    if (baby && !baby->levelComplete) co_return;
    eng::GameObject* next = charController->GetBaby();
    // With the queue empty nothing is touched: the previous character and the state stay as they
    // are.
    if (!next) co_return;
    _babyToThrow = next;
    eng::Transform* t = next->transform();
    t->SetParent(transform(), true);
    // Position and rotation are set after the parent, so the character ends up exactly at the
    // waiting place whatever it had in the queue.
    t->SetPosition(_babyWaitPosition->position());
    t->SetRotation(0);
    baby = next->GetComponent<Pirate>();  // the queue's templates all carry one
    baby->MyPrivateEnable();
    baby->ResetColliderSize(main->fieldOfView);
    // A character loaded while the pots pop or shuffle waits for them.
    slingshotState = CarpetController::PotsBusy() ? SlingshotState::BirdFlying : SlingshotState::Idle;
    // Comes last, once the new character has left the queue, so that the others can be rearranged
    // without it.
    charController->ResetCharactersPosition();
}

}  // namespace Tovarn
