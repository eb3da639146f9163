/*
 * Builds a game object around its transform and answers questions about the tree those transforms
 * form. The constructor attaches the transform before anything else, while later components and
 * activity changes are passed to the world. Parents and children are not stored here: path lookups
 * and component searches reach them through the transform.
 */
#include "platform/GameObject.h"

#include "platform/Debug.h"
#include "platform/World.h"

namespace eng {

GameObject* GameObject::Create(std::string_view name) { return World::Current().CreateGameObject(name); }

GameObject::GameObject(World& w, std::string_view name, const ComponentType& transformType)
    : world_(&w), name_(name) {
    auto t = transformType.create();
    // The raw pointer is taken before the move below, which leaves t null while the transform
    // lives on in components_.
    transform_ = static_cast<Transform*>(t.get());
    t->type_ = &transformType;
    AttachComponent(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int l) { layer_ = l; }

void GameObject::SetActive(bool active) { world_->SetActive(this, active); }

Component* GameObject::AddComponent(const ComponentType& type) {
    if (!type.create) {
        Debug::LogError(Format("Cannot add {0} to '{1}': it is an abstract type", type.name, path()));
        return nullptr;
    }
    auto c = type.create();
    c->type_ = &type;
    Component* raw = c.get();
    world_->AdoptComponent(this, std::move(c));
    return raw;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    components_.push_back(std::move(c));
}

GameObject* GameObject::parentObject() const {
    Transform* p = transform_ ? transform_->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

std::string GameObject::path() const {
    std::string out = name_;
    for (GameObject* p = parentObject(); p; p = p->parentObject()) out = p->name_ + "/" + out;
    return out;
}

void GameObject::CollectInChildren(bool includeInactive, std::vector<Component*>& out, bool firstOnly,
                                   bool (*is)(Component*)) const {
    // Stopping here skips the whole subtree, not just this object's own components.
    if (destroyed() || (!includeInactive && !activeInHierarchy())) return;
    for (auto& c : components_)
        if (!c->destroyed() && is(c.get())) {
            out.push_back(c.get());
            if (firstOnly) return;
        }
    for (Transform* child : transform_->children()) {
        // Depth first: a child's entire subtree is collected before its next sibling, so results
        // follow hierarchy order.
        child->gameObject()->CollectInChildren(includeInactive, out, firstOnly, is);
        if (firstOnly && !out.empty()) return;
    }
}

}  // namespace eng
