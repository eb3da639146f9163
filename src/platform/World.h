#pragma once
// The engine instance: owns every scene object, runs the frame in a fixed order and holds the
// scheduler, the scene manager, the project settings and the persistent store. One world is
// current at a time (the program's, or a test's); the static helpers below act on it.
//
// Frame order: main-thread queue → fixed steps (physics, contacts inside) → press/release on
// colliders → Update → routines waiting a frame or for time → tweens → animators → LateUpdate →
// drawing → routines waiting for the end of the frame → deferred destruction → scene switch.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/Coroutine.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Time.h"

namespace eng {

class SceneManager;
class ProjectSettings;
class KeyValueStore;
class Random;

/// A per-world part of the engine (physics, drawing, sound, ...), made on first use and
/// destroyed after every object of the world is gone.
class WorldService {
public:
    virtual ~WorldService() = default;
};

enum class FramePhase { FrameStart, FixedStep, Pointer, Tweens, Animation, Render, EndOfFrame, SceneUnload };

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* TryCurrent() { return current_; }
    void MakeCurrent() { current_ = this; }

    // ---- objects ----
    GameObject* CreateGameObject(std::string_view name, const ComponentType* transformType = nullptr);
    /// Copies `original` (a template or a live object) with its components and their fields;
    /// references inside the copy point into the copy. The copy keeps the original's local
    /// placement under `parent` (null: a root).
    GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
    /// As above, then puts the copy at a world position and z rotation.
    GameObject* Instantiate(GameObject* original, Vec3 position, float rotation, Transform* parent = nullptr);
    /// The same for a template held in a field: a missing one is reported with the object and
    /// the field that hold it.
    GameObject* Instantiate(const Ref<GameObject>& original, Transform* parent = nullptr);
    GameObject* Instantiate(const Ref<GameObject>& original, Vec3 position, float rotation, Transform* parent = nullptr);
    /// At the end of the frame (or after `delay` seconds of game time).
    void Destroy(Object* target, float delay = 0);
    void DestroyImmediate(Object* target);
    void DontDestroyOnLoad(GameObject* go);
    void SetActive(GameObject* go, bool active);

    /// Components of type T on objects active in the hierarchy (or all with includeInactive).
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const;
    /// An active object by name, or by a path "Root/Child".
    GameObject* Find(std::string_view nameOrPath) const;
    std::vector<GameObject*> Roots() const;
    size_t objectCount() const { return objects_.size(); }

    /// Template objects held as assets, loaded once per path ("prefabs/Shark").
    GameObject* LoadTemplate(std::string_view assetPath);
    /// Adopts a template root built by a loader.
    void AddTemplate(std::string path, GameObject* root);

