/*
 * Turns controller JSON into an AnimatorController in which states, parameters and transitions
 * refer to each other by index. FromJson fills plain entry structs that mirror the file, then
 * ControllerBuilder checks them and resolves their names. The first problem throws a LoadError
 * naming the field, which Load converts into an error text and a null result, so a half-built
 * controller is not returned. Animator indexes with the results unchecked, so the checks made here
 * are what keep its lookups in range.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>

namespace eng {

const EnumTable* EnumNames<AnimatorParameterType>::table() {
    static const EnumTable t{{{"Float", int(AnimatorParameterType::Float)}, {"Int", int(AnimatorParameterType::Int)},
                              {"Bool", int(AnimatorParameterType::Bool)},
                              {"Trigger", int(AnimatorParameterType::Trigger)}}};
    return &t;
}

const EnumTable* EnumNames<AnimatorConditionMode>::table() {
    static const EnumTable t{{{"If", int(AnimatorConditionMode::If)}, {"IfNot", int(AnimatorConditionMode::IfNot)},
                              {"Greater", int(AnimatorConditionMode::Greater)},
                              {"Less", int(AnimatorConditionMode::Less)},
                              {"Equals", int(AnimatorConditionMode::Equals)},
                              {"NotEqual", int(AnimatorConditionMode::NotEqual)}}};
    return &t;
}

// A linear, case-sensitive search that returns -1 when nothing matches. The builder also uses it
// to detect duplicates while the list is still growing.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

namespace {

// Reserved as a transition source, stored as from = -1.
constexpr const char* kAnyState = "AnyState";

// The file as written; names are turned into indices once everything is read.
struct StateEntry {
    std::string name;
    Asset<AnimationClip> clip;
    float speed = 1;
    std::string speedParameter;
    void Visit(FieldVisitor& v) {
        v("name", name);
        v("clip", clip);
        v("speed", speed);
        v("speedParameter", speedParameter);
    }
};

struct ParameterEntry {
    // Holds the runtime type directly, since a parameter refers to nothing else by name.
    AnimatorParameter p;
    void Visit(FieldVisitor& v) {
        v("name", p.name);
        v("type", p.type);
        v("defaultFloat", p.defaultFloat);
        v("defaultInt", p.defaultInt);
        v("defaultBool", p.defaultBool);
    }
};

struct ConditionEntry {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    void Visit(FieldVisitor& v) {
        v("parameter", parameter);
        v("mode", mode);
        v("threshold", threshold);
    }
};

struct TransitionEntry {
    std::string from, to;
    std::vector<ConditionEntry> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    // Read only so that a nonzero value can be refused instead of silently ignored.
    float duration = 0;
    bool canTransitionToSelf = false;
    void Visit(FieldVisitor& v) {
        v("from", from);
        v("to", to);
        v("conditions", conditions);
        v("hasExitTime", hasExitTime);
        v("exitTime", exitTime);
        v("duration", duration);
        v("canTransitionToSelf", canTransitionToSelf);
    }
};

struct ControllerFile {
    std::vector<ParameterEntry> parameters;
    std::string defaultState;
    std::vector<StateEntry> states;
    std::vector<TransitionEntry> transitions;
    void Visit(FieldVisitor& v) {
        v("parameters", parameters);
        v("defaultState", defaultState);
        v("states", states);
        v("transitions", transitions);
    }
};

// Keeps conditions in line with Animator::Holds, which reads the bool slot for If and IfNot and
// the number for the other modes. A mismatched pair would test a slot that the parameter's setter
// does not write. Floats get no equality modes, as exact matches are fragile after arithmetic.
bool ModeFits(AnimatorParameterType type, AnimatorConditionMode mode) {
    using M = AnimatorConditionMode;
    switch (type) {
        case AnimatorParameterType::Trigger: return mode == M::If;
        case AnimatorParameterType::Bool: return mode == M::If || mode == M::IfNot;
        case AnimatorParameterType::Float: return mode == M::Greater || mode == M::Less;
        case AnimatorParameterType::Int: return mode != M::If && mode != M::IfNot;
    }
    return false;
}

// Wording for the error message; it must change together with ModeFits.
const char* ModesFor(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Trigger: return "If";
        case AnimatorParameterType::Bool: return "If or IfNot";
        case AnimatorParameterType::Float: return "Greater or Less";
        case AnimatorParameterType::Int: return "Greater, Less, Equals or NotEqual";
    }
    return "";
}

// Keeps references to the file name and the output, so both must outlive it. After a failure the
// output is left partly filled and should be dropped.
class ControllerBuilder {
public:
    ControllerBuilder(const std::string& file, AnimatorController& out) : file_(file), out_(out) {}

    // The order matters: states look up speed parameters, and transitions look up both states and
    // parameters, so each list must be complete before the next one is read.
    void Build(ControllerFile& f) {
        for (size_t i = 0; i < f.parameters.size(); ++i) AddParameter(f.parameters[i].p, "parameters[" + std::to_string(i) + "]");
        if (f.states.empty()) Fail("states", "a controller needs at least one state");
        for (size_t i = 0; i < f.states.size(); ++i) AddState(f.states[i], "states[" + std::to_string(i) + "]");
        // Without a named default the first state in the file is used, which the check for an
        // empty list above makes valid.
        out_.defaultState = f.defaultState.empty() ? 0 : State(f.defaultState, "defaultState");
        for (size_t i = 0; i < f.transitions.size(); ++i)
            AddTransition(f.transitions[i], "transitions[" + std::to_string(i) + "]");
    }

private:
    // Marked noreturn because callers carry on after it as if the check had passed, for instance
    // using an index that would be -1.
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw LoadError(file_, "", field, problem);
    }

    std::string StateNames() const {
        std::string s;
        // Lists what has been added so far, which is every state by the time names are looked up.
        for (auto& st : out_.states) s += (s.empty() ? "" : ", ") + st.name;
        return s;
    }

    int State(const std::string& name, const std::string& field) const {
        int i = out_.FindState(name);
        if (i < 0) Fail(field, "no state named \"" + name + "\" (states: " + StateNames() + ")");
        return i;
    }

    int Parameter(const std::string& name, const std::string& field) const {
        int i = out_.FindParameter(name);
        if (i < 0) {
            std::string names;
            for (auto& p : out_.parameters) names += (names.empty() ? "" : ", ") + p.name;
            Fail(field, "no parameter named \"" + name + "\" (" + (names.empty() ? "the controller declares none" : "parameters: " + names) + ")");
        }
        return i;
    }

    void AddParameter(const AnimatorParameter& p, const std::string& where) {
        if (p.name.empty()) Fail(where + ".name", "every parameter needs a name");
        // Lookups return the first match, so a second parameter of the same name could not be
        // reached by name.
        if (out_.FindParameter(p.name) >= 0) Fail(where + ".name", "a second parameter named \"" + p.name + "\"");
        out_.parameters.push_back(p);
    }

    void AddState(StateEntry& s, const std::string& where) {
        if (s.name.empty()) Fail(where + ".name", "every state needs a name");
        // A state with this name could not be a transition's source, because AddTransition tests
        // for the reserved word before looking up states.
        if (s.name == kAnyState) Fail(where + ".name", "\"AnyState\" names the source of transitions from any state");
        if (out_.FindState(s.name) >= 0) Fail(where + ".name", "a second state named \"" + s.name + "\"");
        AnimatorState st;
        st.name = s.name;
        st.clip = s.clip;
        st.speed = s.speed;
        if (!s.speedParameter.empty()) {
            st.speedParameter = Parameter(s.speedParameter, where + ".speedParameter");
            // Animator multiplies by the parameter's float slot, while SetInteger writes the int
            // slot, so an Int parameter would not affect the speed.
            if (out_.parameters[size_t(st.speedParameter)].type != AnimatorParameterType::Float)
                Fail(where + ".speedParameter", "\"" + s.speedParameter + "\" must be a Float parameter");
        }
        out_.states.push_back(std::move(st));
    }

    void AddTransition(const TransitionEntry& t, const std::string& where) {
        AnimatorTransition tr;
        if (t.from.empty()) Fail(where + ".from", "missing: a state name or \"AnyState\"");
        tr.from = t.from == kAnyState ? -1 : State(t.from, where + ".from");
        if (t.to.empty()) Fail(where + ".to", "missing: a state name");
        tr.to = State(t.to, where + ".to");
        if (t.duration != 0) Fail(where + ".duration", "crossfades are not supported; use 0 (the switch is instant)");
        // Checked even when hasExitTime is false, so a negative value is refused although it would
        // go unused.
        if (t.exitTime < 0) Fail(where + ".exitTime", "a fraction of the clip, 0 or more");
        tr.hasExitTime = t.hasExitTime;
        tr.exitTime = t.exitTime;
        tr.canTransitionToSelf = t.canTransitionToSelf;
        for (size_t i = 0; i < t.conditions.size(); ++i) {
            const ConditionEntry& c = t.conditions[i];
            std::string at = where + ".conditions[" + std::to_string(i) + "]";
            AnimatorCondition cond{Parameter(c.parameter, at + ".parameter"), c.mode, c.threshold};
            const AnimatorParameter& p = out_.parameters[size_t(cond.parameter)];
            // The parameter must be resolved first, since its type decides which modes are
            // allowed.
            if (!ModeFits(p.type, c.mode))
                Fail(at + ".mode", "\"" + p.name + "\" is a " + EnumNames<AnimatorParameterType>::table()->NameOf(int(p.type))->c_str() +
                                       " parameter; its conditions use " + ModesFor(p.type));
            tr.conditions.push_back(cond);
        }
        // An exit time alone is enough, as in a one-shot state that moves on when its clip ends.
        if (tr.conditions.empty() && !tr.hasExitTime)
            Fail(where, "with neither conditions nor an exit time it would fire on every frame");
        // Taken before the push, so it is the new element's position. The lists below store this
        // index, which stays valid when the vector grows, and their file order becomes the order
        // in which Animator tests the transitions.
        int index = int(out_.transitions.size());
        out_.transitions.push_back(std::move(tr));
        // Reads from the stored element because tr has been moved from.
        if (out_.transitions.back().from < 0) out_.anyStateTransitions.push_back(index);
        else out_.states[size_t(out_.transitions.back().from)].transitions.push_back(index);
    }

    const std::string& file_;
    AnimatorController& out_;
};

}  // namespace

// Throws LoadError on bad content; callers that want an error text use Load.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& doc, const std::string& file) {
    ControllerFile f;
    JsonReadContext ctx;
    ctx.file = file;
    ctx.allowRefs = false;
    ReadFields(MakeField(f), doc, ctx, "");
    auto out = std::make_shared<AnimatorController>();
    out->file = file;
    ControllerBuilder(file, *out).Build(f);
    return out;
}

std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& fullPath, const std::string& assetPath,
                                                             std::string& error) {
    try {
        return FromJson(ReadJsonFile(fullPath, assetPath), assetPath);
    } catch (const LoadError& e) {
        // Only LoadError becomes text; other exceptions pass through. On success the error string
        // is left as it was.
        error = e.what();
        return nullptr;
    }
}

}  // namespace eng
