/*
 * Owns a tree of game objects and drives their components through creation, activation, frames and
 * destruction. Objects are built in a loading state without callbacks, FinishLoading then wakes
 * them, and Reconcile turns later changes of activity into Awake, OnEnable and OnDisable. Frame
 * runs posted work, pending Starts, fixed steps, updates, coroutines and hooks in a set order, and
 * ends with queued destruction and a scene switch. Dead objects and components move to graveyards
 * and are freed at the end of the frame, so raw pointers held by running passes stay readable
 * until then.
 */
#include "platform/World.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <iterator>

#include "platform/Debug.h"
#include "platform/LoadError.h"
#include "platform/KeyValueStore.h"
#include "platform/ProjectSettings.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"

namespace eng {

World* World::current_ = nullptr;

// Worlds nest: the new one becomes current and remembers the one before it, which the destructor
// puts back.
World::World()
    : scheduler_(std::make_unique<CoroutineScheduler>()),
      scenes_(std::make_unique<SceneManager>(*this)),
      settings_(std::make_unique<ProjectSettings>()),
      random_(std::make_unique<Random>(0)) {
    previous_ = current_;
    current_ = this;
    // Until the first Frame sets it again, posts from the constructing thread count as the frame's
    // own work.
    frameThread_ = std::this_thread::get_id();
    updateList_.reserve(1024);
    lateList_.reserve(256);
    pendingStart_.reserve(256);
}

// The order matters: callbacks run while the scheduler and services still exist, then the memory
// of objects goes, then the services, and assets are unloaded last, when those holders are gone.
World::~World() {
    // Tear down as a scene change does, so components see OnDisable/OnDestroy.
    for (GameObject* r : Roots()) DestroyImmediate(r);
    // Copied first, because DestroyImmediate erases the root's entry from templates_ and would
    // break a loop over the map itself.
    std::vector<GameObject*> templates;
    for (auto& [path, root] : templates_) templates.push_back(root);
    for (GameObject* root : templates)
        if (!root->destroyed()) DestroyImmediate(root);
    templates_.clear();
    scheduler_.reset();
    graveyard_.clear();
    componentGraveyard_.clear();
    objects_.clear();
    // Services go last, newest first: the objects that used them are gone.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
    Resources::UnloadUnusedAssets();
    // A world destroyed while another is current leaves current_ alone.
    if (current_ == this) current_ = previous_;
}

World& World::Current() {
    assert(current_ && "no world exists");
    return *current_;
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject* World::CreateLoadingObject(std::string_view name, const ComponentType* transformType, bool asAsset) {
    // While loading_ is set, ComputeActive answers false, so components can be attached and filled
    // in without Awake running. The caller must end this with FinishLoading, except for copies or
    // templates meant to stay dormant.
    const ComponentType& tt = transformType ? *transformType : ComponentType::Of<Transform>();
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, name, tt));
    go->loading_ = true;
    go->isAsset_ = asAsset;
    // The object's own index in objects_, which lets DestroyImmediate remove it without a search.
    // Whatever moves an object within the vector must update it.
    go->worldIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    return objects_.back().get();
}

GameObject* World::CreateGameObject(std::string_view name, const ComponentType* transformType) {
    GameObject* go = CreateLoadingObject(name, transformType, false);
    FinishLoading({go});
    return go;
}

// On a finished, active object Awake and OnEnable run before this returns, while Start waits in
// pendingStart_. On a loading object nothing runs until FinishLoading. A null type leaves the
// component's own type as it is.
void World::AdoptComponent(GameObject* go, std::unique_ptr<Component> c, const ComponentType* type) {
    Component* raw = c.get();
    if (type) raw->type_ = type;
    go->AttachComponent(std::move(c));
    if (!go->loading_ && go->activeInHierarchy_) Reconcile(raw);
}

// Reads the parent's cached flag rather than walking up, so a parent has to be settled before its
// children.
bool World::ComputeActive(const GameObject* go) {
    if (go->isAsset_ || go->loading_ || go->destroyed() || !go->activeSelf_) return false;
    GameObject* p = go->parentObject();
    return p ? p->activeInHierarchy_ : true;
}

// Parents come out before their children. Callers rely on it: forward order suits activation,
// reverse order teardown.
void World::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transform()->children()) CollectSubtree(c->gameObject(), out);
}

