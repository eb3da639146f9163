/*
 * Runs the calls that content wires to an event: each one finds its target's operation by name and
 * passes it nothing, a fixed value or the event's value. ArgumentKind makes that choice for both
 * Check, which reports a mismatch as text, and Call, which performs it, so the two agree.
 */
#include "platform/SceneEvent.h"

#include "platform/Debug.h"

namespace eng {

int PersistentCall::ArgumentKind(size_t eventArgKind) const {
    if (argument == "none") return 0;
    if (argument == "bool") return 1;
    if (argument == "int") return 2;
    if (argument == "float") return 3;
    if (argument == "string") return 4;
    if (argument == "event") return -1;
    // With no explicit kind the operation decides. If it takes a float and the event carries a
    // float, the event's value is passed; if it takes an int instead, the fixed intValue is.
    if (Component* t = target.get())
        if (const auto* m = t->type().FindMethod(method))
            return (m->argKind != 0 && m->argKind == eventArgKind) ? -1 : int(m->argKind);
    return 0;
}

std::string PersistentCall::Check(size_t eventArgKind) const {
    static const char* kNames[] = {"none", "bool", "int", "float", "string"};
    if (!argument.empty() && argument != "none" && argument != "bool" && argument != "int" && argument != "float" &&
        argument != "string" && argument != "event")
        return "unknown argument kind \"" + argument + "\"";
    Component* t = target.get();
    if (!t) return "the call has no target";
    const auto* m = t->type().FindMethod(method);
    if (!m) return t->type().name + " has no operation named \"" + method + "\" that content may call";
    int kind = ArgumentKind(eventArgKind);
    // Turns -1 into the event's real kind. "event" on a bool event passes 1, so an operation
    // taking a string is refused.
    size_t passes = kind < 0 ? eventArgKind : size_t(kind);
    if (kind < 0 && eventArgKind == 0) return "this event carries no value to pass";
    if (passes != m->argKind)
        return "\"" + method + "\" takes " + kNames[m->argKind] + " but the call passes " + kNames[passes];
    return {};
}

void PersistentCall::Call(const CallArg& eventArg) const {
    Component* t = target.get();
    // A destroyed target reads as null, so the call is dropped quietly.
    if (!t) return;
    const auto* m = t->type().FindMethod(method);
    if (!m) {
        Debug::LogError(Format("{0} has no operation named \"{1}\"", t->type().name, method));
        return;
    }
    switch (ArgumentKind(eventArg.index())) {
        case -1: m->call(*t, eventArg); break;
        case 1: m->call(*t, CallArg(boolValue)); break;
        case 2: m->call(*t, CallArg(intValue)); break;
        case 3: m->call(*t, CallArg(floatValue)); break;
        case 4: m->call(*t, CallArg(stringValue)); break;
        default: m->call(*t, CallArg{}); break;
    }
}

}  // namespace eng
