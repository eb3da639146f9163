#pragma once
// A state machine asset: parameters, states that each play a clip, and transitions between
// them on parameter conditions or when a state's clip has played far enough. Read once and
// shared by every Animator that uses it; the per-object state lives in the Animator.
//
// File ("anims/Island/Island.controller.json"):
//   {
//     "parameters": [{"name": "AllowSink", "type": "Bool"}, {"name": "PopUp", "type": "Trigger"},
//                    {"name": "Height", "type": "Float", "defaultFloat": 1}],
//     "defaultState": "Idle",
//     "states": [{"name": "Idle", "clip": "anims/Island/Idle.clip.json"},
//                {"name": "Sink", "clip": "anims/Island/Sink.clip.json", "speed": 1, "speedParameter": "Height"}],
//     "transitions": [
//       {"from": "Idle", "to": "Sink", "conditions": [{"parameter": "AllowSink", "mode": "If"}]},
//       {"from": "Sink", "to": "Idle", "hasExitTime": true, "exitTime": 1},
//       {"from": "AnyState", "to": "Idle", "conditions": [{"parameter": "PopUp"}]}
//     ]
//   }
//
// Parameter types: Bool, Trigger, Float, Int (defaults in defaultBool, defaultFloat, defaultInt).
// Condition modes: If / IfNot (bools; a trigger takes If, the default), Greater / Less (floats and
// ints, against "threshold"), Equals / NotEqual (ints). A transition fires when all its
// conditions hold and, with hasExitTime, once the state's normalized time reaches exitTime (a
// fraction of the clip: 1 is its end; below 1 on a looping clip, that point of every loop). It
// consumes the triggers it tested. Transitions from "AnyState" are tried first; they do not
// restart the state they lead to unless "canTransitionToSelf" is true. The switch is instant:
// "duration" must be 0. A state without a clip holds the pose and counts one second per loop.
// `defaultState` defaults to the first state. Unknown names refuse the file with the field.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FieldVisitor.h"
#include "platform/anim/AnimationClip.h"

namespace eng {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

template <>
struct EnumNames<AnimatorParameterType> {
    static const EnumTable* table();
};
template <>
struct EnumNames<AnimatorConditionMode> {
    static const EnumTable* table();
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    int parameter = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    /// A state index, or -1 for any state.
    int from = -1;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    /// Normalized time of the source state.
    float exitTime = 1;
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    Asset<AnimationClip> clip;
    float speed = 1;
    /// A Float parameter that multiplies `speed`, or -1.
    int speedParameter = -1;
    /// Indices into AnimatorController::transitions, in file order.
    std::vector<int> transitions;
};

class AnimatorController {
public:
    /// The asset path it was read from, for messages.
    std::string file;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    /// Indices into `transitions` of those from any state.
    std::vector<int> anyStateTransitions;
    int defaultState = 0;

    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;

    /// Throws a LoadError naming `file` and the field.
    static std::shared_ptr<AnimatorController> FromJson(const Json& doc, const std::string& file);
    /// The loader registered with Resources.
    static std::shared_ptr<AnimatorController> Load(const std::string& fullPath, const std::string& assetPath,
                                                    std::string& error);
};

}  // namespace eng