// Under an inactive parent only activeSelf_ changes. The computed activity stays false, so no
// callback runs until the parent is activated.
void World::SetActive(GameObject* go, bool active) {
    if (go->destroyed() || go->activeSelf_ == active) return;
    go->activeSelf_ = active;
    UpdateActivity(go);
}

void World::UpdateActivity(GameObject* root) {
    // First settle every flag of the subtree, then call out: a callback sees a consistent tree,
    // and whatever it changes is re-checked per component before each call.
    if (activityDepth_ == activityLists_.size()) activityLists_.push_back(std::make_unique<ActivityLists>());
    // A callback may call SetActive and re-enter here, so each nesting depth has its own lists,
    // reused between calls. They sit behind unique_ptr, so this reference survives activityLists_
    // growing in a nested call.
    ActivityLists& lists = *activityLists_[activityDepth_++];
    // Lowers the depth on every way out, also when a callback throws.
    struct Leave {
        size_t& depth;
        ~Leave() { --depth; }
    } leave{activityDepth_};
    std::vector<GameObject*>&subtree = lists.subtree, &activated = lists.activated, &deactivated = lists.deactivated;
    subtree.clear();
    activated.clear();
    deactivated.clear();
    CollectSubtree(root, subtree);
    for (GameObject* go : subtree) {
        bool now = ComputeActive(go);
        if (now == go->activeInHierarchy_) continue;
        go->activeInHierarchy_ = now;
        (now ? activated : deactivated).push_back(go);
    }
    for (auto it = deactivated.rbegin(); it != deactivated.rend(); ++it) {
        GameObject* go = *it;
        // Walked by index, since a callback may add a component and reallocate the vector.
        for (size_t i = 0; i < go->components_.size(); ++i) Reconcile(go->components_[i].get());
        // An OnDisable may have switched the object on again; its coroutines are then left
        // running.
        if (!go->activeInHierarchy_) StopRoutines(go);
    }
    for (GameObject* go : activated) {
        for (size_t i = 0; i < go->components_.size(); ++i) {
            // An earlier callback may have switched this object off or destroyed it, and the rest
            // of its components must not wake.
            if (!go->activeInHierarchy_ || go->destroyed()) break;
            Reconcile(go->components_[i].get());
        }
    }
}

// Takes objects out of the loading state and wakes them. Flags are settled over all the trees
// before the first callback, so an Awake that looks at a sibling or child finds its final
// activity.
void World::FinishLoading(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> all;
    for (GameObject* r : roots) CollectSubtree(r, all);
    for (GameObject* go : all) go->loading_ = false;
    std::vector<GameObject*> activated;
    for (GameObject* go : all) {
        // Assets compute as inactive, so a template passed through here gets no Awake.
        bool now = ComputeActive(go);
        if (now && !go->activeInHierarchy_) activated.push_back(go);
        go->activeInHierarchy_ = now;
    }
    for (GameObject* go : all) go->transform()->MarkDirty();
    for (GameObject* go : activated) {
        for (size_t i = 0; i < go->components_.size(); ++i) {
            if (!go->activeInHierarchy_ || go->destroyed()) break;
            Reconcile(go->components_[i].get());
        }
    }
}

// Brings one component in line with its flags: Awake once in its life, then OnEnable or OnDisable
// if live_ differs from what is wanted. Calling it with nothing changed does nothing, so callers
// may invoke it freely after touching a flag.
void World::Reconcile(Component* c) {
    GameObject* go = c->gameObject_;
    if (c->destroyed() || !go) return;
    if (go->activeInHierarchy_ && !c->awoken_) {
        // Set before the call, so an Awake that leads back here does not run a second time.
        c->awoken_ = true;
        c->Awake();
        // Awake may have destroyed the component or switched its object off; OnEnable must not
        // follow then.
        if (c->destroyed() || !go->activeInHierarchy_) return;
    }
    bool desired = c->enabled_ && go->activeInHierarchy_ && c->awoken_ && !go->destroyed();
    if (desired && !c->live_) {
        c->live_ = true;
        Register(c);
        // Start happens once, so enabling a component again later does not queue it. startQueued_
        // keeps one that is switched off and on before its Start from entering the list twice.
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            pendingStart_.push_back(c);
        }
        c->OnEnable();
    } else if (!desired && c->live_) {
        c->live_ = false;
        Unregister(c);
        c->OnDisable();
    }
}

