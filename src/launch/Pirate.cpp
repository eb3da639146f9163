#include "launch/Pirate.h"

#include "core/GameController.h"
#include "core/HUDPanelControllerEvents.h"
#include "core/SharkBody.h"
#include "landing/CarpetController.h"
#include "landing/LandingController.h"
#include "landing/PotController.h"
#include "launch/SlingshootController.h"
#include "platform/ProjectSettings.h"
#include "platform/RequireRefs.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "services/SoundManager.h"

using eng::RigidbodyConstraints2D;

Pirate::OnPirateEnable Pirate::OnPirateEnableEvent;
Pirate::OnPirateDisable Pirate::OnPirateDisableEvent;
Pirate::PirateGrabEvent Pirate::OnPirateAttach;
Pirate::PirateGrabEvent Pirate::OnPirateDetach;

void Pirate::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("id", id);
    v("leftStringAttach", leftStringAttach);
    v("rightStringAttach", rightStringAttach);
    v("idleSprite", idleSprite);
    v("myFlag", myFlag);
}

void Pirate::Awake() {
    if (!eng::RequireRefs(*this, {"leftStringAttach", "rightStringAttach", "idleSprite"})) return;
    if (!(myBody = eng::RequireComponent<eng::Rigidbody2D>(*this))) return;
    if (!(myRenderer = eng::RequireComponent<eng::SpriteRenderer>(*this))) return;
    if (!(myAnimator = eng::RequireComponent<eng::Animator>(*this))) return;
    if (!(myCapCoillider = eng::RequireComponent<eng::CapsuleCollider2D>(*this))) return;
    if (!(myBoxCoillider = eng::RequireComponent<eng::BoxCollider2D>(*this))) return;
    pirateLayer = eng::LayerMask::NameToLayer("Pirate");
    pillarbaseLayer = eng::LayerMask::NameToLayer("PillarBase");
    levelComplete = false;
    isThrowed = false;
    baseSizeCollider = {0.45f, 0.95f};
}

void Pirate::OnEnable() {
    HUDPanelControllerEvents::OnCheckPointClick += {this, &Pirate::OnCheckPointButtonClick};
    if (GameController* gc = GameController::Instance()) OnCheckPointButtonClick(gc->IsCheckpointFlag());
}

void Pirate::OnDisable() {
    HUDPanelControllerEvents::OnCheckPointClick -= {this, &Pirate::OnCheckPointButtonClick};
    eng::Physics2D::IgnoreLayerCollision(pirateLayer, pillarbaseLayer, false);
}

void Pirate::MyPrivateEnable() {
    eng::Physics2D::IgnoreLayerCollision(pirateLayer, pillarbaseLayer, false);
    OnPirateEnableEvent.Raise(gameObject());
    myAnimator->SetEnabled(true);
    isDead = inDeadZone = inWater = isThrowed = false;
    isEnabled = true;
}

void Pirate::ResetColliderSize(float fov) {
    myCapCoillider->SetSize({fov / 60, myCapCoillider->size().y});
}

void Pirate::ResetCollider() {
    myCapCoillider->SetSize(baseSizeCollider);
}

void Pirate::EnableFlyAnim(bool flag) {
    if (!myAnimator->enabled()) myAnimator->SetEnabled(true);
    myAnimator->SetBool(FLY_ANIM, flag);
}

void Pirate::WalkAnimation(bool value) {
    if (!myAnimator->enabled()) myAnimator->SetEnabled(true);
    myAnimator->SetBool(WALK_ANIM, value);
}

void Pirate::LandAnimation() {
    myAnimator->SetEnabled(false);
    myRenderer->sprite = idleSprite;
}

void Pirate::InvokePirateDisableEvent() { OnPirateDisableEvent.Raise(true); }

void Pirate::OnCheckPointButtonClick(bool isOn) {
    myFlag = isOn ? FlagType::CheckPoint : FlagType::Dovrel;
    myAnimator->SetBool(CHECK_POINT, isOn);
}

