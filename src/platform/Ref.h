#pragma once
// Weak references to scene objects and components: a reference whose target was destroyed
// reads as none, so game code can test `if (ref)` the way it tests for a missing object.
#include <cassert>
#include <memory>
#include <type_traits>

#include "platform/Object.h"

namespace eng {

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(Object* o) { Reset(o); }
    Object* raw() const { return (object_ && life_ && life_->alive) ? object_ : nullptr; }
    void Reset(Object* o = nullptr) {
        object_ = o;
        life_ = o ? o->lifeToken() : nullptr;
    }
    /// True when it was set to something that no longer exists.
    bool dangling() const { return object_ && (!life_ || !life_->alive); }

protected:
    Object* object_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

template <typename T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : RefBase(static_cast<Object*>(p)) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : RefBase(static_cast<Object*>(static_cast<T*>(o.get()))) {}

    T* get() const { return static_cast<T*>(raw()); }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferencing a reference to a missing object");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return raw() != nullptr; }
    operator T*() const { return get(); }
    Ref& operator=(T* p) {
        Reset(static_cast<Object*>(p));
        return *this;
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
};

}  // namespace eng
