#pragma once
// Plays an AnimatorController on its object: holds the parameter values, the current state and
// its time, and the clips bound to this object's tree.
//
//   {"type": "Animator", "controller": "anims/Island/Island.controller.json",
//    "speed": 1, "updateMode": "Normal", "keepStateOnDisable": true}
//
// The world's AnimatorSystem steps every live animator once per frame, after the tweens and
// before LateUpdate, on game time (Normal) or real time (UnscaledTime). A step takes at most
// one transition (so a parameter set in Update switches in the same frame, and an exit time
// reached by one step switches at the next), advances the state's time by the frame's time ×
// `speed` × the state's speed, writes the pose, then calls the clip events passed on the way:
// each exactly once per pass of the clip, also when a long frame jumps over it or the clip
// loops several times (up to 1000 passes in one step). Events fire only while time runs
// forwards. An event callback that switches state, disables or destroys the animator stops
// the remaining events of that step.
//
// Disabling the animator (or deactivating its object) stops it where it is: nothing is reset
// and the pose stays as last written. With keepStateOnDisable (the default) enabling it again
// continues from the same state, time and parameters, so a level can freeze an effect and
// resume it. Without it, enabling again starts over at the default state with default
// parameters, as an object that plays a one-shot animation each time it is shown needs.
//
// Curve targets and event receivers are found when the animator first starts; call Rebind
// after adding or renaming children that its clips key. Scene-wired calls reach SetTrigger,
// ResetTrigger and Play by name, with the parameter or state name as their text argument.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/ClipBinding.h"

namespace eng {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

template <>
struct EnumNames<AnimatorUpdateMode> {
    static const EnumTable* table();
};

struct AnimatorStateInfo {
    /// Empty when nothing plays (no controller).
    std::string_view name;
    /// Time in the state over the clip length; its whole part counts the loops done.
    float normalizedTime = 0;
    /// Seconds of the clip (1 for a state without a clip).
    float length = 0;
    bool loop = false;
    /// The state's own speed multiplier.
    float speed = 1;
    bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Component {
public:
    Asset<AnimatorController> controller;
    /// Multiplies the time of every state; 0 holds the pose, negative plays backwards.
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepStateOnDisable = true;

    // Parameters by name. A name the controller lacks, or of another type, is logged and ignored.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    /// Stays set until a transition that tests it fires, or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    /// A parameter's index for the calls below, which skip the name search; -1 when absent.
    int ParameterId(std::string_view name) const;
    void SetBool(int id, bool value);
    bool GetBool(int id) const;
    void SetFloat(int id, float value);
    float GetFloat(int id) const;
    void SetInteger(int id, int value);
    int GetInteger(int id) const;
    void SetTrigger(int id);
    void ResetTrigger(int id);

    /// Switches to `stateName` now, at `normalizedTime`, whatever the transitions say.
    void Play(std::string_view stateName, float normalizedTime = 0);
    bool HasState(std::string_view stateName) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
    /// Finds the curves' targets and the events' receivers again and restarts at the default state.
    void Rebind();
    /// Steps by `seconds` of animation time now, as a frame does (for tools and tests).
    void Advance(float seconds);

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimatorSystem;
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };

    void Prepare();
    void Bind();
    int Checked(int id, AnimatorParameterType type, const char* call) const;
    int Checked(std::string_view name, AnimatorParameterType type, const char* call) const;
    Value ValueOf(int id) const;
    void Enter(int state, float normalizedTime);
    bool TryTransition();
    bool Holds(const AnimatorTransition& t) const;
    bool ExitTimeReached(float exitTime) const;
    double StateLength() const;
    /// What a step started with; a callback that changes it ends the step's work.
    struct Playing {
        unsigned serial;
        bool live;
    };
    bool StillPlaying(const Playing& p) const;
    void FireEvents(const ClipBinding& b, double from, double to, bool includeFrom, const Playing& playing);

    std::shared_ptr<AnimatorController> prepared_;  // what the values and state below belong to
    std::vector<Value> values_;
    std::vector<ClipBinding> bindings_;            // one per distinct clip
    std::vector<int> stateBinding_;                // per state: index into bindings_, or -1
    int state_ = -1;
    double time_ = 0;          // seconds into the state at the clip's rate
    double advancedFrom_ = 0;  // time_ before the last step, for exit times
    bool eventsFromStart_ = true;
    unsigned serial_ = 0;      // bumped on entering a state, so stale event passes stop
    bool needBind_ = true;
    bool stepping_ = false;
    bool everEnabled_ = false;
    int slot_ = -1;            // in AnimatorSystem
};

}  // namespace eng