void Pirate::OnMouseDown() {
    // Only the character in play: a press on a lost or landed one would pull the next one.
    if (isEnabled && !isDead && !levelComplete) OnPirateAttach.Raise();
}

void Pirate::OnMouseUp() {
    if (isEnabled) OnPirateDetach.Raise();
}

void Pirate::OnTriggerEnter2D(eng::Collider2D* other) {
    if (!isEnabled || !other) return;
    eng::GameObject* go = other->gameObject();
    if (go->CompareTag("DeadTrigger")) inDeadZone = true;
    if (go->CompareTag("Water")) {
        // A second water area (or a second collider) is the same splash.
        if (auto* sound = Tovarn::SoundManager::Active(); sound && !inWater) sound->OnInWater();
        inWater = true;
        eng::Physics2D::IgnoreLayerCollision(pirateLayer, pillarbaseLayer, true);
    }
}

void Pirate::OnTriggerExit2D(eng::Collider2D* other) {
    if (!isEnabled || !other) return;
    if (other->gameObject()->CompareTag("DeadTrigger")) inDeadZone = false;
}

void Pirate::OnCollisionStay2D(const eng::Collision2D& c) {
    if (c.collider && c.collider->gameObject()->CompareTag("Iceland")) stayOnIceland = true;
}

void Pirate::OnCollisionExit2D(const eng::Collision2D& c) {
    if (c.collider && c.collider->gameObject()->CompareTag("Iceland")) stayOnIceland = false;
}

void Pirate::OnCollisionEnter2D(const eng::Collision2D& c) {
    if (!c.collider) return;
    eng::GameObject* other = c.collider->gameObject();
    if (other->CompareTag("Iceland")) stayOnIceland = true;
    if (!isEnabled) return;
    GameController* gc = GameController::Instance();
    bool carpet = gc && gc->levelDetail && gc->levelDetail->landType == LandType::Carpet;
    bool potBelow = false;
    if (carpet) {
        eng::Vec3 p = transform()->position();
        for (auto& hit : eng::Physics2D::RaycastAll({p.x, p.y}, {0, -1}, 50))
            if (hit.collider && hit.collider->gameObject()->CompareTag("Iceland")) potBelow = true;
    }
    EnableFlyAnim(false);
    bool rightZone = (!carpet) != inDeadZone;
    if (other->CompareTag("Iceland")) {
        if (isDead) return;  // a lost character's later contacts land nothing
        if (!rightZone) {
            StartCoroutine(LateGameComplete(other), "LateGameComplete");
        } else if (!carpet) {
            StartCoroutine(GameComplete(other), "GameComplete");
        } else if (!potBelow) {
            OnPotBaseDetected();
        } else if (!isThrowed) {
            StartCoroutine(GameComplete(other), "GameComplete");
            if (auto* pot = other->GetComponent<PotController>()) pot->StartLevelCompletePopUp();
        }
        return;
    }
    // A character whose landing has counted is out of play: a ball or a bird reaching it on the
    // landing area, or the sea as the pillar slides under, would report a loss (perhaps a game
    // over) on a completed level.
    if (landingReported_) return;
    const std::string& tag = other->tag();
    if (tag == "Shark") {
        Freeze();
        // Only the striking shark sinks with its catch; a jump shark's loop carries it anyway.
        auto* shark = other->GetComponent<SharkBody>();
        if (shark && shark->type == SharkType::Shark) shark->MarkPirateDetected();
        if (auto* sound = Tovarn::SoundManager::Active(); sound && !isDead) sound->OnSharkBite();
        InvokePirateDead();
    } else if (tag == "Octopus") {
        Freeze();
        InvokePirateDead();
    } else if (tag == "Bird") {
        transform()->SetParent(other->transform(), true);
        Freeze();
        if (auto* sound = Tovarn::SoundManager::Active(); sound && !isDead) sound->OnBirdHit();
        InvokePirateDead();
        eng::Debug::Log("Pirate Dead At Bird.");
    } else if (tag == "EnemyShip") {
        Freeze();
        transform()->SetParent(other->transform(), true);
        InvokePirateDead();
    } else if (tag == "SnakePot") {
        OnPotBaseDetected();
        transform()->SetParent(other->transform(), true);
    } else if (tag == "Finish") {
        InvokePirateDead();
    } else if (tag == "Water") {
        if (isDead) return;
        Freeze();
        InvokePirateDead();
        myBody->SetConstraints(RigidbodyConstraints2D::None);
    } else if (tag == "PotBase") {
        // A death on the pots, like one on the snake pot, is followed by a new shuffle.
        OnPotBaseDetected();
    }
}