// The slot fields hold the component's index in each list, or -1 when it is not in it. Types
// without a given callback stay out of that list and cost nothing per frame.
void World::Register(Component* c) {
    const ComponentType& t = *c->type_;
    if (t.hasUpdate && c->updateSlot_ < 0) {
        c->updateSlot_ = int(updateList_.size());
        updateList_.push_back(c);
    }
    if (t.hasLateUpdate && c->lateSlot_ < 0) {
        c->lateSlot_ = int(lateList_.size());
        lateList_.push_back(c);
    }
    if (t.hasFixedUpdate && c->fixedSlot_ < 0) {
        c->fixedSlot_ = int(fixedList_.size());
        fixedList_.push_back(c);
    }
}

// Leaves a null in the list instead of erasing, because RunList may be walking it and the other
// components' slots must stay valid. The dirty flag tells RunList to close the gaps after its
// pass.
void World::Unregister(Component* c) {
    if (c->updateSlot_ >= 0) {
        updateList_[size_t(c->updateSlot_)] = nullptr;
        c->updateSlot_ = -1;
        updateDirty_ = true;
    }
    if (c->lateSlot_ >= 0) {
        lateList_[size_t(c->lateSlot_)] = nullptr;
        c->lateSlot_ = -1;
        lateDirty_ = true;
    }
    if (c->fixedSlot_ >= 0) {
        fixedList_[size_t(c->fixedSlot_)] = nullptr;
        c->fixedSlot_ = -1;
        fixedDirty_ = true;
    }
}

void World::StopRoutines(GameObject* go) {
    for (auto& c : go->components_) c->StopAllCoroutines();
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // The mark goes on the topmost ancestor, since a scene change decides root by root.
    GameObject* root = go;
    while (GameObject* p = root->parentObject()) root = p;
    root->dontDestroyOnLoad_ = true;
}

// Takes effect near the end of the frame, so the target stays usable until then. With the scaled
// clock at 10 and a delay of 2.5, it goes in the first frame whose time reaches 12.5. A zero or
// negative delay queues it at once; queueing a target twice is harmless, as DestroyImmediate
// ignores a destroyed one.
void World::Destroy(Object* target, float delay) {
    if (!target || target->destroyed()) return;
    if (delay > 0) {
        delayedDestroy_.push_back({RefBase(target), clock_.time + double(delay)});
        return;
    }
    destroyQueue_.emplace_back(target);
}

// Works in separate passes over the subtree: disable, stop coroutines and invokes, then OnDestroy.
// By the time the first OnDestroy runs, the components have had their OnDisable.
void World::DestroyImmediate(Object* target) {
    if (!target || target->destroyed()) return;
    if (auto* c = dynamic_cast<Component*>(target)) {
        // Other code reaches through transform_ without a check, so an object keeps its Transform
        // for as long as it lives.
        if (c == c->gameObject_->transform_) {
            Debug::LogError(Format("Cannot remove the Transform of '{0}'; destroy the object instead",
                                   c->gameObject_->path()));
            return;
        }
        DestroyComponentNow(c);
        return;
    }
    auto* root = static_cast<GameObject*>(target);
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    // Children first, as they entered after their parents.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* go = *it;
        // With the flag cleared, Reconcile can only take the disable branch; a component that has
        // not yet woken gets no Awake on its way out.
        go->activeInHierarchy_ = false;
        for (auto& c : go->components_) Reconcile(c.get());
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* go = *it;
        for (auto& c : go->components_) {
            c->StopAllCoroutines();
            c->CancelInvoke();
        }
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* go = *it;
        for (auto& c : go->components_) {
            if (c->destroyed()) continue;
            // A component that never woke, for example on an object that was inactive all along,
            // gets no OnDestroy.
            if (c->awoken_) c->OnDestroy();
            c->MarkDestroyed();
            if (c->startQueued_) std::erase(pendingStart_, c.get());
        }
        go->MarkDestroyed();
    }
    // Only the root is unlinked from outside; links within the subtree die with it.
    root->transform_->DetachFromParent();
    for (auto it = templates_.begin(); it != templates_.end(); ++it)
        if (it->second == root) { templates_.erase(it); break; }
    for (GameObject* go : subtree) {
        size_t i = go->worldIndex_;
        assert(i < objects_.size() && objects_[i].get() == go);
        graveyard_.push_back(std::move(objects_[i]));
        // Removal fills the gap with the last object. With five objects and i = 1, the one at
        // index 4 moves to 1, its worldIndex_ becomes 1 and the size drops to 4. The order of
        // objects_ is therefore not creation order.
        if (i + 1 != objects_.size()) {
            objects_[i] = std::move(objects_.back());
            objects_[i]->worldIndex_ = i;
        }
        objects_.pop_back();
    }
}

