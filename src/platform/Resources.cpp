/*
 * Loads assets through one process-wide cache keyed by type and full path, with a single mutex
 * guarding both the cache and the registered loaders. Records bring their own JSON loader, while
 * other types get theirs from the registry in LoadAsset; both then go through LoadCached. Only
 * successful loads are stored, so a failed one is tried again on the next request.
 */
#include "platform/Resources.h"

#include <map>
#include <mutex>

#include "platform/Debug.h"
#include "platform/World.h"

namespace eng {

namespace {
struct Cache {
    std::mutex mutex;
    std::map<std::type_index, Resources::Loader> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assets;
};
Cache& C() {
    // Built on first use, so loaders can be registered while other files' static objects are still
    // being initialized.
    static Cache c;
    return c;
}
}  // namespace

std::string Resources::FullPath(const std::string& assetPath) {
    World* w = World::TryCurrent();
    return (w ? w->assetsRoot() : std::string("assets")) + "/" + assetPath;
}

void Resources::RegisterLoaderRaw(const std::type_info& type, Loader fn) {
    std::lock_guard lock(C().mutex);
    C().loaders[std::type_index(type)] = std::move(fn);
}

bool Resources::HasLoader(const std::type_info& type) {
    std::lock_guard lock(C().mutex);
    return C().loaders.count(std::type_index(type)) > 0;
}

std::shared_ptr<void> Resources::LoadCached(const std::type_info& type, const std::string& path, std::string& error,
                                            const Loader& loader) {
    bool record = !HasLoader(type);  // records are keyed without their extension
    std::string full = FullPath(record ? path + ".json" : path);
    // The type is part of the key, so one file read as two types gives two entries and a cached
    // pointer is never cast to the wrong type.
    auto key = std::make_pair(std::type_index(type), full);
    {
        std::lock_guard lock(C().mutex);
        auto it = C().assets.find(key);
        if (it != C().assets.end()) return it->second;
    }
    // Runs without the lock, because the mutex is not recursive and a loader may load further
    // assets itself.
    std::shared_ptr<void> p = loader(full, record ? path + ".json" : path, error);
    if (p) {
        std::lock_guard lock(C().mutex);
        C().assets[key] = p;
    }
    return p;
}

std::shared_ptr<void> Resources::LoadAsset(const std::type_info& type, const std::string& path, std::string& error) {
    Loader loader;
    {
        std::lock_guard lock(C().mutex);
        auto it = C().loaders.find(std::type_index(type));
        if (it == C().loaders.end()) {
            error = "no loader for assets of type " + DemangledName(type) + " (\"" + path + "\")";
            return nullptr;
        }
        // Copied so that the loader can be called after the lock is released.
        loader = it->second;
    }
    return LoadCached(type, path, error, loader);
}

bool Resources::ReadRecordFile(const std::string& fullPath, const std::string& assetPath, const FieldRef& ref,
                               std::string& error) {
    try {
        Json j = ReadJsonFile(fullPath, assetPath);
        JsonReadContext ctx;
        ctx.file = assetPath;
        ctx.allowRefs = false;
        ReadFields(ref, j, ctx, "");
        // Checks run once all fields are read, and the first message becomes a LoadError that the
        // handler below turns into `error`.
        for (auto& c : ctx.checks)
            if (std::string e = c.ops->check(c.obj); !e.empty()) throw LoadError(assetPath, c.objectPath, c.field, e);
        return true;
    } catch (const LoadError& e) {
        error = e.what();
        return false;
    }
}

void Resources::UnloadUnusedAssets() {
    std::lock_guard lock(C().mutex);
    for (auto it = C().assets.begin(); it != C().assets.end();) {
        // A count of 1 means that the cache's own pointer is the last owner.
        if (it->second.use_count() == 1) it = C().assets.erase(it);
        else ++it;
    }
}

size_t Resources::cachedCount() {
    std::lock_guard lock(C().mutex);
    return C().assets.size();
}

void Resources::Debug_LogError(const std::string& e) { Debug::LogError(e); }

}  // namespace eng
