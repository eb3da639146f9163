/*
 * Passes a component's requests on to its World: changes of `enabled` to Reconcile, timed
 * sequences and delayed calls to the coroutine scheduler. Both kinds of timed work sit in
 * routines_, told apart by invokeMethod, which is empty for a coroutine and holds the operation's
 * name for an Invoke. The stop and cancel methods filter on it, so neither group touches the
 * other.
 */
#include "platform/Component.h"

#include "platform/Debug.h"
#include "platform/World.h"

namespace eng {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag is stored first because Reconcile receives only the component. Before the component
    // has an object, storing the flag is all that happens.
    if (gameObject_ && !destroyed()) gameObject_->world().Reconcile(this);
}

// Hands over the field itself, so a value written by the visitor does not go through SetEnabled.
void Component::Visit(FieldVisitor& v) { v("enabled", enabled_); }

Coroutine Component::StartCoroutine(Routine routine, std::string_view name) {
    // Only the object's activity counts here; a disabled component on an active object can still
    // start a routine.
    if (destroyed() || !gameObject_ || !gameObject_->activeInHierarchy()) {
        Debug::LogError(Format("Coroutine {0} couldn't be started because the game object '{1}' is inactive",
                               name.empty() ? "(unnamed)" : std::string(name),
                               gameObject_ ? gameObject_->name() : "?"));
        // An empty handle, which StopCoroutine ignores.
        return {};
    }
    return Coroutine(gameObject_->world().coroutines().Start(this, std::move(routine), std::string(name)));
}

Coroutine Component::StartCoroutine(std::string_view name) {
    const auto* fn = type().FindRoutine(name);
    if (!fn) {
        Debug::LogError(Format("{0} has no timed sequence named \"{1}\"", type().name, name));
        return {};
    }
    // The registered function only makes the routine; the overload above checks the object and
    // starts it.
    return StartCoroutine((*fn)(*this), name);
}

void Component::StopCoroutine(const Coroutine& c) {
    if (c && gameObject_) gameObject_->world().coroutines().Stop(c.state());
}

void Component::StopCoroutine(std::string_view name) {
    if (!gameObject_) return;
    // The loop runs over a copy so that it holds even if Stop changes routines_, and the shared
    // pointers keep each state alive meanwhile.
    auto copy = routines_;
    // Names need not be unique: each coroutine started under this one is stopped.
    for (auto& s : copy)
        if (s->invokeMethod.empty() && s->name == name) gameObject_->world().coroutines().Stop(s);
}

void Component::StopAllCoroutines() {
    if (!gameObject_) return;
    auto copy = routines_;
    for (auto& s : copy)
        if (s->invokeMethod.empty()) gameObject_->world().coroutines().Stop(s);
}

int Component::RunningCoroutineCount() const {
    int n = 0;
    // A finished routine may still be in the list, so it is left out of the count.
    for (auto& s : routines_)
        if (!s->finished && s->invokeMethod.empty()) ++n;
    return n;
}

void Component::Invoke(std::string_view method, float delaySeconds) {
    if (!gameObject_ || destroyed()) return;
    // Checked when the call is scheduled, so a misspelt name is reported at once and not after the
    // delay. Unlike StartCoroutine, an inactive object is accepted.
    if (!type().FindMethod(method)) {
        Debug::LogError(Format("Invoke: {0} has no operation named \"{1}\"", type().name, method));
        return;
    }
    gameObject_->world().coroutines().StartInvoke(this, std::string(method), delaySeconds);
}

void Component::CancelInvoke(std::string_view method) {
    if (!gameObject_) return;
    auto copy = routines_;
    // Cancels every pending call of the method, however often it was scheduled. The test for empty
    // keeps an empty name from matching coroutines.
    for (auto& s : copy)
        if (!s->invokeMethod.empty() && s->invokeMethod == method) gameObject_->world().coroutines().Stop(s);
}

void Component::CancelInvoke() {
    if (!gameObject_) return;
    auto copy = routines_;
    for (auto& s : copy)
        if (!s->invokeMethod.empty()) gameObject_->world().coroutines().Stop(s);
}

bool Component::IsInvoking(std::string_view method) const {
    for (auto& s : routines_)
        if (!s->finished && s->invokeMethod == method) return true;
    return false;
}

}  // namespace eng