// The single-component form of DestroyImmediate: same callback order, but the object lives on.
// Later components move down one index in components_.
void World::DestroyComponentNow(Component* c) {
    if (c->live_) {
        c->live_ = false;
        Unregister(c);
        c->OnDisable();
    }
    c->StopAllCoroutines();
    c->CancelInvoke();
    if (c->awoken_) c->OnDestroy();
    c->MarkDestroyed();
    if (c->startQueued_) std::erase(pendingStart_, c);
    auto& list = c->gameObject_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            componentGraveyard_.push_back(std::move(*it));
            list.erase(it);
            break;
        }
}

void World::ProcessDestroyQueue() {
    if (!delayedDestroy_.empty()) {
        for (auto& d : delayedDestroy_)
            if (d.at <= clock_.time && d.target.raw()) destroyQueue_.push_back(d.target);
        // The same time test as above, so an entry that was just queued leaves this list and is
        // not queued again next frame.
        std::erase_if(delayedDestroy_, [&](const DelayedDestroy& d) { return d.at <= clock_.time || !d.target.raw(); });
    }
    // Destruction callbacks may queue more; bounded so a component that keeps queueing cannot hang us.
    // The two lists trade places each round, so both keep their room.
    for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
        // Callbacks append to destroyQueue_ while destroyBatch_ is walked, so the loop's vector
        // does not change under it. What remains after 16 rounds stays queued for the next frame.
        destroyBatch_.swap(destroyQueue_);
        for (auto& r : destroyBatch_)
            if (Object* o = r.raw()) DestroyImmediate(o);
        destroyBatch_.clear();
    }
}

void World::FreeGraveyard() {
    graveyard_.clear();
    componentGraveyard_.clear();
}

// A plain name matches an active object at any depth. A path such as "UI/Panel/Title" needs an
// active root named "UI", and "Panel/Title" is then looked up below it. If that fails, the search
// goes on to the next root of the same name.
GameObject* World::Find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    for (auto& o : objects_) {
        if (o->isAsset() || o->destroyed() || !o->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) {
            if (o->name() == nameOrPath) return o.get();
        } else if (!o->parentObject() && o->name() == first) {
            Transform* t = o->transform()->Find(nameOrPath.substr(slash + 1));
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
    }
    return nullptr;
}

std::vector<GameObject*> World::Roots() const {
    // A separate list, so callers can destroy roots while walking it.
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->isAsset() && !o->destroyed() && !o->parentObject()) out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------------------------------------
// Copies

GameObject* World::CloneTree(GameObject* src, std::unordered_map<const GameObject*, GameObject*>& remap,
                             std::vector<GameObject*>& created) {
    // Builds only the structure: objects, components with default values, and links. Field values
    // wait for CloneLoading, because a reference may point to an object that is not copied yet.
    GameObject* dst = CreateLoadingObject(src->name(), &src->transform()->type(), false);
    dst->tag_ = src->tag_;
    dst->layer_ = src->layer_;
    dst->activeSelf_ = src->activeSelf_;
    remap[src] = dst;
    created.push_back(dst);
    // Starts at 1 because the transform, at index 0, came with the new object. Components keep the
    // source's order, which CopyValue needs to find a counterpart by index.
    for (size_t i = 1; i < src->components_.size(); ++i) {
        const ComponentType& t = src->components_[i]->type();
        auto c = t.create();
        c->type_ = &t;
        dst->AttachComponent(std::move(c));
    }
    for (Transform* child : src->transform()->children()) {
        if (child->gameObject()->destroyed()) continue;
        GameObject* cc = CloneTree(child->gameObject(), remap, created);
        cc->transform_->parent_ = dst->transform_;
        dst->transform_->children_.push_back(cc->transform_);
    }
    return dst;
}

