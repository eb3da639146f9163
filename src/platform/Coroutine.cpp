/*
 * Runs timed sequences and delayed calls. Start takes the coroutine frame out of a Routine and
 * runs it at once to its first wait; the awaitables then record that wait in the shared
 * RoutineState and put it in one of the scheduler's lists. The two resume phases pick out what is
 * due and step it. Finish destroys the frame, takes the routine off its owner's list and steps
 * whoever was awaiting it.
 */
#include "platform/Coroutine.h"

#include <algorithm>
#include <exception>

#include "platform/Component.h"
#include "platform/Debug.h"
#include "platform/World.h"

namespace eng {

// Logs the exception and lets it go no further. The coroutine then reaches its final suspend
// point, so Step sees it as done and its waiters go on as after a normal end.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("A timed sequence failed: ") + e.what());
    } catch (...) {
        Debug::LogError("A timed sequence failed with an unknown error");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

Routine::Awaiter Routine::operator co_await() && { return Awaiter{std::move(*this), nullptr}; }

// The child gets the parent's owner and runs to its first wait inside Start. If it ends there,
// returning false lets the parent go on without suspending.
bool Routine::Awaiter::await_suspend(Routine::Handle h) {
    RoutineState* parent = h.promise().state;
    CoroutineScheduler& sched = World::Current().coroutines();
    started = sched.Start(parent ? parent->owner : nullptr, std::move(child), {});
    if (!started || started->finished) return false;  // ran to its end at once: carry on
    parent->wait = WaitKind::Child;
    // The child holds a shared reference to the parent and steps it from Finish; a routine
    // awaiting a child is in none of the wait lists.
    started->waiters.push_back(parent->shared_from_this());
    return true;
}

void Coroutine::await_suspend(Routine::Handle h) {
    RoutineState* s = h.promise().state;
    s->wait = WaitKind::Child;
    state_->waiters.push_back(s->shared_from_this());
}

namespace {
// Records the current frame with the wait, which lets the frame phase hold the routine back until
// a later frame.
void SuspendOn(Routine::Handle h, WaitKind kind, double wakeAt) {
    World& w = World::Current();
    w.coroutines().Suspend(h.promise().state, kind, wakeAt, w.clock().frameCount);
}
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    // The wait becomes a fixed deadline: 0.5 seconds begun at time 10 gives 10.5, and the first
    // later frame phase whose game time is at least 10.5 resumes it.
    SuspendOn(h, WaitKind::GameTime, World::Current().clock().time + double(seconds));
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    SuspendOn(h, WaitKind::RealTime, World::Current().clock().unscaledTime + double(seconds));
}
void NextFrame::await_suspend(Routine::Handle h) const { SuspendOn(h, WaitKind::NextFrame, 0); }
void EndOfFrame::await_suspend(Routine::Handle h) const { SuspendOn(h, WaitKind::EndOfFrame, 0); }

CoroutineScheduler::CoroutineScheduler() {
    timed_.reserve(256);
    frame_.reserve(256);
    endOfFrame_.reserve(64);
    due_.reserve(256);
}

CoroutineScheduler::~CoroutineScheduler() {
    for (auto* list : {&timed_, &frame_, &endOfFrame_})
        for (auto& s : *list)
            if (!s->finished && s->handle) {
                // Set before the frame is destroyed: destructors of the routine's locals run then,
                // and a Stop from one of them must find it already ended.
                s->finished = true;
                s->handle.destroy();
                s->handle = {};
            }
}

// The state pointer must be in the promise before Step, because the awaitables read it there. The
// owner's list is filled first too, so that Finish can remove a routine that ends during this very
// call. The returned state may therefore already be finished; an empty routine gives null.
std::shared_ptr<RoutineState> CoroutineScheduler::Start(Component* owner, Routine routine, std::string name) {
    if (!routine) return nullptr;
    auto s = std::make_shared<RoutineState>();
    s->handle = routine.Release();
    s->handle.promise().state = s.get();
    s->owner = owner;
    s->name = std::move(name);
    if (owner) owner->routines_.push_back(s);
    Step(s);
    return s;
}

// Queues a call by name, with no coroutine frame. Even a zero delay does not run it at once:
// queued in frame 7, it is due at the earliest in a phase for frame 8.
std::shared_ptr<RoutineState> CoroutineScheduler::StartInvoke(Component* owner, std::string method, float delay) {
    auto s = std::make_shared<RoutineState>();
    s->owner = owner;
    s->name = method;
    s->invokeMethod = std::move(method);
    World& w = World::Current();
    s->wait = WaitKind::Invoke;
    s->wakeAt = w.clock().time + double(delay);
    s->waitFrame = w.clock().frameCount;
    timed_.push_back(s);
    if (owner) owner->routines_.push_back(s);
    return s;
}

void CoroutineScheduler::Suspend(RoutineState* s, WaitKind kind, double wakeAt, long long frame) {
    s->wait = kind;
    s->wakeAt = wakeAt;
    s->waitFrame = frame;
    auto self = s->shared_from_this();
    switch (kind) {
        case WaitKind::GameTime:
        case WaitKind::RealTime: timed_.push_back(std::move(self)); break;
        case WaitKind::NextFrame: frame_.push_back(std::move(self)); break;
        case WaitKind::EndOfFrame: endOfFrame_.push_back(std::move(self)); break;
        default: break;
    }
}

// Clears the old wait before resuming, since the routine may set a new one while it runs. The
// running flag tells Stop that the frame is in use; a stop asked for meanwhile is carried out here
// once resume returns.
void CoroutineScheduler::Step(const std::shared_ptr<RoutineState>& s) {
    if (s->finished || !s->handle) return;
    s->wait = WaitKind::None;
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->handle.done() || s->stopRequested) Finish(s);
}

