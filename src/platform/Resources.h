#pragma once
// Content by path inside the content folder. Records (types with a Visit) are read from
// `<path>.json` through their field visitor; other asset types (sprites, sounds, fonts, ...)
// are read by the loader their module registers. Loaded assets are cached by type and path.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/FieldJson.h"
#include "platform/FieldVisitor.h"

namespace eng {

class Resources {
public:
    /// A loader gets the full file path and the asset path; on failure it returns null and
    /// sets `error`.
    using Loader = std::function<std::shared_ptr<void>(const std::string& fullPath, const std::string& assetPath,
                                                       std::string& error)>;

    template <typename T>
    static void RegisterLoader(std::function<std::shared_ptr<T>(const std::string& fullPath,
                                                                const std::string& assetPath, std::string& error)> fn) {
        RegisterLoaderRaw(typeid(T), [fn](const std::string& f, const std::string& a, std::string& e) {
            return std::static_pointer_cast<void>(fn(f, a, e));
        });
    }

    /// Loads `path` ("Levels/Level12" reads assets/Levels/Level12.json). Null, with one error
    /// line naming the file and the field, when it is missing or malformed.
    template <typename T>
    static std::shared_ptr<T> Load(const std::string& path) {
        std::string error;
        std::shared_ptr<void> p;
        if constexpr (Visitable<T>) {
            p = LoadCached(typeid(T), path, error, [](const std::string& full, const std::string& asset, std::string& err) {
                return std::static_pointer_cast<void>(LoadRecord<T>(full, asset, err));
            });
        } else {
            p = LoadAsset(typeid(T), path, error);
        }
        if (!p) Debug_LogError(error);
        return std::static_pointer_cast<T>(p);
    }

    /// Asset of a registered type by its path (with extension, as fields hold it).
    static std::shared_ptr<void> LoadAsset(const std::type_info& type, const std::string& path, std::string& error);
    static bool HasLoader(const std::type_info& type);
    /// Drops cached assets that nothing else holds any more.
    static void UnloadUnusedAssets();
    static size_t cachedCount();
    static std::string FullPath(const std::string& assetPath);

    template <typename T>
    static std::shared_ptr<T> LoadRecord(const std::string& fullPath, const std::string& assetPath, std::string& error) {
        auto rec = std::make_shared<T>();
        if (!ReadRecordFile(fullPath, assetPath, MakeField(*rec), error)) return nullptr;
        return rec;
    }

private:
    static void RegisterLoaderRaw(const std::type_info& type, Loader fn);
    static std::shared_ptr<void> LoadCached(const std::type_info& type, const std::string& path, std::string& error,
                                            const Loader& loader);
    static bool ReadRecordFile(const std::string& fullPath, const std::string& assetPath, const FieldRef& ref,
                               std::string& error);
    static void Debug_LogError(const std::string& e);
};

}  // namespace eng