namespace {
void CopyValue(const FieldRef& from, const FieldRef& to, const std::unordered_map<const GameObject*, GameObject*>& remap);

// Fields are paired by position, which works because one visitor lists both sides in the same
// order.
void CopyStruct(void* fromObj, void* toObj, const StructOps* ops,
                const std::unordered_map<const GameObject*, GameObject*>& remap) {
    FieldList a, b;
    ops->visit(fromObj, a);
    ops->visit(toObj, b);
    for (size_t i = 0; i < a.fields.size() && i < b.fields.size(); ++i)
        CopyValue(a.fields[i].second, b.fields[i].second, remap);
}

void CopyValue(const FieldRef& from, const FieldRef& to, const std::unordered_map<const GameObject*, GameObject*>& remap) {
    switch (from.kind) {
        case FieldKind::Bool: *static_cast<bool*>(to.ptr) = *static_cast<bool*>(from.ptr); break;
        case FieldKind::Int: *static_cast<int*>(to.ptr) = *static_cast<int*>(from.ptr); break;
        case FieldKind::Float: *static_cast<float*>(to.ptr) = *static_cast<float*>(from.ptr); break;
        case FieldKind::String: *static_cast<std::string*>(to.ptr) = *static_cast<std::string*>(from.ptr); break;
        case FieldKind::Enum: to.SetEnum(from.GetEnum()); break;
        case FieldKind::Vec2: *static_cast<Vec2*>(to.ptr) = *static_cast<Vec2*>(from.ptr); break;
        case FieldKind::Vec3: *static_cast<Vec3*>(to.ptr) = *static_cast<Vec3*>(from.ptr); break;
        case FieldKind::Color: *static_cast<Color*>(to.ptr) = *static_cast<Color*>(from.ptr); break;
        case FieldKind::Rect: *static_cast<Rect*>(to.ptr) = *static_cast<Rect*>(from.ptr); break;
        // A reference into the copied tree is turned to the copy, so a cloned object refers to its
        // own parts and not to the original's.
        case FieldKind::Ref: {
            auto* src = static_cast<RefBase*>(from.ptr);
            auto* dst = static_cast<RefBase*>(to.ptr);
            Object* target = src->raw();
            GameObject* owner = target ? from.refInfo()->ownerOf(target) : nullptr;
            auto it = owner ? remap.find(owner) : remap.end();
            if (it == remap.end()) {
                dst->Reset(target);  // points outside the copy: shared with the original
            } else if (target == owner) {
                dst->Reset(it->second);
            } else {
                // A component is matched by its index on the owner: a reference to the original's
                // components[2] becomes one to the copy's components[2], or null if the copy has
                // none there.
                const auto& comps = owner->components();
                size_t index = 0;
                while (index < comps.size() && comps[index].get() != target) ++index;
                dst->Reset(index < it->second->components().size() ? it->second->components()[index].get() : nullptr);
            }
            break;
        }
        case FieldKind::Asset: *static_cast<AssetBase*>(to.ptr) = *static_cast<AssetBase*>(from.ptr); break;
        case FieldKind::Vector: {
            const VectorOps* ops = from.vectorOps();
            size_t n = ops->size(from.ptr);
            // Sized before the element pointers are taken, since resizing could move the elements.
            // Entries the new component's defaults had put there are overwritten or cut off.
            ops->resize(to.ptr, n);
            for (size_t i = 0; i < n; ++i) CopyValue(ops->element(from.ptr, i), ops->element(to.ptr, i), remap);
            break;
        }
        case FieldKind::Struct: CopyStruct(from.ptr, to.ptr, from.structOps(), remap); break;
    }
}
}  // namespace

void World::CopyFields(Component& from, Component& to,
                       const std::unordered_map<const GameObject*, GameObject*>& remap) {
    FieldList a, b;
    from.Visit(a);
    to.Visit(b);
    for (size_t i = 0; i < a.fields.size() && i < b.fields.size(); ++i)
        CopyValue(a.fields[i].second, b.fields[i].second, remap);
}

// The result is still loading: the caller may parent and place it before FinishLoading. Fields are
// copied after the whole tree exists, so the order in which remap is walked does not matter.
GameObject* World::CloneLoading(GameObject* original, bool asAsset) {
    std::unordered_map<const GameObject*, GameObject*> remap;
    std::vector<GameObject*> created;
    GameObject* copy = CloneTree(original, remap, created);
    for (auto& [src, dst] : remap)
        for (size_t i = 0; i < src->components().size() && i < dst->components().size(); ++i)
            CopyFields(*src->components()[i], *dst->components()[i], remap);
    for (GameObject* go : created) go->isAsset_ = asAsset;
    return copy;
}

