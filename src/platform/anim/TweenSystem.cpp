/*
 * Moves nodes by interpolating between a start captured when the tween is created and a fixed end.
 * Entries sit in one vector; cancelling and arriving only set done, and Step erases the marked
 * entries after its walk. Indices therefore stay valid while completion calls start or cancel
 * tweens.
 */
#include "platform/anim/TweenSystem.h"

#include <algorithm>

#include "platform/Transform.h"

namespace eng {

TweenSystem::TweenSystem(World& world) : world_(world) {
    tweens_.reserve(64);
    hook_ = world_.AddHook(FramePhase::Tweens, [this] { Step(); });
}

TweenSystem::~TweenSystem() { world_.RemoveHook(hook_); }

int TweenSystem::Move(Transform* target, Vec3 to, float seconds, bool ignoreTimeScale,
                      std::function<void()> onComplete, bool local) {
    Entry e;
    e.id = nextId_++;
    e.target = target;
    e.local = local;
    e.from = local ? target->localPosition() : target->position();
    e.to = to;
    e.seconds = seconds;
    e.realTime = ignoreTimeScale;
    e.onComplete = std::move(onComplete);
    tweens_.push_back(std::move(e));
    return tweens_.back().id;
}

int TweenSystem::Cancel(const Transform* target) {
    int n = 0;
    for (Entry& e : tweens_)
        if (!e.done && e.target.get() == target) {
            e.done = true;
            ++n;
        }
    return n;
}

bool TweenSystem::Cancel(int id) {
    for (Entry& e : tweens_)
        if (e.id == id && !e.done) {
            e.done = true;
            return true;
        }
    return false;
}

bool TweenSystem::IsTweening(const Transform* target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Entry& e) { return !e.done && e.target && e.target.get() == target; });
}

int TweenSystem::activeCount() const {
    return int(std::count_if(tweens_.begin(), tweens_.end(), [](const Entry& e) { return !e.done && e.target; }));
}

void TweenSystem::Step() {
    const Clock& clock = world_.clock();
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        // By index: a completion call may start tweens and grow the list.
        Entry& e = tweens_[i];
        if (e.done) continue;
        Transform* t = e.target.get();
        if (!t) {
            e.done = true;  // the node is gone, and its completion with it
            continue;
        }
        e.elapsed += e.realTime ? clock.unscaledDeltaTime : clock.deltaTime;
        // Testing arrival first keeps the division below away from zero: with seconds at 0, an
        // elapsed time of 0 already counts as arrived. Otherwise 0.5 elapsed of 2 seconds gives a
        // factor of 0.25.
        const bool arrived = e.elapsed >= e.seconds;
        const Vec3 p = arrived ? e.to : Vec3::LerpUnclamped(e.from, e.to, e.elapsed / e.seconds);
        if (e.local) t->SetLocalPosition(p);
        else t->SetPosition(p);
        if (!arrived) continue;
        e.done = true;
        // Moved into a local because the call may start a tween and reallocate tweens_, which
        // would leave e dangling. With done set beforehand, IsTweening no longer counts this tween
        // inside its own completion.
        std::function<void()> complete = std::move(e.onComplete);
        if (complete) complete();
    }
    std::erase_if(tweens_, [](const Entry& e) { return e.done; });
}

}  // namespace eng
