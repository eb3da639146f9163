#pragma once
// Class-level multicast events. Subscribing and unsubscribing swap in a new subscriber list
// (compare-and-swap), while a raise walks the snapshot it started with: a change made during
// a callback takes effect for the next raise. A handler bound to a destroyed object is skipped.
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/Object.h"

namespace eng {

template <typename... Args>
class Delegate {
public:
    Delegate() = default;

    /// Binds a member function. Two delegates of the same object and function are equal,
    /// which is what removal compares.
    template <typename T>
    Delegate(T* target, void (T::*method)(Args...)) : target_(target) {
        static_assert(sizeof(method) <= sizeof(key_), "member pointer too large");
        std::memcpy(key_, &method, sizeof(method));
        call_ = [target, method](Args... args) { (target->*method)(args...); };
        if constexpr (std::is_base_of_v<Object, T>) life_ = target->lifeToken();
    }

    /// Binds any callable under an explicit identity, for removal by the same `owner` and `tag`.
    Delegate(const void* owner, int tag, std::function<void(Args...)> fn)
        : target_(owner), call_(std::move(fn)) {
        std::memcpy(key_, &tag, sizeof(tag));
        lambda_ = true;
    }

    bool operator==(const Delegate& o) const {
        return target_ == o.target_ && lambda_ == o.lambda_ && std::memcmp(key_, o.key_, sizeof(key_)) == 0;
    }
    bool alive() const { return !life_ || life_->alive; }
    void operator()(Args... args) const { call_(args...); }

private:
    const void* target_ = nullptr;
    unsigned char key_[2 * sizeof(void*)] = {};
    bool lambda_ = false;
    std::function<void(Args...)> call_;
    std::shared_ptr<LifeToken> life_;
};

template <typename... Args>
class Event {
public:
    using Handler = Delegate<Args...>;
    using List = std::vector<Handler>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Add(Handler h) {
        Update([&](List& l) { l.push_back(h); });
    }
    /// Removes the first subscription equal to `h`; removing one that is absent does nothing.
    void Remove(const Handler& h) {
        Update([&](List& l) {
            for (auto it = l.begin(); it != l.end(); ++it)
                if (*it == h) { l.erase(it); return; }
        });
    }
    Event& operator+=(Handler h) { Add(std::move(h)); return *this; }
    Event& operator-=(const Handler& h) { Remove(h); return *this; }

    bool HasSubscribers() const {
        auto snap = list_.load();
        return snap && !snap->empty();
    }
    size_t SubscriberCount() const {
        auto snap = list_.load();
        return snap ? snap->size() : 0;
    }
    void Clear() { list_.store(nullptr); }

    /// Calls every subscriber of the moment of the call, in subscription order.
    void Raise(Args... args) const {
        auto snap = list_.load();
        if (!snap) return;
        for (const Handler& h : *snap)
            if (h.alive()) h(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    template <typename F>
    void Update(F&& change) {
        auto current = list_.load();
        for (;;) {
            auto next = std::make_shared<List>(current ? *current : List{});
            change(*next);
            std::shared_ptr<const List> desired = std::move(next);
            if (list_.compare_exchange_weak(current, desired)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> list_;
};

}  // namespace eng