// Which component field holds `holder`, found through the visitors: only on the error path.
std::string World::DescribeTemplateHolder(const RefBase* holder) const {
    // Compares addresses, so it recognises a reference only where it is stored. One held in a
    // local variable matches no field and gives an empty string.
    for (auto& o : objects_) {
        if (o->destroyed()) continue;
        for (auto& c : o->components()) {
            FieldList fields;
            c->Visit(fields);
            for (auto& [name, ref] : fields.fields) {
                std::string field(name);
                bool found = ref.kind == FieldKind::Ref && ref.ptr == holder;
                if (ref.kind == FieldKind::Vector)
                    for (size_t i = 0, n = ref.vectorOps()->size(ref.ptr); i < n && !found; ++i)
                        if (ref.vectorOps()->element(ref.ptr, i).ptr == holder) {
                            found = true;
                            field += "[" + std::to_string(i) + "]";
                        }
                if (found)
                    return "field '" + field + "' of " + c->type().name + " on '" + o->path() + "' " +
                           (holder->dangling() ? "refers to an object that was destroyed" : "is not set");
            }
        }
    }
    return {};
}

// A copy linked under `parent` (keeping its local placement), still loading, or null.
GameObject* World::CopyUnder(GameObject* original, Transform* parent, const RefBase* holder) {
    if (!original || original->destroyed()) {
        std::string where = holder ? DescribeTemplateHolder(holder) : std::string();
        if (where.empty() && original) where = "'" + original->path() + "' was destroyed";
        Debug::LogError("Instantiate: the template to copy is missing" + (where.empty() ? "" : ": " + where));
        return nullptr;
    }
    GameObject* copy = CloneLoading(original, false);
    if (parent) copy->transform_->SetParentWhileLoading(parent);
    return copy;
}

GameObject* World::Instantiate(GameObject* original, Transform* parent) {
    GameObject* copy = CopyUnder(original, parent);
    if (copy) FinishLoading({copy});
    return copy;
}

GameObject* World::Instantiate(GameObject* original, Vec3 position, float rotation, Transform* parent) {
    return PlaceCopy(CopyUnder(original, parent), position, rotation);
}

// Taken by reference and passed on by address, so that an error can name the field holding it.
GameObject* World::Instantiate(const Ref<GameObject>& original, Transform* parent) {
    GameObject* copy = CopyUnder(original.get(), parent, &original);
    if (copy) FinishLoading({copy});
    return copy;
}

GameObject* World::Instantiate(const Ref<GameObject>& original, Vec3 position, float rotation, Transform* parent) {
    return PlaceCopy(CopyUnder(original.get(), parent, &original), position, rotation);
}

// Placement comes before FinishLoading, so Awake and OnEnable already see the final position and
// rotation.
GameObject* World::PlaceCopy(GameObject* copy, Vec3 position, float rotation) {
    if (!copy) return nullptr;
    copy->transform_->SetPosition(position);
    copy->transform_->SetRotation(rotation);
    FinishLoading({copy});
    return copy;
}

GameObject* World::CachedTemplate(std::string_view path) const {
    auto it = templates_.find(path);
    return (it != templates_.end() && !it->second->destroyed()) ? it->second : nullptr;
}

GameObject* World::LoadTemplate(std::string_view assetPath) {
    // A load error is logged and becomes null; other exceptions pass through to the caller.
    try {
        return scenes_->LoadTemplateFile(std::string(assetPath));
    } catch (const LoadError& e) {
        Debug::LogError(e.what());
        return nullptr;
    }
}

// The map does not own the root, objects_ does. A second root under the same path replaces the
// entry.
void World::AddTemplate(std::string path, GameObject* root) { templates_[std::move(path)] = root; }

void World::DestroyForSceneChange(const std::set<GameObject*>& keep) {
    // Run first, while the old scene's objects still exist.
    RunHooks(FramePhase::SceneUnload);
    for (GameObject* r : Roots())
        if (!r->keptAcrossScenes() && !keep.count(r)) DestroyImmediate(r);
    // Timed destroys still pending are dropped, including those of objects that are kept.
    delayedDestroy_.clear();
}

// ---------------------------------------------------------------------------------------------
// Frame

// A hook may create a service that adds hooks of its own; the list a phase walks never
// changes under it, and the changes join once the walk is over.
int World::AddHook(FramePhase phase, std::function<void()> fn, int order) {
    int id = nextHookId_++;
    addedHooks_.push_back({phase, order, id, std::move(fn)});
    if (!runningHooks_) JoinHookChanges();
    return id;
}

