#pragma once
// A scene object: name, tag, layer, activity and an ordered list of components, the first of
// which is always its Transform (or a subclass such as the interface's RectTransform).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "platform/Ref.h"

namespace eng {

class Component;
class Transform;
class World;
struct ComponentType;

class GameObject : public Object {
public:
    /// Creates a root object in the current world's active scene, active, with a Transform.
    static GameObject* Create(std::string_view name = "GameObject");

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string_view n) { name_ = n; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string_view t) { tag_ = t; }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l);

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active (and not a template held as an asset).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    /// Sets the own activity flag of an object still being built (no callbacks).
    void SetActiveSelfWhileLoading(bool a) { activeSelf_ = a; }

    Transform* transform() const { return transform_; }
    World& world() const { return *world_; }
    /// True for template objects held as assets (never active, never found by searches).
    bool isAsset() const { return isAsset_; }
    bool keptAcrossScenes() const { return dontDestroyOnLoad_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* AddComponent(const ComponentType& type);
    template <typename T>
    T* AddComponent();
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    /// The parent's object, or null for a root.
    GameObject* parentObject() const;
    /// Path of names from the root, for messages ("Ship/Slingshot/LeftTip").
    std::string path() const;

private:
    friend class World;
    friend class Component;
    friend class Transform;
    friend class Rigidbody2D;  // finds its colliders without building a list
    GameObject(World& w, std::string_view name, const ComponentType& transformType);
    void AttachComponent(std::unique_ptr<Component> c);
    void CollectInChildren(bool includeInactive, std::vector<Component*>& out, bool firstOnly,
                           bool (*is)(Component*)) const;

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isAsset_ = false;
    bool loading_ = false;  // being built by a loader: no callbacks yet
    bool dontDestroyOnLoad_ = false;
    bool destroyQueued_ = false;
    size_t worldIndex_ = 0;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng

#include "platform/Component.h"
#include "platform/Transform.h"

namespace eng {

template <typename T>
T* GameObject::AddComponent() {
    return static_cast<T*>(AddComponent(ComponentType::Of<T>()));
}

template <typename T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->destroyed())
            if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyed())
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<Component*> out;
    CollectInChildren(includeInactive, out, true,
                      [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
    return out.empty() ? nullptr : static_cast<T*>(out[0]);
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Component*> found;
    CollectInChildren(includeInactive, found, false,
                      [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
    std::vector<T*> out;
    for (Component* c : found) out.push_back(dynamic_cast<T*>(c));
    return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parentObject())
        if (auto* p = g->GetComponent<T>()) return p;
    return nullptr;
}

namespace detail {
template <typename T>
Object* ResolveRef(GameObject* go) {
    if (!go) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return go;
    else return go->GetComponent<T>();
}
template <typename T>
GameObject* OwnerOf(Object* o) {
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return static_cast<GameObject*>(o);
    else return static_cast<Component*>(static_cast<T*>(o))->gameObject();
}
template <typename T>
const char* RefTypeName() {
    if constexpr (std::is_same_v<T, GameObject>) return "GameObject";
    else return ComponentType::Of<T>().name.c_str();
}
}  // namespace detail

}  // namespace eng
