/*
 * Scene switching takes two stages: a request stores one Pending holding a future of the parsed
 * file, and ApplyPendingSwitch later takes it and runs Switch. Switch builds the new roots beside
 * the running scene, and only when that succeeds clears out the old objects, then validates and
 * activates the new ones. The single pending slot means a later request replaces an earlier one.
 * Templates take a separate path that builds at once and keeps the root in the world's cache.
 */
#include "platform/SceneManager.h"

#include <chrono>
#include <filesystem>

#include "platform/Debug.h"
#include "platform/Resources.h"
#include "platform/SceneLoader.h"
#include "platform/World.h"

namespace eng {

SceneManager::SceneManager(World& world) : world_(world) {}

SceneManager::~SceneManager() {
    // A future filled by LoadScene is ready already; one from LoadSceneAsync holds the destructor
    // until the worker has finished reading.
    if (pending_ && pending_->parsed.valid()) pending_->parsed.wait();
}

std::string SceneManager::ScenePath(const std::string& name) const { return "scenes/" + name + ".json"; }

bool SceneManager::SceneExists(const std::string& name) const {
    std::error_code ec;
    // The error_code overload answers false on a file system error instead of throwing.
    return std::filesystem::exists(world_.assetsRoot() + "/" + ScenePath(name), ec);
}

namespace {

void ValidateTree(GameObject& go) {
    for (const auto& c : go.components()) c->Validate();
    for (Transform* child : go.transform()->children()) ValidateTree(*child->gameObject());
}

}  // namespace

bool SceneManager::Switch(const std::string& name, const Json& doc) {
    std::vector<GameObject*> roots;
    try {
        SceneLoader loader(world_, ScenePath(name), false);
        roots = loader.BuildScene(doc);
    } catch (const LoadError& e) {
        world_.Fatal(e.what());
        return false;
    }
    // The new roots already sit in the world next to the old ones, so they are passed along to be
    // spared.
    std::set<GameObject*> fresh(roots.begin(), roots.end());
    world_.DestroyForSceneChange(fresh);
    unloadUnused_ = true;
    // Set before activation, so callbacks and sceneLoaded handlers that ask for the active name
    // get the new scene.
    active_ = name;
    // Every tree is validated before the first root is activated.
    for (GameObject* root : roots) ValidateTree(*root);
    world_.FinishLoading(roots);
    sceneLoaded.Raise(name);
    return true;
}

void SceneManager::ReleaseUnusedAfterSwitch() {
    if (!unloadUnused_) return;
    unloadUnused_ = false;
    Resources::UnloadUnusedAssets();
}

bool SceneManager::LoadFirstScene(const std::string& name) {
    try {
        Json doc = ReadJsonFile(world_.assetsRoot() + "/" + ScenePath(name), ScenePath(name));
        return Switch(name, doc);
    } catch (const LoadError& e) {
        world_.Fatal(e.what());
        return false;
    }
}

void SceneManager::LoadScene(const std::string& name) {
    auto p = std::make_unique<Pending>();
    p->name = name;
    std::promise<Json> done;
    try {
        done.set_value(ReadJsonFile(world_.assetsRoot() + "/" + ScenePath(name), ScenePath(name)));
    } catch (...) {
        // A read error is kept in the future and comes out of get() in ApplyPendingSwitch, so both
        // kinds of load report failure at the same place.
        done.set_exception(std::current_exception());
    }
    p->parsed = done.get_future();
    p->op = std::make_shared<AsyncOperation>();
    p->requestedFrame = world_.clock().frameCount - 1;  // due at the end of this very frame
    pending_ = std::move(p);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto p = std::make_unique<Pending>();
    p->name = name;
    std::string full = world_.assetsRoot() + "/" + ScenePath(name);
    std::string shown = ScenePath(name);
    // The strings are captured by value because the worker outlives this call. The explicit async
    // policy matters: a deferred task would never report ready to the zero-length wait in
    // ApplyPendingSwitch.
    p->parsed = std::async(std::launch::async, [full, shown] { return ReadJsonFile(full, shown); });
    p->op = std::make_shared<AsyncOperation>();
    // Requested in frame 10, this stores 10, so the switch is first considered in frame 11;
    // LoadScene would store 9 and pass in frame 10.
    p->requestedFrame = world_.clock().frameCount;
    auto op = p->op;
    pending_ = std::move(p);
    return op;
}

void SceneManager::ApplyPendingSwitch() {
    if (!pending_) return;
    if (world_.clock().frameCount <= pending_->requestedFrame) return;
    bool ready = pending_->parsed.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    if (!ready && !world_.headless()) return;  // keep playing while the file is read
    // Emptying the slot first lets a callback run by Switch request another scene without
    // destroying the Pending in use here.
    std::unique_ptr<Pending> p = std::move(pending_);
    try {
        // In headless mode this may block until the file is read, which ties the switch to a fixed
        // frame rather than to disk speed.
        Json doc = p->parsed.get();
        p->op->progress = 0.9f;
        if (Switch(p->name, doc)) {
            p->op->progress = 1;
            p->op->isDone = true;
        }
    } catch (const LoadError& e) {
        world_.Fatal(e.what());
    }
}

GameObject* SceneManager::LoadTemplateFile(const std::string& path) {
    std::string file = path + ".json";
    if (GameObject* cached = world_.CachedTemplate(path)) return cached;
    // The set holds the paths being built right now. If A needs B and B needs A, the second
    // request for A finds its path here and throws instead of recursing without end.
    if (loadingTemplates_.count(path)) throw LoadError(file, "", "", "the template contains itself");
    loadingTemplates_.insert(path);
    try {
        Json doc = ReadJsonFile(world_.assetsRoot() + "/" + file, file);
        SceneLoader loader(world_, file, true);
        GameObject* root = loader.BuildTemplate(doc);
        world_.FinishLoading({root});  // clears the loading flags; templates never become active
        // Cached only once complete, so a template that failed to build is never handed out.
        world_.AddTemplate(path, root);
        loadingTemplates_.erase(path);
        return root;
    } catch (...) {
        // Without this, a retry after a failure would be mistaken for a template containing
        // itself.
        loadingTemplates_.erase(path);
        throw;
    }
}

void SceneManager::Load(const std::string& name) { World::Current().scenes().LoadScene(name); }
std::shared_ptr<AsyncOperation> SceneManager::LoadAsync(const std::string& name) {
    return World::Current().scenes().LoadSceneAsync(name);
}
std::string SceneManager::ActiveName() { return World::Current().scenes().activeSceneName(); }

}  // namespace eng
