/*
 * Times a shark's strike to a thrown character's predicted flight. A throw event places the
 * waiting shark and starts CatchTimer, which triggers the rise; a death event cancels the timer
 * and sends the shark down, by "MoveOut" if a catch was marked and by "Default" otherwise. A death
 * sets isPirateDead, and a newly enabled character or the next throw clears it.
 */
#include "hazards/SharkController.h"

#include "core/GameController.h"
#include "launch/Pirate.h"
#include "launch/SlingshootController.h"
#include "platform/Debug.h"
#include "platform/RequireRefs.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"

void SharkController::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("animTime", animTime, eng::FieldRange::AtLeast(0));
}

void SharkController::Awake() {
    myAnimator = eng::RequireComponent<eng::Animator>(*this);
    offset = {0, 0, 0};
}

void SharkController::OnEnable() {
    Tovarn::SlingshootController::onBabyFire += {this, &SharkController::CatchThePirate};
    GameController::OnLevelComplete += {this, &SharkController::Distroy};
    GameController::OnPirateDead += {this, &SharkController::OnPirateDead};
    Pirate::OnPirateEnableEvent += {this, &SharkController::PirateInit};
}

void SharkController::OnDisable() {
    Tovarn::SlingshootController::onBabyFire -= {this, &SharkController::CatchThePirate};
    GameController::OnLevelComplete -= {this, &SharkController::Distroy};
    GameController::OnPirateDead -= {this, &SharkController::OnPirateDead};
    Pirate::OnPirateEnableEvent -= {this, &SharkController::PirateInit};
}

void SharkController::CatchThePirate(eng::Vec3 endPoint, float offsetX, float flightTime) {
    // A throw that arrives with the death flag still set only clears the flag and arms nothing.
    if (isPirateDead) {
        isPirateDead = false;
        return;
    }
    isPirateDetected = false;
    StopCoroutine("CatchTimer");
    time = flightTime;
    SetBoundary();
    if (endPoint.x < minX || endPoint.x > maxX) return;
    StartCoroutine(CatchTimer(), "CatchTimer");
    isSharkUp = true;
    ++strikesArmed_;
    offset.x = offsetX;
    // The range test used the unshifted point; a landing at 12 with an offset of 1.5 puts the
    // shark at 10.5.
    transform()->SetPosition({endPoint.x - offset.x, kWaitHeight, endPoint.z});
}

void SharkController::SetBoundary() {
    GameController* gc = GameController::Instance();
    if (!gc || !gc->levelDetail) return;
    const Level& l = *gc->levelDetail;
    // With the ship at x 0 and the landing at 20, the range is 5 to 17, or 5 to 14.5 when
    // allowIcelandMove is set.
    minX = l.shipPos.x + kShipMargin;
    maxX = l.landingPos.x - kLandingMargin;
    if (l.allowIcelandMove) maxX -= kMovingLandingMargin;
}

eng::Routine SharkController::CatchTimer() {
    waitTime_ = 0;
    risen_ = false;
    while (waitTime_ < time) {
        waitTime_ += eng::Time::deltaTime();
        // A 2 s flight with animTime 0.5 starts the rise after 1.5 s; a flight shorter than
        // animTime starts it on the first pass.
        if (waitTime_ >= time - animTime) {
            risen_ = true;
            // A "Default" left pending by a cancelled strike would drop this rise at once.
            if (myAnimator) {
                myAnimator->ResetTrigger(ANIM_DEFAULT);
                myAnimator->ResetTrigger(ANIM_MOVEOUT);
                myAnimator->SetTrigger(ANIM_MOVEIN);
            }
            co_return;
        }
        co_await eng::NextFrame();
    }
}

void SharkController::OnPirateDead() {
    isPirateDead = true;
    MoveDown(!isPirateDetected);
}

void SharkController::MoveDown(bool forced) {
    eng::Debug::Log(eng::Format("Shark  ::::  moveDown + isPirateDead{0}    FF   {1}", isPirateDead, forced));
    StopCoroutine("CatchTimer");
    // isSharkUp is set when a strike is armed, not when the shark rises, so a death during the
    // wait also gets past this check.
    if (!isSharkUp) return;
    isSharkUp = false;
    risen_ = false;
    eng::Debug::Log(eng::Format("Shark  ::::  SHARK UP FF{0}", isSharkUp));
    if (myAnimator) {
        myAnimator->ResetTrigger(ANIM_MOVEIN);
        myAnimator->SetTrigger(forced ? ANIM_DEFAULT : ANIM_MOVEOUT);
    }
}

void SharkController::PirateInit(eng::GameObject*) { isPirateDead = false; }

void SharkController::Distroy() { eng::Destroy(gameObject()); }
