#pragma once
// The island: placed and scaled for the level, sinking behind the waterline or drifting.
#include "landing/LandingController.h"
#include "platform/SceneEvent.h"

class IcelandController : public LandingController {
public:
    eng::Ref<eng::Transform> outerCollider;

    void Visit(eng::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void StartSink() override;
    void StartMove() override;
    void OnLevelComplete() override;
    void OnCollisionEnter2D(const eng::Collision2D& c) override;

    /// Target of the sink clip's events, raised as each movement starts (so its sound starts
    /// with it): true when the island starts to rise, false when it starts to go under.
    void OnIcelandSink(bool isUp);
    /// Whether the sink clip last reported the island going under (or under) water.
    bool submerged() const { return submerged_; }

private:
    void RestoreColliders();
    void DrawInFront(eng::GameObject* rider) const;

    bool submerged_ = false;
};

/// Lets an island clip raise a callback when the island has risen again.
class IcelandUp : public eng::Component {
public:
    eng::SceneEvent<> AnimationCompleted;
    void Visit(eng::FieldVisitor& v) override;
    void InvokeIcelandUpEvent() { AnimationCompleted.Invoke(); }
};

/// Lets an island clip raise a callback when the island has gone under.
class IcelandDown : public eng::Component {
public:
    eng::SceneEvent<> AnimationCompleted;
    void Visit(eng::FieldVisitor& v) override;
    void InvokeIcelandDownEvent() { AnimationCompleted.Invoke(); }
};