void World::RemoveHook(int id) {
    // During a walk the hook stays in hooks_, but RunHooks looks at this list before each call, so
    // it is not called again.
    removedHooks_.push_back(id);
    if (!runningHooks_) JoinHookChanges();
}

void World::JoinHookChanges() {
    if (addedHooks_.empty() && removedHooks_.empty()) return;
    // Additions join before removals are applied, so a hook added and removed within one walk ends
    // up gone.
    for (Hook& h : addedHooks_) hooks_.push_back(std::move(h));
    addedHooks_.clear();
    for (int id : removedHooks_) std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
    removedHooks_.clear();
    // Stable, so hooks of equal phase and order run in the order they were added.
    std::stable_sort(hooks_.begin(), hooks_.end(), [](const Hook& a, const Hook& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
}

void World::RunHooks(FramePhase phase) {
    // A count, not a flag, because a hook can cause another phase to run inside its own. Only the
    // outermost walk may change hooks_.
    ++runningHooks_;
    for (const Hook& h : hooks_)
        if (h.phase == phase && std::find(removedHooks_.begin(), removedHooks_.end(), h.id) == removedHooks_.end()) h.fn();
    if (--runningHooks_ == 0) JoinHookChanges();
}

// Callable from any thread. The work runs on the frame thread at the start of a later Frame, and
// the source name lets a gate count arrivals by sender.
void World::Post(std::function<void()> work, std::string_view source) {
    {
        std::lock_guard lock(postMutex_);
        if (std::this_thread::get_id() == frameThread_) posted_.push_back(std::move(work));
        else foreign_.push_back({std::string(source), std::move(work)});
    }
    postArrived_.notify_all();
}

// Work from other threads runs after the frame's own: its arrival is the one thing that varies.
void World::TakeForeignWork(std::unique_lock<std::mutex>& lock) {
    if (!postGate_) {
        for (auto& f : foreign_) running_.push_back(std::move(f.work));
        foreign_.clear();
        return;
    }
    auto waiting = [&] {
        std::map<std::string, size_t> n;
        for (auto& f : foreign_) ++n[f.source];
        return n;
    };
    // The gate is told how many items wait per source and answers how many to take. It runs with
    // postMutex_ held, so it must not call Post.
    std::map<std::string, size_t> want = postGate_(waiting());
    // Waiting releases the lock, so other threads can post what is missing. After ten seconds the
    // frame goes on with whatever has arrived.
    postArrived_.wait_for(lock, std::chrono::seconds(10), [&] {
        auto n = waiting();
        for (auto& [source, count] : want)
            if (n[source] < count) return false;
        return true;
    });
    // Sources are taken in name order, and items of one source in order of arrival. If b1, a1, b2,
    // b3 wait and the gate wants one from a and two from b, then a1, b1, b2 run and b3 stays for a
    // later frame.
    for (auto& [source, count] : want) {
        size_t taken = 0;
        for (auto it = foreign_.begin(); it != foreign_.end() && taken < count;) {
            if (it->source != source) {
                ++it;
                continue;
            }
            running_.push_back(std::move(it->work));
            it = foreign_.erase(it);
            ++taken;
        }
    }
}

void World::RunPendingStarts() {
    if (pendingStart_.empty()) return;
    // Start may enable or create more components; those start in the next round.
    for (int round = 0; round < 8 && !pendingStart_.empty(); ++round) {
        std::vector<Component*> batch;
        // Start may queue others, so the batch is walked apart from the growing list. Anything
        // left after the eighth round waits for the next call.
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            c->startQueued_ = false;
            // An earlier Start in this batch may have destroyed this component; its memory lasts
            // until FreeGraveyard, so the flag can still be read.
            if (c->destroyed() || c->started_) continue;
            if (!c->live_) continue;  // started when next enabled
            c->started_ = true;
            c->Start();
        }
    }
}

void World::RunList(std::vector<Component*>& list, void (Component::*fn)(), bool& dirty) {
    // Fixed before the pass: components registered by a callback land beyond n and are not visited
    // this time.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = list[i]) {
            if (!c->started_) continue;  // enabled during this pass: it starts first, next frame
            (c->*fn)();
        }
    if (!dirty) return;
    // Closes the gaps while keeping the order: [A, null, C] becomes [A, C], and C's slot changes
    // from 2 to 1. Without the new slot, Unregister would clear the wrong entry.
    size_t keep = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (Component* c = list[i]) {
            list[keep] = c;
            int slot = int(keep);
            if (&list == &updateList_) c->updateSlot_ = slot;
            else if (&list == &lateList_) c->lateSlot_ = slot;
            else c->fixedSlot_ = slot;
            ++keep;
        }
    list.resize(keep);
    dirty = false;
}

