#pragma once
// Behaviour attached to a scene object. The engine calls, in a mainstream component engine's
// order: Awake once when the object is first active, OnEnable / OnDisable on every change of
// effective activity or of `enabled`, Start once before the first Update, Update and LateUpdate
// each frame, OnDestroy when the object or component goes away (after OnDisable).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ComponentType.h"
#include "platform/Coroutine.h"
#include "platform/FieldVisitor.h"
#include "platform/Object.h"

namespace eng {

class GameObject;
class Transform;
class World;
class Collider2D;
struct Collision2D;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const ComponentType& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    /// Enabled and on an object that is active in the hierarchy (OnEnable has run).
    bool isActiveAndEnabled() const { return live_; }

    template <typename T>
    T* GetComponent() const;

    /// Fields a scene or template may set; the base lists `enabled`.
    virtual void Visit(FieldVisitor& v);

    /// Called once when the scene that holds the component has been built, before anything
    /// wakes, whether the object starts active or not: the place to refuse missing fields with
    /// LoadFailed (RequireRefs.h). Objects that wake later would otherwise be checked only when
    /// play reaches them.
    virtual void Validate() {}

    // Lifecycle, called by the engine only.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics and pointer messages, delivered to every component of the collider's object.
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D*) {}
    virtual void OnTriggerStay2D(Collider2D*) {}
    virtual void OnTriggerExit2D(Collider2D*) {}
    virtual void OnMouseDown() {}
    virtual void OnMouseUp() {}

    // Timed sequences. The first step runs inside the call; the routine stops when this
    // object is deactivated or destroyed (disabling only the component does not stop it).
    Coroutine StartCoroutine(Routine routine, std::string_view name = {});
    /// Starts the routine registered under `name` for this component's type.
    Coroutine StartCoroutine(std::string_view name);
    void StopCoroutine(const Coroutine& c);
    void StopCoroutine(std::string_view name);
    void StopAllCoroutines();
    int RunningCoroutineCount() const;

    /// Calls the operation registered under `method` after `delaySeconds` of game time.
    /// Like the mainstream engine, a pending call survives deactivation but not destruction.
    void Invoke(std::string_view method, float delaySeconds);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;

private:
    friend class GameObject;
    friend class World;
    friend class CoroutineScheduler;

    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyQueued_ = false;
    int updateSlot_ = -1, lateSlot_ = -1, fixedSlot_ = -1;
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace eng

#include "platform/GameObject.h"

namespace eng {
template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
}  // namespace eng

namespace eng {

template <typename T>
ComponentType& ComponentType::Of() {
    static ComponentType* cached = nullptr;
    if (cached) return *cached;
    if (ComponentType* t = ByIndex(std::type_index(typeid(T)))) return *(cached = t);
    ComponentType& t = Create(DemangledName(typeid(T)), std::type_index(typeid(T)));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        t.create = [] { return std::unique_ptr<Component>(new T()); };
    t.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    t.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    t.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    cached = &t;
    return t;
}

/// Registers a component type under its scene name, with the operations that content may call.
///   RegisterComponent<Door>("Door").Base<Prop>()
///       .Method("OnOpened", &Door::OnOpened);
template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& t) : type_(t) {}
    template <typename B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        type_.base = &ComponentType::Of<B>();
        return *this;
    }
    TypeBuilder& Method(const std::string& name, void (T::*fn)()) {
        type_.methods[name] = {0, [fn](Component& c, const CallArg&) { (static_cast<T&>(c).*fn)(); }};
        return *this;
    }
    TypeBuilder& Method(const std::string& name, void (T::*fn)(bool)) {
        type_.methods[name] = {1, [fn](Component& c, const CallArg& a) { (static_cast<T&>(c).*fn)(std::get<bool>(a)); }};
        return *this;
    }
    TypeBuilder& Method(const std::string& name, void (T::*fn)(int)) {
        type_.methods[name] = {2, [fn](Component& c, const CallArg& a) { (static_cast<T&>(c).*fn)(std::get<int>(a)); }};
        return *this;
    }
    TypeBuilder& Method(const std::string& name, void (T::*fn)(float)) {
        type_.methods[name] = {3, [fn](Component& c, const CallArg& a) { (static_cast<T&>(c).*fn)(std::get<float>(a)); }};
        return *this;
    }
    TypeBuilder& Method(const std::string& name, void (T::*fn)(std::string)) {
        type_.methods[name] = {4, [fn](Component& c, const CallArg& a) {
                                   (static_cast<T&>(c).*fn)(std::get<std::string>(a)); }};
        return *this;
    }
    TypeBuilder& RoutineNamed(const std::string& name, Routine (T::*fn)()) {
        type_.routines[name] = [fn](Component& c) { return (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    ComponentType& type() { return type_; }

private:
    ComponentType& type_;
};

template <typename T>
TypeBuilder<T> RegisterComponent(const std::string& name) {
    ComponentType& t = ComponentType::Of<T>();
    ComponentType::Rename(t, name);
    return TypeBuilder<T>(t);
}

}  // namespace eng
