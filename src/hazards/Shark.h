#pragma once
// The bodies of the sharks: tagged "Shark", they fasten a caught character to themselves so it
// follows the shark's animation. The thrown character decides the kill itself.
#include "core/SharkBody.h"
#include "platform/Ref.h"

class SharkController;
namespace eng {
class Animator;
}

class Shark : public SharkBody {
public:
    eng::Ref<SharkController> controller;

    void Visit(eng::FieldVisitor& v) override;
    void MarkPirateDetected() override;
    void OnCollisionEnter2D(const eng::Collision2D& c) override;

protected:
    /// Re-parents a touching character under this body; the character it took, or null.
    eng::GameObject* Fasten(const eng::Collision2D& c);
    /// Lets the water's mask hide a caught character, as it hides the shark.
    static void HideUnderWater(eng::GameObject* caught);
};

/// A shark that leaps on its own animation loop at a fixed place; the loop belongs to its root,
/// the direct parent of this body.
class JumpShark : public Shark {
public:
    static constexpr const char* ANIM_DESTROY = "Destroy";
    /// The jump loop (anims/JumpShark): "Wait" under water, "Leap" out of it, "Return" under
    /// water again, and the seconds into the loop at which the leap starts and ends.
    static constexpr float kLoopSeconds = 4.7f, kLeapFrom = 2.2f, kLeapTo = 3.8f;
    eng::Animator* myAnimator = nullptr;

    JumpShark() { type = SharkType::JumpShark; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLevelComplete();
    /// True when, `gameSeconds` from now, the shark will be out of the water.
    bool LeapingIn(float gameSeconds) const;
    /// Removes the whole jump shark; the end of its "Destroy" clip calls it.
    void DestroyShark();
};

/// On the jump shark's root, where its clips' events land: hands the end of the "Destroy" clip
/// to the body.
class JumpSharkEvents : public eng::Component {
public:
    void DestroyShark();
};
