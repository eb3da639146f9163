#pragma once
// Scenes by name (assets/scenes/<name>.json). A switch happens at the end of a frame: the new
// scene is built first (so a broken file leaves the running scene untouched), then every
// object not kept across scenes is destroyed and the new objects become active.
#include <future>
#include <memory>
#include <set>
#include <string>

#include "platform/Event.h"
#include "platform/FieldJson.h"

namespace eng {

class World;
class GameObject;

struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
};

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    /// Loads `name` at once (the program's first scene). False after a Fatal error.
    bool LoadFirstScene(const std::string& name);
    /// Switches to `name` at the end of the current frame.
    void LoadScene(const std::string& name);
    /// Reads `name` on a worker thread; the current scene keeps running until the end of the
    /// frame in which the file is ready (in headless mode: the end of the next frame).
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    const std::string& activeSceneName() const { return active_; }
    bool SceneExists(const std::string& name) const;
    bool switchPending() const { return pending_ != nullptr; }

    /// A template root held as an asset; throws LoadError when the file is broken.
    GameObject* LoadTemplateFile(const std::string& path);

    /// Raised after a scene became active, with its name.
    Event<const std::string&> sceneLoaded;

    void ApplyPendingSwitch();
    /// Once the old scene's objects are freed after a switch: what only it used goes with it
    /// (its pictures hold texture memory); what the new scene shares its objects hold.
    void ReleaseUnusedAfterSwitch();

    // On the current world.
    static void Load(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadAsync(const std::string& name);
    static std::string ActiveName();

private:
    struct Pending {
        std::string name;
        std::future<Json> parsed;
        std::shared_ptr<AsyncOperation> op;
        long long requestedFrame = 0;
    };
    bool Switch(const std::string& name, const Json& doc);
    std::string ScenePath(const std::string& name) const;

    World& world_;
    std::string active_;
    std::unique_ptr<Pending> pending_;
    std::set<std::string> loadingTemplates_;
    bool unloadUnused_ = false;
};

}  // namespace eng
