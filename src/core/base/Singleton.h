#pragma once
// Single-instance component base. `Instance()` finds the one component of T in the loaded
// scenes, or makes one; on creation a second copy removes itself, and a copy whose
// `_dontDestroyOnLoad` is set becomes a root that survives scene loads.
#include <mutex>
#include <string>

#include "platform/Debug.h"
#include "platform/World.h"

/// A type whose one instance belongs to its scene declares
/// `static constexpr bool kLivesWithScene = true;`. One that `Instance()` has to make is then
/// left to go with the scene, like the scene's own copy would.
template <typename T>
concept LivesWithScene = requires { requires T::kLivesWithScene; };

template <typename T>
class Singleton : public eng::Component {
public:
    bool _dontDestroyOnLoad = false;

    static T* Instance();

    void Visit(eng::FieldVisitor& v) override {
        eng::Component::Visit(v);
        v("_dontDestroyOnLoad", _dontDestroyOnLoad);
    }
    void Awake() override { SingletonAwake(); }

protected:
    /// The base's creation step; false when this copy removed itself.
    bool SingletonAwake();

private:
    static inline eng::Ref<T> _instance;
    static std::recursive_mutex& _lock() {
        // Made once per concrete type, on first use.
        static std::recursive_mutex m;
        return m;
    }
};

template <typename T>
T* Singleton<T>::Instance() {
    std::lock_guard guard(_lock());
    if (!_instance) {
        auto found = eng::FindObjectsOfType<T>();
        _instance = found.empty() ? nullptr : found[0];
        if (found.size() > 1) {
            eng::Debug::LogError(
                "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the "
                "scene might fix it.");
            return _instance.get();
        }
        if (!_instance) {
            std::string typeName = eng::DemangledName(typeid(T));
            eng::GameObject* go = eng::GameObject::Create("(singleton) " + typeName);
            if constexpr (LivesWithScene<T>) {
                _instance = go->AddComponent<T>();
                eng::Debug::Log("[Singleton] An instance of " + typeName + " is needed in the scene, so '" + go->name() +
                                "' was created; it goes with the scene.");
            } else {
                // The line below promises survival across scene loads, so keep that promise.
                eng::DontDestroyOnLoad(go);
                _instance = go->AddComponent<T>();
                eng::Debug::Log("[Singleton] An instance of " + typeName + " is needed in the scene, so '" + go->name() +
                                "' was created with DontDestroyOnLoad.");
            }
        }
    }
    return _instance.get();
}

template <typename T>
bool Singleton<T>::SingletonAwake() {
    if (eng::FindObjectsOfType<T>().size() > 1) {
        eng::DestroyImmediate(gameObject());
        return false;
    }
    if (_dontDestroyOnLoad) {
        transform()->SetParent(nullptr, true);
        eng::DontDestroyOnLoad(gameObject());
    }
    return true;
}
