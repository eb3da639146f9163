#pragma once
// The current world's running tweens (see Tween for the rules), stepped in FramePhase::Tweens.
// Tweens started by a completion call begin on the next frame; ended ones are removed after
// the walk, so callbacks may start and cancel tweens freely.
#include <functional>
#include <vector>

#include "platform/Ref.h"
#include "platform/World.h"

namespace eng {

class TweenSystem : public WorldService {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    /// `local`: `to` is in the parent's space and the local position is written.
    int Move(Transform* target, Vec3 to, float seconds, bool ignoreTimeScale, std::function<void()> onComplete,
             bool local = false);
    int Cancel(const Transform* target);
    bool Cancel(int id);
    bool IsTweening(const Transform* target) const;
    int activeCount() const;

private:
    struct Entry {
        int id = 0;
        Ref<Transform> target;
        Vec3 from, to;
        float seconds = 0;
        float elapsed = 0;
        bool realTime = false;
        bool local = false;
        bool done = false;
        std::function<void()> onComplete;
    };
    void Step();

    World& world_;
    int hook_ = 0;
    int nextId_ = 1;
    std::vector<Entry> tweens_;
};

}  // namespace eng
