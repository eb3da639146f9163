#pragma once
// A clip bound to one object tree: each curve's target found once, when an animator starts,
// so that a frame's sampling touches no names. Curves on the same value (x and y of one
// position, channels of one colour) share one target and one write. A target destroyed later
// is skipped; one that never resolved was reported at binding and left out.
#include <vector>

#include "platform/ComponentType.h"
#include "platform/Ref.h"
#include "platform/anim/AnimationClip.h"

namespace eng {

class GameObject;

class ClipBinding {
public:
    /// Resolves `clip` under `root`. Failures are logged, naming the clip file and the curve or
    /// event. `clip` must outlive the binding.
    ClipBinding(const AnimationClip& clip, GameObject& root);

    const AnimationClip& clip() const { return *clip_; }
    /// Writes every bound value at `clipTime` seconds into the clip.
    void Sample(float clipTime);
    /// Makes the next Sample write stepped asset keys even if the key in effect is unchanged.
    void ResetDiscrete();

    struct Receiver {
        RefBase component;
        const ComponentType::Method* method = nullptr;
    };
    struct BoundEvent {
        float time = 0;
        /// Converted to what the operation takes (a whole number for a float operation).
        CallArg argument;
        std::vector<Receiver> receivers;
    };
    /// In time order, one per event of the clip (with no receivers when none resolved).
    const std::vector<BoundEvent>& events() const { return events_; }

private:
    enum class Kind { Position, Rotation, Scale, Active, Enabled, Float, Color, Bool, Asset };
    struct Target {
        Kind kind = Kind::Position;
        RefBase object;  // the Transform, GameObject or Component written
        const AnimatedProperty* property = nullptr;
        const AnimationCurve* channels[4] = {};
        const std::vector<AssetKey>* assetKeys = nullptr;
        int lastAssetKey = -1;
    };

    void BindCurve(const ClipCurve& curve, GameObject& root);
    void BindEvent(const ClipEvent& event, GameObject& root);
    Target& TargetFor(Kind kind, Object* object, const AnimatedProperty* property);
    static void Apply(Target& t, float time);

    const AnimationClip* clip_;
    std::vector<Target> targets_;
    std::vector<BoundEvent> events_;
};

}  // namespace eng
