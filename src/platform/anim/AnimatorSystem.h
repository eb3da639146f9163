#pragma once
// Steps the world's live animators once per frame in FramePhase::Animation. Animators add
// themselves when enabled and leave when disabled, so a frame walks a flat list and never
// searches. One enabled during the walk is stepped from the next frame on.
#include <cstddef>
#include <vector>

#include "platform/World.h"

namespace eng {

class Animator;

class AnimatorSystem : public WorldService {
public:
    explicit AnimatorSystem(World& world);
    ~AnimatorSystem() override;
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    void Add(Animator* animator);
    void Remove(Animator* animator);
    size_t liveCount() const { return live_.size() - holes_; }

private:
    void Step();
    void Compact();

    World& world_;
    int hook_ = 0;
    std::vector<Animator*> live_;  // null where one left during a walk
    size_t holes_ = 0;
    bool walking_ = false;
};

}  // namespace eng
