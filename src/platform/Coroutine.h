#pragma once
// Timed sequences as C++20 coroutines. A routine is a member function returning `Routine`:
//
//   Routine ShipToDestination() {
//       co_await WaitForSecondsRealtime(0.3f);
//       while (moving) co_await NextFrame();
//   }
//   StartCoroutine(ShipToDestination(), "ShipToDestination");
//
// Awaitables: WaitForSeconds (game time), WaitForSecondsRealtime, NextFrame, EndOfFrame, a
// `Coroutine` handle (waits for that routine to end), or another `Routine` (runs it to its end).
#include <coroutine>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Component;
struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    explicit operator bool() const { return bool(handle_); }

    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    Handle handle_;
};

enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Child, Invoke };

struct RoutineState : std::enable_shared_from_this<RoutineState> {
    Routine::Handle handle;
    Component* owner = nullptr;
    std::string name;
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;
    long long waitFrame = 0;  // frame in which the wait began: nothing resumes in that frame
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
    std::vector<std::shared_ptr<RoutineState>> waiters;  // routines awaiting this one
    // A delayed call (Invoke) instead of a coroutine:
    std::string invokeMethod;
};

/// Handle to a started routine; await it to wait for its end.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool running() const { return state_ && !state_->finished; }
    explicit operator bool() const { return state_ != nullptr; }
    const std::shared_ptr<RoutineState>& state() const { return state_; }

    bool await_ready() const noexcept { return !state_ || state_->finished; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}

private:
    std::shared_ptr<RoutineState> state_;
};

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct Routine::Awaiter {
    Routine child;
    std::shared_ptr<RoutineState> started;
    bool await_ready() noexcept { return !child; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

/// Runs and resumes routines; owned by the world.
class CoroutineScheduler {
public:
    CoroutineScheduler();
    ~CoroutineScheduler();

    std::shared_ptr<RoutineState> Start(Component* owner, Routine routine, std::string name);
    std::shared_ptr<RoutineState> StartInvoke(Component* owner, std::string method, float delay);
    void Stop(const std::shared_ptr<RoutineState>& s);

    /// Resumes routines waiting a frame, game time or real time (after Update).
    void ResumeFramePhase(long long frame, double gameTime, double realTime);
    /// Resumes routines waiting for the end of the frame (after drawing).
    void ResumeEndOfFrame(long long frame);

    void Suspend(RoutineState* s, WaitKind kind, double wakeAt, long long frame);
    size_t waitingCount() const;

private:
    void Step(const std::shared_ptr<RoutineState>& s);
    void Finish(const std::shared_ptr<RoutineState>& s);
    void RunInvoke(const std::shared_ptr<RoutineState>& s);

    std::vector<std::shared_ptr<RoutineState>> timed_, frame_, endOfFrame_;
    std::vector<std::shared_ptr<RoutineState>> due_;  // reused each frame
    friend struct Routine::Awaiter;
    friend class Coroutine;
};

}  // namespace eng
