/*
 * Runs a controller's state machine and writes the current state's clip onto the object. Setters
 * and Play touch only values, state and time; the pose is sampled in Advance alone, which also
 * fires events. Two lazy steps keep the data in line: Prepare rebuilds values and state when the
 * assigned controller differs from prepared_, and Bind rebuilds the clip bindings when needBind_
 * is set. Code that indexes values_ or states must go through Prepare first. Callbacks can
 * re-enter this class in the middle of a step, so stepping_ blocks nested steps and rebinding,
 * while serial_ reveals a changed state.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/anim/AnimatorSystem.h"

namespace eng {

namespace {
// Bounds the work of one huge step over a short clip: 60 seconds of a 0.01 second loop is 6000
// passes, of which the first 1000 fire events. The state's time still moves the full distance.
constexpr long long kMaxPassesPerStep = 1000;

// The lookup result is used unchecked, so a new parameter type needs a row in the enum table as
// well.
const char* TypeName(AnimatorParameterType t) {
    return EnumNames<AnimatorParameterType>::table()->NameOf(int(t))->c_str();
}
}  // namespace

const EnumTable* EnumNames<AnimatorUpdateMode>::table() {
    static const EnumTable t{{{"Normal", int(AnimatorUpdateMode::Normal)},
                              {"UnscaledTime", int(AnimatorUpdateMode::UnscaledTime)}}};
    return &t;
}

void Animator::Visit(FieldVisitor& v) {
    Component::Visit(v);
    v("controller", controller);
    v("speed", speed);
    v("updateMode", updateMode);
    v("keepStateOnDisable", keepStateOnDisable);
}

// ---- life ----------------------------------------------------------------------------------

void Animator::OnEnable() {
    gameObject()->world().service<AnimatorSystem>().Add(this);
    // Dropping prepared_ makes Prepare see a different controller and start over. The first enable
    // is exempt, so parameters set or a state played before it are kept.
    if (everEnabled_ && !keepStateOnDisable) {
        prepared_.reset();
        needBind_ = true;
    }
    everEnabled_ = true;
    Prepare();
    if (needBind_) Bind();
}

void Animator::OnDisable() {
    // The system may be absent here; then there is nothing to be removed from.
    if (auto* system = gameObject()->world().findService<AnimatorSystem>()) system->Remove(this);
}

// Compares pointers, so a newly assigned controller takes effect at the next setter, Play, enable
// or step. Old parameter values are discarded, even when the new controller has parameters of the
// same name. With no controller, state_ stays -1.
void Animator::Prepare() {
    if (prepared_.get() == controller.get()) return;
    prepared_ = controller.shared();
    // Must be set before Enter below, which would otherwise use bindings that belong to the
    // previous controller.
    needBind_ = true;
    values_.clear();
    state_ = -1;
    if (!prepared_) return;
    // One value per parameter in the same order, so a parameter id indexes both arrays. A trigger
    // starts unset whatever its defaultBool says.
    for (const AnimatorParameter& p : prepared_->parameters)
        values_.push_back({p.defaultFloat, p.defaultInt, p.type == AnimatorParameterType::Bool && p.defaultBool});
    Enter(prepared_->defaultState, 0);
}

void Animator::Bind() {
    // Bindings are in use while stepping (an event callback may get here); the next step binds.
    if (stepping_ || !prepared_) return;
    // Cleared only past the early return above, so a refused bind stays pending.
    needBind_ = false;
    bindings_.clear();
    // States without a clip keep -1 and are stepped without sampling.
    stateBinding_.assign(prepared_->states.size(), -1);
    for (size_t s = 0; s < prepared_->states.size(); ++s) {
        const AnimationClip* clip = prepared_->states[s].clip.get();
        if (!clip) continue;
        // States that share a clip share its binding: clips A, B, A give stateBinding_ 0, 1, 0.
        // Indices are stored because growing bindings_ can move its elements.
        auto same = std::find_if(bindings_.begin(), bindings_.end(), [&](const ClipBinding& b) { return &b.clip() == clip; });
        if (same == bindings_.end()) same = bindings_.insert(bindings_.end(), ClipBinding(*clip, *gameObject()));
        stateBinding_[s] = int(same - bindings_.begin());
    }
}

// Clearing prepared_ forces Prepare to run even for the same controller, so parameters return to
// their defaults too. On an inactive animator the binding waits for the next enable or step.
void Animator::Rebind() {
    prepared_.reset();
    Prepare();
    if (isActiveAndEnabled()) Bind();
}

// ---- parameters ----------------------------------------------------------------------------

int Animator::ParameterId(std::string_view name) const {
    const AnimatorController* c = controller.get();
    return c ? c->FindParameter(name) : -1;
}

// Returns the id when it is in range and of the wanted type, otherwise logs and returns -1. It
// tests against the assigned controller, not prepared_, so callers still need Prepare before they
// index values_.
int Animator::Checked(int id, AnimatorParameterType type, const char* call) const {
    const AnimatorController* c = controller.get();
    if (!c) {
        Debug::LogError(Format("{0} on '{1}': the animator has no controller", call, gameObject()->path()));
        return -1;
    }
    if (id < 0 || id >= int(c->parameters.size())) {
        Debug::LogError(Format("{0} on '{1}': no parameter with id {2} in {3}", call, gameObject()->path(), id, c->file));
        return -1;
    }
    const AnimatorParameter& p = c->parameters[size_t(id)];
    if (p.type != type) {
        Debug::LogError(Format("{0} on '{1}': parameter '{2}' of {3} is a {4}, not a {5}", call, gameObject()->path(),
                               p.name, c->file, TypeName(p.type), TypeName(type)));
        return -1;
    }
    return id;
}

int Animator::Checked(std::string_view name, AnimatorParameterType type, const char* call) const {
    const AnimatorController* c = controller.get();
    // A missing controller passes -1 on to the id overload, which reports that case, so one call
    // logs one error.
    int id = c ? c->FindParameter(name) : -1;
    if (c && id < 0) {
        Debug::LogError(Format("{0} on '{1}': parameter '{2}' does not exist in {3}", call, gameObject()->path(), name, c->file));
        return -1;
    }
    return Checked(id, type, call);
}

Animator::Value Animator::ValueOf(int id) const {
    // A failed check reads as false, 0 or 0.0.
    if (id < 0) return {};
    if (prepared_.get() == controller.get()) return values_[size_t(id)];
    // Not started with this controller yet: its defaults are what it will start with.
    const AnimatorParameter& p = controller->parameters[size_t(id)];
    return {p.defaultFloat, p.defaultInt, p.defaultBool};
}

// In all the setters the check comes first and Prepare second. Prepare may replace values_ for a
// new controller, so a write made before it would be wiped or land in an array of another size.
void Animator::SetBool(int id, bool value) {
    if ((id = Checked(id, AnimatorParameterType::Bool, "SetBool")) < 0) return;
    Prepare();
    values_[size_t(id)].b = value;
}
void Animator::SetFloat(int id, float value) {
    if ((id = Checked(id, AnimatorParameterType::Float, "SetFloat")) < 0) return;
    Prepare();
    values_[size_t(id)].f = value;
}
void Animator::SetInteger(int id, int value) {
    if ((id = Checked(id, AnimatorParameterType::Int, "SetInteger")) < 0) return;
    Prepare();
    values_[size_t(id)].i = value;
}
void Animator::SetTrigger(int id) {
    if ((id = Checked(id, AnimatorParameterType::Trigger, "SetTrigger")) < 0) return;
    Prepare();
    // Triggers share the bool slot. Setting one twice before a step counts once, since the
    // transition that uses it simply clears the flag.
    values_[size_t(id)].b = true;
}
void Animator::ResetTrigger(int id) {
    if ((id = Checked(id, AnimatorParameterType::Trigger, "ResetTrigger")) < 0) return;
    Prepare();
    values_[size_t(id)].b = false;
}
bool Animator::GetBool(int id) const { return ValueOf(Checked(id, AnimatorParameterType::Bool, "GetBool")).b; }
float Animator::GetFloat(int id) const { return ValueOf(Checked(id, AnimatorParameterType::Float, "GetFloat")).f; }
int Animator::GetInteger(int id) const { return ValueOf(Checked(id, AnimatorParameterType::Int, "GetInteger")).i; }

void Animator::SetBool(std::string_view name, bool value) {
    // The name is resolved once and the id overload does the write; -1 stops here because the
    // error is already logged.
    if (int id = Checked(name, AnimatorParameterType::Bool, "SetBool"); id >= 0) SetBool(id, value);
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int id = Checked(name, AnimatorParameterType::Float, "SetFloat"); id >= 0) SetFloat(id, value);
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int id = Checked(name, AnimatorParameterType::Int, "SetInteger"); id >= 0) SetInteger(id, value);
}
void Animator::SetTrigger(std::string_view name) {
    if (int id = Checked(name, AnimatorParameterType::Trigger, "SetTrigger"); id >= 0) SetTrigger(id);
}
void Animator::ResetTrigger(std::string_view name) {
    if (int id = Checked(name, AnimatorParameterType::Trigger, "ResetTrigger"); id >= 0) ResetTrigger(id);
}
bool Animator::GetBool(std::string_view name) const {
    return ValueOf(Checked(name, AnimatorParameterType::Bool, "GetBool")).b;
}
float Animator::GetFloat(std::string_view name) const {
    return ValueOf(Checked(name, AnimatorParameterType::Float, "GetFloat")).f;
}
int Animator::GetInteger(std::string_view name) const {
    return ValueOf(Checked(name, AnimatorParameterType::Int, "GetInteger")).i;
}

// ---- states --------------------------------------------------------------------------------

bool Animator::HasState(std::string_view stateName) const {
    return controller && controller->FindState(stateName) >= 0;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!controller) {
        Debug::LogError(Format("Play on '{0}': the animator has no controller", gameObject()->path()));
        return;
    }
    int s = controller->FindState(stateName);
    if (s < 0) {
        Debug::LogError(Format("Play on '{0}': no state '{1}' in {2}", gameObject()->path(), stateName, controller->file));
        return;
    }
    // Must precede Enter, as preparing a new controller enters its default state and would
    // override the requested one. The pose follows at the next step, which tests transitions first
    // and may leave this state before it is ever sampled.
    Prepare();
    Enter(s, normalizedTime);
}

// Needs a prepared controller and a current state. The 1.0 makes normalized times and exit times
// count in seconds for a state without a clip. Callers divide by the result.
double Animator::StateLength() const {
    const AnimationClip* clip = prepared_->states[size_t(state_)].clip.get();
    return clip ? double(clip->length) : 1.0;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
    AnimatorStateInfo info;
    // Being const, this cannot prepare a newly assigned controller, so it reports nothing playing
    // until something else does. The returned name points into the controller and must not outlive
    // it.
    if (!prepared_ || prepared_.get() != controller.get() || state_ < 0) return info;
    const AnimatorState& s = prepared_->states[size_t(state_)];
    const double length = StateLength();
    info.name = s.name;
    info.length = float(length);
    info.loop = s.clip && s.clip->loop;
    info.speed = s.speed;
    info.normalizedTime = float(time_ / length);
    return info;
}

void Animator::Enter(int state, float normalizedTime) {
    state_ = state;
    // Both times start equal, so an exit time lying before the entry point of a looping clip does
    // not count as just passed.
    time_ = advancedFrom_ = double(normalizedTime) * StateLength();
    eventsFromStart_ = true;
    // Bumped even when the same state is entered again, so a callback that restarts the current
    // state also ends the running event pass.
    ++serial_;
    // While a bind is pending, the bindings may be missing or stale and are left alone.
    if (!needBind_ && size_t(state) < stateBinding_.size() && stateBinding_[size_t(state)] >= 0)
        bindings_[size_t(stateBinding_[size_t(state)])].ResetDiscrete();
}

bool Animator::ExitTimeReached(float exitTime) const {
    const double length = StateLength();
    const double before = advancedFrom_ / length, now = time_ / length;
    const AnimationClip* clip = prepared_->states[size_t(state_)].clip.get();
    if (clip && clip->loop && exitTime < 1) {
        // That point of every loop: the last one at or before now must lie after the step's start.
        double k = std::floor(now - exitTime);
        return k >= 0 && k + exitTime > before;
    }
    // Otherwise the exit time stays reached once passed, so conditions may become true later. On a
    // looping clip, 2.5 means after two and a half passes.
    return now >= exitTime;
}

bool Animator::Holds(const AnimatorTransition& t) const {
    if (t.hasExitTime && !ExitTimeReached(t.exitTime)) return false;
    // All conditions must hold; with none, the exit time alone decides.
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = values_[size_t(c.parameter)];
        const bool isInt = prepared_->parameters[size_t(c.parameter)].type == AnimatorParameterType::Int;
        // Ints are compared as floats, which is exact up to 16777216 in magnitude.
        const float x = isInt ? float(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = x > c.threshold; break;
            case AnimatorConditionMode::Less: ok = x < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = x == c.threshold; break;
            case AnimatorConditionMode::NotEqual: ok = x != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Tests transitions from any state before the current state's own, each list in file order, and
// takes the first that holds.
bool Animator::TryTransition() {
    auto take = [&](const AnimatorTransition& t) {
        // Only the winning transition consumes its triggers; a trigger whose transition fails on
        // another condition stays set for later steps.
        for (const AnimatorCondition& c : t.conditions)
            if (prepared_->parameters[size_t(c.parameter)].type == AnimatorParameterType::Trigger)
                values_[size_t(c.parameter)].b = false;
        Enter(t.to, 0);
        return true;
    };
    for (int i : prepared_->anyStateTransitions) {
        const AnimatorTransition& t = prepared_->transitions[size_t(i)];
        // Without this, a bool condition that stays true would restart the target state on every
        // step.
        if (t.to == state_ && !t.canTransitionToSelf) continue;
        if (Holds(t)) return take(t);
    }
    for (int i : prepared_->states[size_t(state_)].transitions) {
        const AnimatorTransition& t = prepared_->transitions[size_t(i)];
        if (Holds(t)) return take(t);
    }
    return false;
}

// ---- stepping ------------------------------------------------------------------------------

void Animator::Advance(float seconds) {
    if (!controller || stepping_) return;
    Prepare();
    if (needBind_) Bind();
    if (state_ < 0) return;
    // A callback below may swap the controller; what this step reads must outlive it.
    const std::shared_ptr<AnimatorController> hold = prepared_;
    stepping_ = true;
    // Runs before time moves, so exit times are judged on the span covered by the previous step.
    TryTransition();
    const AnimatorState& s = prepared_->states[size_t(state_)];
    // Factors multiply: speed 2, state speed 0.5 and a parameter value of 3 run the clip at 3
    // times its rate.
    double rate = double(speed) * s.speed;
    if (s.speedParameter >= 0) rate *= values_[size_t(s.speedParameter)].f;
    const double from = time_;
    time_ += double(seconds) * rate;
    const AnimationClip* clip = s.clip.get();
    const bool loop = clip && clip->loop;
    // Only the lower end is clamped. Time runs on past the clip's end so that exit times above 1
    // can be reached, while a looping clip may go below 0.
    if (!loop) time_ = std::max(time_, 0.0);
    advancedFrom_ = from;
    // Read and cleared before any callback runs, because a callback that enters a state sets the
    // flag again for the next step.
    const bool includeFrom = eventsFromStart_;
    eventsFromStart_ = false;
    const int b = stateBinding_[size_t(state_)];
    if (b >= 0) {
        ClipBinding& binding = bindings_[size_t(b)];
        const double length = clip->length;
        // Maps time into the clip. For a length of 2, looping time -0.5 becomes 1.5, and
        // non-looping time 5 holds the pose at 2.
        double t = loop ? std::fmod(time_, length) : std::min(time_, length);
        if (t < 0) t += length;
        // Writing the pose can wake components (a keyed activity) that switch or stop this animator.
        const Playing playingNow{serial_, isActiveAndEnabled()};
        binding.Sample(float(t));
        // The first step after entering also passes when time stands still, so an event exactly at
        // the entry point fires even at speed 0.
        if ((time_ > from || includeFrom) && StillPlaying(playingNow))
            FireEvents(binding, from, time_, includeFrom, playingNow);
    }
    stepping_ = false;
}

bool Animator::StillPlaying(const Playing& p) const {
    // Compares activity with its value at the start instead of requiring it, so a disabled
    // animator stepped by hand still fires its events.
    return !destroyed() && serial_ == p.serial && isActiveAndEnabled() == p.live;
}

// Fires events in the span after from, up to and including to; includeFrom adds from itself. With
// a looping length of 2, a step from 1.5 to 4.5 covers passes 0 to 2, and an event at 1 falls on
// 1, 3 and 5, so it fires once, at 3.
void Animator::FireEvents(const ClipBinding& b, double from, double to, bool includeFrom, const Playing& playing) {
    const auto& events = b.events();
    if (events.empty()) return;
    const AnimationClip& clip = b.clip();
    const double length = clip.length;
    long long first = 0, last = 0;
    if (clip.loop) {
        // Passes at negative time, reached by playing a loop backwards, fire nothing.
        first = std::max(0LL, (long long)std::floor(from / length));
        last = std::min((long long)std::floor(to / length), first + kMaxPassesPerStep - 1);
    } else {
        // Time past the end of a non-looping clip adds no events; a single pass is scanned.
        to = std::min(to, length);
    }
    for (long long pass = first; pass <= last; ++pass) {
        const double base = double(pass) * length;
        for (const ClipBinding::BoundEvent& e : events) {
            const double at = base + e.time;
            // Leaving the loop here relies on the events being sorted by time.
            if (at > to) break;
            if (at < from || (at == from && !includeFrom)) continue;
            for (const ClipBinding::Receiver& r : e.receivers)
                if (Object* c = r.component.raw()) r.method->call(*static_cast<Component*>(c), e.argument);
            // Checked after each event, not each receiver: when one receiver switches state, the
            // event's other receivers are still called.
            if (!StillPlaying(playing)) return;
        }
    }
}

}  // namespace eng