void Pirate::InvokePirateDead() {
    if (isDead) return;
    isDead = true;
    // A lost character stays where it fell: towed along by the ship it would reach the next
    // landing area and be taken for the one the ship comes to pick up.
    eng::Transform* parent = transform()->parent();
    if (parent && parent->gameObject()->GetComponent<Tovarn::SlingshootController>()) transform()->SetParent(nullptr, true);
    if (GameController* gc = GameController::Instance()) gc->InvokePirateDead();
}

void Pirate::Freeze() {
    myBody->SetVelocity({0, 0});
    myBody->SetAngularVelocity(0);
    myBody->SetConstraints(RigidbodyConstraints2D::FreezeAll);
}

void Pirate::OnPotBaseDetected() {
    if (isDead) return;
    InvokePirateDead();
    Freeze();
    ThrowPirate();
    CarpetController::InvokeOnPirateLand();
}

void Pirate::ThrowPirate() {
    if (isThrowed) return;
    isThrowed = true;
    StartCoroutine(ThrowPirateEnum(), "ThrowPirateEnum");
}

// A character touching the area more than once (or on two of its colliders) confirms once:
// a second confirmation would complete the level twice.
void Pirate::ConfirmLanding(eng::GameObject* area) {
    if (landingReported_) return;
    landingReported_ = true;
    auto* landing = area ? area->GetComponentInParent<LandingController>() : nullptr;
    if (landing) landing->ChangeFlagSprite(myFlag);
    LandingController::PirateLanded(gameObject());
    if (GameController* gc = GameController::Instance()) gc->LevelComplete();
}

// A landing whose character is lost or lies in the water does not count; one left resting
// there would hold up the game, so it counts as lost and the next one comes.
bool Pirate::LandingStillCounts() {
    if (isDead) return false;
    if (!inWater) return true;
    InvokePirateDead();
    return false;
}

eng::Routine Pirate::GameComplete(eng::Ref<eng::GameObject> other) {
    co_await eng::WaitForSeconds(0);
    if (!inWater) Freeze();
    levelComplete = true;
    co_await eng::WaitForSecondsRealtime(0.05f);
    if (!LandingStillCounts()) {
        levelComplete = false;
        co_return;
    }
    LandAnimation();
    ConfirmLanding(other.get());
}

eng::Routine Pirate::LateGameComplete(eng::Ref<eng::GameObject> other) {
    co_await eng::WaitForSeconds(2);
    if (stayOnIceland && LandingStillCounts()) {
        LandAnimation();
        levelComplete = true;
        ConfirmLanding(other.get());
    }
    co_await eng::NextFrame();
}

eng::Routine Pirate::ThrowPirateEnum() {
    co_await eng::WaitForSecondsRealtime(1);
    if (levelComplete) co_return;
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnBabyThrow();
    transform()->SetParent(nullptr, true);
    myCapCoillider->SetIsTrigger(true);
    myBoxCoillider->SetIsTrigger(true);
    myBody->SetConstraints(RigidbodyConstraints2D::None);
    myBody->AddForce({0, 5}, eng::ForceMode2D::Impulse);
}