void World::Frame(float unscaledDt) {
    World* outer = current_;
    current_ = this;
    clock_.BeginFrame(unscaledDt);

    {
        std::unique_lock lock(postMutex_);
        frameThread_ = std::this_thread::get_id();
        // running_ is empty here, so the lists trade buffers. Work that posts more work fills
        // posted_ for the next frame and cannot prolong this one.
        running_.swap(posted_);
        TakeForeignWork(lock);
    }
    // Run with the lock released, since the work may call Post itself.
    for (auto& work : running_) work();
    running_.clear();

    RunHooks(FramePhase::FrameStart);
    RunPendingStarts();

    clock_.fixedAccumulator += clock_.deltaTime;
    float frameDelta = clock_.deltaTime;
    int steps = 0;
    // The small tolerance keeps rounding from delaying a step that is due. With a step of 0.02 and
    // a frame of 0.05, two steps run and 0.01 carries over. The second test avoids an endless loop
    // when the step is zero.
    while (clock_.fixedAccumulator + 1e-9 >= clock_.fixedDeltaTime && clock_.fixedDeltaTime > 0) {
        clock_.fixedAccumulator -= clock_.fixedDeltaTime;
        // A frame of 0.5 at a step of 0.02 owes 25 steps: eight run, the ninth clears the
        // remainder.
        if (++steps > 8) {  // far behind (a long stall): drop the rest rather than spiral
            clock_.fixedAccumulator = 0;
            break;
        }
        clock_.inFixedStep = true;
        // FixedUpdate and the step hooks read the fixed step as deltaTime; the frame's own value
        // is put back after each step.
        clock_.deltaTime = clock_.fixedDeltaTime;
        clock_.fixedTime += clock_.fixedDeltaTime;
        RunList(fixedList_, &Component::FixedUpdate, fixedDirty_);
        RunHooks(FramePhase::FixedStep);
        clock_.inFixedStep = false;
        clock_.deltaTime = frameDelta;
    }

    RunHooks(FramePhase::Pointer);
    // Pointer hooks may have created or enabled components; starting them here lets them take part
    // in this frame's Update.
    RunPendingStarts();
    RunList(updateList_, &Component::Update, updateDirty_);
    scheduler_->ResumeFramePhase(clock_.frameCount, clock_.time, clock_.unscaledTime);
    RunHooks(FramePhase::Tweens);
    RunHooks(FramePhase::Animation);
    RunList(lateList_, &Component::LateUpdate, lateDirty_);
    RunHooks(FramePhase::Render);
    scheduler_->ResumeEndOfFrame(clock_.frameCount);
    // Comes after rendering, so an object destroyed during Update is still there for this frame's
    // Render hooks.
    ProcessDestroyQueue();
    scenes_->ApplyPendingSwitch();
    // After the switch, so the old scene's objects are freed too, and before the release below, so
    // their asset references no longer count as use.
    FreeGraveyard();
    scenes_->ReleaseUnusedAfterSwitch();
    current_ = outer ? outer : this;
}

// ---------------------------------------------------------------------------------------------
// Services

KeyValueStore& World::store() {
    // Until SetStore supplies a store, values live in memory. SetStore destroys the previous
    // store, so references returned earlier must not be kept across it.
    if (!store_) store_ = KeyValueStore::InMemory();
    return *store_;
}

void World::SetStore(std::unique_ptr<KeyValueStore> store) { store_ = std::move(store); }

void World::SetAssetsRoot(std::string dir) {
    assetsRoot_ = std::move(dir);
    settings_->Load(assetsRoot_);
}

// Only sets a flag, so the current frame runs to its end. The first request's exit code stands.
void World::RequestQuit(int exitCode) {
    if (quitRequested_) return;
    quitRequested_ = true;
    exitCode_ = exitCode;
}

void World::Fatal(const std::string& message) {
    Debug::LogError(message);
    // The first message is kept, as later failures often follow from it. Exit code 2 replaces that
    // of an earlier RequestQuit, and a later one cannot change it.
    if (fatalMessage_.empty()) fatalMessage_ = message;
    quitRequested_ = true;
    exitCode_ = 2;
}

}  // namespace eng
