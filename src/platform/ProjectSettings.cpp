/*
 * Holds the tag, layer and sorting layer names that content may use, starting from built-in
 * defaults and then extending or replacing them from a JSON file. Load handles its sections one
 * after another, so a bad section is logged and makes the result false while the others still
 * apply. Layers must be read before the collision pairs, because the pairs are written as names
 * and resolved through NameToLayer. LayerMask offers the same layer lookups on the settings of the
 * current world.
 */
#include "platform/ProjectSettings.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/Debug.h"
#include "platform/FieldJson.h"
#include "platform/World.h"

namespace eng {

ProjectSettings::ProjectSettings() {
    tags_ = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
    // Slots 3 and 6 to 31 stay empty, which NameToLayer treats as undeclared.
    layers_[0] = "Default";
    layers_[1] = "TransparentFX";
    layers_[2] = "Ignore Raycast";
    layers_[4] = "Water";
    layers_[5] = "UI";
    sortingLayers_ = {"Default"};
}

bool ProjectSettings::Load(const std::string& assetsRoot) {
    std::string path = assetsRoot + "/settings/project.json";
    // A missing file is no error: the constructor's defaults stay and the load succeeds.
    if (!std::filesystem::exists(path)) return true;
    nlohmann::json j;
    try {
        j = ReadJsonFile(path, path);
    } catch (const LoadError& e) {
        Debug::LogError(Format("{0}; using the default tags and layers", e.what()));
        return false;
    }
    if (!j.is_object()) {
        Debug::LogError(Format("{0}: malformed JSON; using the default tags and layers", path));
        return false;
    }
    bool ok = true;
    if (auto it = j.find("tags"); it != j.end()) {
        if (!it->is_array()) {
            Debug::LogError(Format("{0}: field \"tags\" must be a list of names", path));
            ok = false;
        } else {
            // Tags from the file add to the defaults, and a name that is already present is not
            // added again.
            for (auto& t : *it)
                if (t.is_string() && !HasTag(t.get<std::string>())) tags_.push_back(t.get<std::string>());
        }
    }
    if (auto it = j.find("layers"); it != j.end()) {
        if (!it->is_object()) {
            Debug::LogError(Format("{0}: field \"layers\" must map numbers to names", path));
            ok = false;
        } else {
            for (auto& [k, v] : it->items()) {
                // Stays -1 when the key is no number and stoi throws, so it fails the same test as
                // an out-of-range key such as "32".
                int idx = -1;
                try { idx = std::stoi(k); } catch (...) {}
                if (idx < 0 || idx > 31 || !v.is_string()) {
                    Debug::LogError(Format("{0}: field \"layers.{1}\" must be a layer 0 to 31 with a name", path, k));
                    ok = false;
                    continue;
                }
                layers_[size_t(idx)] = v.get<std::string>();
            }
        }
    }
    if (auto it = j.find("sortingLayers"); it != j.end()) {
        if (!it->is_array()) {
            Debug::LogError(Format("{0}: field \"sortingLayers\" must be a list of names", path));
            ok = false;
        } else {
            // Unlike tags, this list replaces the defaults, because the position of a name is its
            // drawing order.
            sortingLayers_.clear();
            for (auto& t : *it)
                if (t.is_string()) sortingLayers_.push_back(t.get<std::string>());
            // "Default" has to exist. When the file leaves it out it goes to the front, so
            // ["Back", "Front"] becomes Default 0, Back 1, Front 2.
            if (SortingLayerIndex("Default") < 0) sortingLayers_.insert(sortingLayers_.begin(), "Default");
        }
    }
    if (auto it = j.find("ignoreLayerCollisions"); it != j.end()) {
        ignoredPairs_.clear();
        if (!it->is_array()) {
            Debug::LogError(Format("{0}: field \"ignoreLayerCollisions\" must be a list of [layer, layer] pairs", path));
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& pair = (*it)[i];
            // Both stay -1 unless the entry holds exactly two strings, so a wrong shape and an
            // undeclared layer name share one error path.
            int a = -1, b = -1;
            if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string()) {
                a = NameToLayer(pair[0].get<std::string>());
                b = NameToLayer(pair[1].get<std::string>());
            }
            if (a < 0 || b < 0) {
                Debug::LogError(Format("{0}: field \"ignoreLayerCollisions[{1}]\" must name two declared layers", path, i));
                ok = false;
                continue;
            }
            ignoredPairs_.emplace_back(a, b);
        }
    }
    return ok;
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    for (auto& t : tags_)
        if (t == tag) return true;
    return false;
}

int ProjectSettings::NameToLayer(std::string_view name) const {
    // Empty slots are skipped so that an empty name matches no layer. If two layers share a name,
    // the lower number wins.
    for (size_t i = 0; i < layers_.size(); ++i)
        if (!layers_[i].empty() && layers_[i] == name) return int(i);
    return -1;
}

std::string ProjectSettings::LayerToName(int layer) const {
    if (layer < 0 || layer > 31) return {};
    return layers_[size_t(layer)];
}

int ProjectSettings::SortingLayerIndex(std::string_view name) const {
    for (size_t i = 0; i < sortingLayers_.size(); ++i)
        if (sortingLayers_[i] == name) return int(i);
    return -1;
}

void ProjectSettings::SetLayerName(int layer, std::string name) {
    // A number outside 0 to 31 is ignored without a message.
    if (layer >= 0 && layer < 32) layers_[size_t(layer)] = std::move(name);
}

int LayerMask::NameToLayer(std::string_view name) { return World::Current().settings().NameToLayer(name); }
std::string LayerMask::LayerToName(int layer) { return World::Current().settings().LayerToName(layer); }

}  // namespace eng
