#pragma once
// A character, from the deck to its landing or its loss. Passive on deck; once the slingshot
// takes it, it reacts to presses, flies when launched and decides from what it touches whether
// it has landed (completing the level) or died.
#include "core/Enums.h"
#include "landing/LandingCharacter.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/FieldVisitor.h"

namespace eng {
class Rigidbody2D;
class CapsuleCollider2D;
class BoxCollider2D;
class Collider2D;
class SpriteRenderer;
class Animator;
class Sprite;
}  // namespace eng

class Pirate : public LandingCharacter {
public:
    static constexpr const char* FLY_ANIM = "Fly";
    static constexpr const char* WALK_ANIM = "Walk";
    static constexpr const char* CHECK_POINT = "CheckPoint";
    static constexpr const char* LAND_ANIM = "Land";

    using OnPirateEnable = eng::Event<eng::GameObject*>;
    using OnPirateDisable = eng::Event<bool>;
    using PirateGrabEvent = eng::Event<>;
    static OnPirateEnable OnPirateEnableEvent;
    static OnPirateDisable OnPirateDisableEvent;
    static PirateGrabEvent OnPirateAttach;
    static PirateGrabEvent OnPirateDetach;

    int id = 0;
    eng::Ref<eng::Transform> leftStringAttach, rightStringAttach;
    eng::Asset<eng::Sprite> idleSprite;
    FlagType myFlag = FlagType::Dovrel;
    bool inWater = false;
    int pirateLayer = 0, pillarbaseLayer = 0;
    bool isDead = false;
    eng::Vec2 baseSizeCollider{0.45f, 0.95f};
    bool levelComplete = false;
    bool isThrowed = false;
    bool inDeadZone = false;
    bool stayOnIceland = false;
    bool isEnabled = false;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void MyPrivateEnable();
    void ResetColliderSize(float fov);
    void ResetCollider();
    void EnableFlyAnim(bool flag);
    void WalkAnimation(bool value);
    void LandAnimation();
    void ThrowPirate() override;
    void InvokePirateDisableEvent();
    void OnCheckPointButtonClick(bool isOn);
    /// Reports the death once (the kill zone uses it for a character it removes in flight).
    void InvokePirateDead();

    void OnMouseDown() override;
    void OnMouseUp() override;
    void OnTriggerEnter2D(eng::Collider2D* other) override;
    void OnTriggerExit2D(eng::Collider2D* other) override;
    void OnCollisionEnter2D(const eng::Collision2D& c) override;
    void OnCollisionStay2D(const eng::Collision2D& c) override;
    void OnCollisionExit2D(const eng::Collision2D& c) override;

    bool IsLost() const override { return isDead; }
    eng::Rigidbody2D* body() const { return myBody; }
    eng::CapsuleCollider2D* capsule() const { return myCapCoillider; }

private:
    void Freeze();
    void OnPotBaseDetected();
    void ConfirmLanding(eng::GameObject* area);
    bool LandingStillCounts();
    eng::Routine GameComplete(eng::Ref<eng::GameObject> other);
    eng::Routine LateGameComplete(eng::Ref<eng::GameObject> other);
    eng::Routine ThrowPirateEnum();

    eng::Rigidbody2D* myBody = nullptr;
    eng::CapsuleCollider2D* myCapCoillider = nullptr;
    eng::BoxCollider2D* myBoxCoillider = nullptr;
    eng::SpriteRenderer* myRenderer = nullptr;
    eng::Animator* myAnimator = nullptr;
    bool landingReported_ = false;
};
