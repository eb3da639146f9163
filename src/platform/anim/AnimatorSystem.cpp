/*
 * Keeps a flat list of Animator pointers and advances the listed ones in each Animation phase. A
 * listed animator stores its own index in slot_, with -1 meaning unlisted, so joining and leaving
 * need no search. Leaving during the walk only nulls the entry, and Compact closes the gaps and
 * renumbers once the walk has ended.
 */
#include "platform/anim/AnimatorSystem.h"

#include "platform/anim/Animator.h"

namespace eng {

AnimatorSystem::AnimatorSystem(World& world) : world_(world) {
    live_.reserve(256);
    hook_ = world_.AddHook(FramePhase::Animation, [this] { Step(); });
}

AnimatorSystem::~AnimatorSystem() {
    world_.RemoveHook(hook_);
    for (Animator* a : live_)
        if (a) a->slot_ = -1;
}

void AnimatorSystem::Add(Animator* animator) {
    if (animator->slot_ >= 0) return;
    animator->slot_ = int(live_.size());
    live_.push_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
    if (animator->slot_ < 0) return;
    size_t slot = size_t(animator->slot_);
    animator->slot_ = -1;
    if (walking_) {
        live_[slot] = nullptr;  // the walk holds indices; close the gap after it
        ++holes_;
        return;
    }
    // Swap and pop: removing slot 1 of 4 moves the animator from slot 3 into it and rewrites that
    // animator's slot_, so list order is not kept.
    if (slot + 1 != live_.size()) {
        live_[slot] = live_.back();
        live_[slot]->slot_ = int(slot);
    }
    live_.pop_back();
}

void AnimatorSystem::Step() {
    const Clock& clock = world_.clock();
    walking_ = true;
    const size_t n = live_.size();
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = live_[i])
            a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? clock.unscaledDeltaTime : clock.deltaTime);
    walking_ = false;
    if (holes_) Compact();
}

void AnimatorSystem::Compact() {
    size_t keep = 0;
    for (Animator* a : live_)
        if (a) {
            a->slot_ = int(keep);
            live_[keep++] = a;
        }
    live_.resize(keep);
    holes_ = 0;
}

}  // namespace eng
