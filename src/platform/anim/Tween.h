#pragma once
// Straight-line moves of a node in world space over a time, with a completion call:
//
//   Tween::Move(baby->transform(), waitPosition, distance / 10, false, [this] { ResetBaby(); });
//
// Tweens are stepped once per frame in FramePhase::Tweens (after the routines, before the
// animators), on game time or, with `ignoreTimeScale`, on real time. A tween writes the node's
// world position each step, so moving a parent meanwhile does not bend its path; MoveLocal
// writes the local position instead, so the path goes along with a moving parent. On arrival
// the node sits exactly at the target, the completion runs once and the tween is gone. A tween
// whose node is destroyed ends without its completion. Several tweens on one node all run (the
// last started wins each frame); Cancel first to replace one. Tweens keep running while their
// object is inactive.
#include <functional>

#include "platform/Math.h"

namespace eng {

class Transform;

class Tween {
public:
    /// Starts moving `target` from where it is now to `worldTarget` over `seconds` (0 or less:
    /// arrive at the next step). Returns an id for Cancel; 0 (and a logged error) for no node.
    static int Move(Transform* target, Vec3 worldTarget, float seconds, bool ignoreTimeScale = false,
                    std::function<void()> onComplete = {});
    /// As Move, from the node's local position to `localTarget` in its parent's space.
    static int MoveLocal(Transform* target, Vec3 localTarget, float seconds, bool ignoreTimeScale = false,
                         std::function<void()> onComplete = {});
    /// Stops every tween of `target` without completion calls; returns how many stopped.
    static int Cancel(Transform* target);
    /// Stops one tween without its completion call; false when it already ended.
    static bool Cancel(int id);
    static bool IsTweening(const Transform* target);
    /// Tweens still running in the current world.
    static int activeCount();
};

}  // namespace eng