    /// The world's service of type T (constructed as T(World&) on first use).
    template <typename T>
    T& service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it != services_.end()) return static_cast<T&>(*it->second);
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        services_.emplace(std::type_index(typeid(T)), std::move(made));
        serviceOrder_.push_back(std::type_index(typeid(T)));
        return ref;
    }
    template <typename T>
    T* findService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // ---- frame ----
    void Frame(float unscaledDt);
    int AddHook(FramePhase phase, std::function<void()> fn, int order = 0);
    void RemoveHook(int id);
    /// Hands work to the main thread; runs at the start of the next frame. Thread-safe.
    /// `source` names who sends it from another thread ("ads", "remote"), so that a replay can
    /// run each sender's work where the recorded run did.
    void Post(std::function<void()> work, std::string_view source = {});
    /// Decides, per source, how many of the items other threads handed over run at the start of
    /// this frame: given how many wait from each source, it returns how many to take from each;
    /// more than are waiting makes the frame wait for them (at most 10 s). Sources run in name
    /// order, each in its arrival order. Without a gate everything waiting runs, as it came.
    using PostGate = std::function<std::map<std::string, size_t>(const std::map<std::string, size_t>& waiting)>;
    void SetPostGate(PostGate gate) { postGate_ = std::move(gate); }

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    CoroutineScheduler& coroutines() { return *scheduler_; }
    SceneManager& scenes() { return *scenes_; }
    ProjectSettings& settings() { return *settings_; }
    Random& random() { return *random_; }
    /// The persistent store; a world without one gets an in-memory store on first use.
    KeyValueStore& store();
    void SetStore(std::unique_ptr<KeyValueStore> store);

    /// Where content lives (the folder holding scenes/, prefabs/, Levels/, ...).
    const std::string& assetsRoot() const { return assetsRoot_; }
    void SetAssetsRoot(std::string dir);
    bool headless() const { return headless_; }
    void SetHeadless(bool h) { headless_ = h; }

    void RequestQuit(int exitCode = 0);
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }
    /// An error that ends the program: logged, then quit with code 2.
    void Fatal(const std::string& message);
    const std::string& fatalMessage() const { return fatalMessage_; }

    // ---- used by the engine's own pieces ----
    void Reconcile(Component* c);
    void AdoptComponent(GameObject* go, std::unique_ptr<Component> c, const ComponentType* type = nullptr);
    /// A copy of `original` whose objects are still loading (no callbacks until FinishLoading).
    GameObject* CloneLoading(GameObject* original, bool asAsset);
    void FinishLoading(const std::vector<GameObject*>& roots);
    GameObject* CreateLoadingObject(std::string_view name, const ComponentType* transformType, bool asAsset);
    void DestroyForSceneChange(const std::set<GameObject*>& keep);
    GameObject* CachedTemplate(std::string_view path) const;
    void CopyFields(Component& from, Component& to,
                    const std::unordered_map<const GameObject*, GameObject*>& remap);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void UpdateActivity(GameObject* root);
    void RunPendingStarts();
    void RunHooks(FramePhase phase);
    void JoinHookChanges();
    void RunList(std::vector<Component*>& list, void (Component::*fn)(), bool& dirty);
    void Register(Component* c);
    void Unregister(Component* c);
    void DestroyComponentNow(Component* c);
    void ProcessDestroyQueue();
    void FreeGraveyard();
    void StopRoutines(GameObject* go);
    GameObject* CopyUnder(GameObject* original, Transform* parent, const RefBase* holder = nullptr);
    std::string DescribeTemplateHolder(const RefBase* holder) const;
    GameObject* PlaceCopy(GameObject* copy, Vec3 position, float rotation);
    GameObject* CloneTree(GameObject* src, std::unordered_map<const GameObject*, GameObject*>& remap,
                          std::vector<GameObject*>& created);
    static void CollectSubtree(GameObject* go, std::vector<GameObject*>& out);
    static bool ComputeActive(const GameObject* go);

    static World* current_;
    World* previous_ = nullptr;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::map<std::string, GameObject*, std::less<>> templates_;

    std::vector<Component*> updateList_, lateList_, fixedList_;
    bool updateDirty_ = false, lateDirty_ = false, fixedDirty_ = false;
    std::vector<Component*> pendingStart_;

    struct DelayedDestroy {
        RefBase target;
        double at;
    };
    std::vector<RefBase> destroyQueue_, destroyBatch_;
    std::vector<DelayedDestroy> delayedDestroy_;

    // Lists of one activity change, one set per nesting level (OnEnable may activate more),
    // kept so turning pooled objects on and off in play asks nothing of the heap.
    struct ActivityLists {
        std::vector<GameObject*> subtree, activated, deactivated;
    };
    std::vector<std::unique_ptr<ActivityLists>> activityLists_;
    size_t activityDepth_ = 0;

    struct Hook {
        FramePhase phase;
        int order;
        int id;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    std::vector<Hook> addedHooks_;  // added while hooks run; joined after that phase
    std::vector<int> removedHooks_;
    int runningHooks_ = 0;
    int nextHookId_ = 1;

    std::mutex postMutex_;
    std::condition_variable postArrived_;
    std::vector<std::function<void()>> posted_, running_;
    struct ForeignWork {
        std::string source;
        std::function<void()> work;
    };
    std::vector<ForeignWork> foreign_;  // posted by other threads, in arrival order
    std::thread::id frameThread_;
    PostGate postGate_;
    void TakeForeignWork(std::unique_lock<std::mutex>& lock);

    Clock clock_;
    std::unique_ptr<CoroutineScheduler> scheduler_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<ProjectSettings> settings_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<KeyValueStore> store_;
    std::unordered_map<std::type_index, std::unique_ptr<WorldService>> services_;
    std::vector<std::type_index> serviceOrder_;
    std::string assetsRoot_ = "assets";
    bool headless_ = true;
    bool quitRequested_ = false;
    int exitCode_ = 0;
    std::string fatalMessage_;
};

template <typename T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
        if (o->isAsset() || o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
        for (auto& c : o->components())
            if (!c->destroyed())
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    }
    return out;
}

template <typename T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (auto& o : objects_) {
        if (o->isAsset() || o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
        for (auto& c : o->components())
            if (!c->destroyed())
                if (auto* p = dynamic_cast<T*>(c.get())) return p;
    }
    return nullptr;
}

// ---- helpers on the current world, in the style game code is written in ----
inline GameObject* Instantiate(GameObject* original, Transform* parent = nullptr) {
    return World::Current().Instantiate(original, parent);
}
inline GameObject* Instantiate(GameObject* original, Vec3 position, float rotation, Transform* parent = nullptr) {
    return World::Current().Instantiate(original, position, rotation, parent);
}
inline GameObject* Instantiate(const Ref<GameObject>& original, Transform* parent = nullptr) {
    return World::Current().Instantiate(original, parent);
}
inline GameObject* Instantiate(const Ref<GameObject>& original, Vec3 position, float rotation,
                               Transform* parent = nullptr) {
    return World::Current().Instantiate(original, position, rotation, parent);
}
inline void Destroy(Object* target, float delay = 0) { World::Current().Destroy(target, delay); }
inline void DestroyImmediate(Object* target) { World::Current().DestroyImmediate(target); }
inline void DontDestroyOnLoad(GameObject* go) { World::Current().DontDestroyOnLoad(go); }
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().FindObjectsOfType<T>(includeInactive);
}
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}

}  // namespace eng
