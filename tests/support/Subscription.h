#pragma once
// A test's subscription to a class-level event, removed when it goes out of scope: a failed
// assertion in between never leaves a handler behind to fire into the next test.
//
//   int completed = 0;
//   testing_support::Subscription onDone(GameController::OnLevelComplete, [&] { ++completed; });
#include <functional>
#include <utility>

#include "platform/Event.h"

namespace testing_support {

template <typename... Args>
class Subscription {
public:
    template <typename F>
    Subscription(eng::Event<Args...>& event, F&& handler)
        : event_(event), delegate_(this, 0, std::function<void(Args...)>(std::forward<F>(handler))) {
        event_ += delegate_;
    }
    ~Subscription() { event_ -= delegate_; }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

private:
    eng::Event<Args...>& event_;
    eng::Delegate<Args...> delegate_;  // identified by this object's address
};

template <typename... Args, typename F>
Subscription(eng::Event<Args...>&, F&&) -> Subscription<Args...>;

}  // namespace testing_support
