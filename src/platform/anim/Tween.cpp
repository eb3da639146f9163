/*
 * Static entry points that check the node and forward to the current world's TweenSystem. The two
 * moves obtain it with service, while cancelling and the queries use findService and answer 0 or
 * false when that yields null.
 */
#include "platform/anim/Tween.h"

#include "platform/Debug.h"
#include "platform/World.h"
#include "platform/anim/TweenSystem.h"

namespace eng {

int Tween::Move(Transform* target, Vec3 worldTarget, float seconds, bool ignoreTimeScale,
                std::function<void()> onComplete) {
    // Tested here because TweenSystem::Move reads the node's position at once without a check.
    // Real ids start at 1, so 0 cannot be mistaken for one.
    if (!target || target->destroyed()) {
        Debug::LogError("Tween::Move: the node to move is missing");
        return 0;
    }
    return World::Current().service<TweenSystem>().Move(target, worldTarget, seconds, ignoreTimeScale,
                                                        std::move(onComplete));
}

int Tween::MoveLocal(Transform* target, Vec3 localTarget, float seconds, bool ignoreTimeScale,
                     std::function<void()> onComplete) {
    if (!target || target->destroyed()) {
        Debug::LogError("Tween::MoveLocal: the node to move is missing");
        return 0;
    }
    return World::Current().service<TweenSystem>().Move(target, localTarget, seconds, ignoreTimeScale,
                                                        std::move(onComplete), true);
}

int Tween::Cancel(Transform* target) {
    auto* s = World::Current().findService<TweenSystem>();
    // A null target must stop here: the system compares raw pointers, and null could match entries
    // whose node is gone.
    return s && target ? s->Cancel(target) : 0;
}

bool Tween::Cancel(int id) {
    auto* s = World::Current().findService<TweenSystem>();
    return s && s->Cancel(id);
}

bool Tween::IsTweening(const Transform* target) {
    auto* s = World::Current().findService<TweenSystem>();
    return s && target && s->IsTweening(target);
}

int Tween::activeCount() {
    auto* s = World::Current().findService<TweenSystem>();
    return s ? s->activeCount() : 0;
}

}  // namespace eng
