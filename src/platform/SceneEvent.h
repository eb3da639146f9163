#pragma once
// Callbacks wired in a scene file (a button's click, a toggle's value change, an animation's
// end): a list of calls, each naming a target component and one of its registered operations,
// with either no argument, a fixed argument, or the event's own value. Code may add listeners.
//
//   "onValueChanged": {"calls": [{"target": "HUD#HUDPanelController", "method": "OnCheckPointToggleClick"}]}
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace eng {

struct PersistentCall {
    Ref<Component> target;
    std::string method;
    /// "" (chosen from the operation: none, or the event's value), "none", "bool", "int",
    /// "float", "string" (the matching fixed value below), or "event" (the event's value).
    std::string argument;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;

    void Visit(FieldVisitor& v) {
        v("target", target);
        v("method", method);
        v("argument", argument);
        v("bool", boolValue);
        v("int", intValue);
        v("float", floatValue);
        v("string", stringValue);
    }
    /// Which CallArg the call passes: 0 none, 1 bool, 2 int, 3 float, 4 string, -1 the event's.
    int ArgumentKind(size_t eventArgKind) const;
    std::string Check(size_t eventArgKind) const;
    void Call(const CallArg& eventArg) const;
};

namespace detail {
template <typename... A>
struct EventArgKind { static constexpr size_t value = 0; };
template <> struct EventArgKind<bool> { static constexpr size_t value = 1; };
template <> struct EventArgKind<int> { static constexpr size_t value = 2; };
template <> struct EventArgKind<float> { static constexpr size_t value = 3; };
template <> struct EventArgKind<std::string> { static constexpr size_t value = 4; };
}  // namespace detail

template <typename... Args>
class SceneEvent {
    static_assert(sizeof...(Args) <= 1, "scene-wired events carry at most one value");

public:
    std::vector<PersistentCall> calls;

    void Visit(FieldVisitor& v) { v("calls", calls); }
    std::string CheckAfterLoad() const {
        for (size_t i = 0; i < calls.size(); ++i)
            if (std::string e = calls[i].Check(detail::EventArgKind<Args...>::value); !e.empty())
                return "calls[" + std::to_string(i) + "]: " + e;
        return {};
    }

    void AddListener(std::function<void(Args...)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        CallArg a = MakeArg(args...);
        for (const PersistentCall& c : calls) c.Call(a);
        auto copy = listeners_;  // a listener may add or remove listeners
        for (auto& l : copy) l(args...);
    }

private:
    static CallArg MakeArg() { return {}; }
    template <typename A>
    static CallArg MakeArg(A a) { return CallArg(a); }
    std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace eng