// Also reached through Stop, so stopping a routine releases its waiters just as a normal end does.
// The finished flag is set first so that a nested call cannot destroy the frame twice.
void CoroutineScheduler::Finish(const std::shared_ptr<RoutineState>& s) {
    if (s->finished) return;
    s->finished = true;
    if (s->handle) {
        s->handle.destroy();
        s->handle = {};
    }
    if (s->owner) std::erase(s->owner->routines_, s);
    // Moved out before any waiter is stepped, as a waiter runs arbitrary code. One that was
    // stopped in the meantime is passed over.
    auto waiters = std::move(s->waiters);
    for (auto& w : waiters)
        if (!w->finished && w->wait == WaitKind::Child) Step(w);
}

void CoroutineScheduler::Stop(const std::shared_ptr<RoutineState>& s) {
    if (!s || s->finished) return;
    // Destroying a coroutine that is not suspended is undefined behaviour, so a running one is
    // only marked.
    if (s->running) {
        s->stopRequested = true;  // it ends at its next wait
        return;
    }
    Finish(s);
}

void CoroutineScheduler::RunInvoke(const std::shared_ptr<RoutineState>& s) {
    Component* owner = s->owner;
    std::string method = s->invokeMethod;
    // Finished before the call, so the operation runs with this entry already off the owner's list
    // and may queue itself again.
    Finish(s);
    if (!owner || owner->destroyed()) return;
    if (auto* m = owner->type().FindMethod(method); m && m->argKind == 0) {
        m->call(*owner, CallArg{});
    } else {
        Debug::LogError(Format("Invoke: {0} has no operation named \"{1}\" without arguments",
                               owner->type().name, method));
    }
}

void CoroutineScheduler::ResumeFramePhase(long long frame, double gameTime, double realTime) {
    // Take the due routines out of the wait lists first: resuming one may start, stop or
    // re-register others, and a resumed routine that waits again must not run twice.
    due_.clear();
    // Moves due entries to due_, drops finished ones and closes the gaps in place, keeping order.
    // With A due, B finished and C not due, A moves out, C goes to index 0 and the list shrinks to
    // 1.
    auto take = [&](std::vector<std::shared_ptr<RoutineState>>& list, auto isDue) {
        size_t keep = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            auto& s = list[i];
            if (s->finished) continue;
            if (s->waitFrame < frame && isDue(*s)) {
                due_.push_back(std::move(s));
            } else {
                if (keep != i) list[keep] = std::move(s);
                ++keep;
            }
        }
        list.resize(keep);
    };
    take(frame_, [](const RoutineState& s) { return s.wait == WaitKind::NextFrame; });
    take(timed_, [&](const RoutineState& s) {
        if (s.wait == WaitKind::GameTime || s.wait == WaitKind::Invoke) return gameTime >= s.wakeAt;
        if (s.wait == WaitKind::RealTime) return realTime >= s.wakeAt;
        return false;
    });
    for (size_t i = 0; i < due_.size(); ++i) {
        auto s = due_[i];
        // A routine resumed earlier in this pass may have stopped this one.
        if (s->finished) continue;
        if (s->wait == WaitKind::Invoke) RunInvoke(s);
        else Step(s);
    }
    due_.clear();
}

void CoroutineScheduler::ResumeEndOfFrame(long long frame) {
    (void)frame;
    if (endOfFrame_.empty()) return;
    due_.clear();
    // The swap leaves endOfFrame_ empty, so a routine that waits for the end of the frame again is
    // queued for the next call and does not loop within this one.
    due_.swap(endOfFrame_);
    for (size_t i = 0; i < due_.size(); ++i) {
        auto s = due_[i];
        if (!s->finished && s->wait == WaitKind::EndOfFrame) Step(s);
    }
    due_.clear();
}

// Counts delayed calls as well, but not routines awaiting a child, which are in no list. Stopped
// entries stay listed until a later pass, so they are skipped here.
size_t CoroutineScheduler::waitingCount() const {
    size_t n = 0;
    for (auto* list : {&timed_, &frame_, &endOfFrame_})
        for (auto& s : *list)
            if (!s->finished) ++n;
    return n;
}

}  // namespace eng
