#pragma once
// Names the content may use: tags, physics layers (0 to 31) and sorting layers, read from
// settings/project.json in the content folder. Unknown names in a scene are load errors.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class ProjectSettings {
public:
    ProjectSettings();
    /// Reads `<assetsRoot>/settings/project.json` when present; keeps the defaults otherwise.
    /// Returns false (and logs the file and field) when the file is malformed.
    bool Load(const std::string& assetsRoot);

    bool HasTag(std::string_view tag) const;
    const std::vector<std::string>& tags() const { return tags_; }
    /// -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    std::string LayerToName(int layer) const;
    /// Index in drawing order (0 is drawn first); -1 when unknown.
    int SortingLayerIndex(std::string_view name) const;
    const std::vector<std::string>& sortingLayers() const { return sortingLayers_; }

    /// Layer pairs whose objects never touch (the project's collision matrix).
    const std::vector<std::pair<int, int>>& ignoredLayerPairs() const { return ignoredPairs_; }

    void AddTag(std::string tag) { tags_.push_back(std::move(tag)); }
    void SetLayerName(int layer, std::string name);
    void AddSortingLayer(std::string name) { sortingLayers_.push_back(std::move(name)); }

private:
    std::vector<std::string> tags_;
    std::array<std::string, 32> layers_;
    std::vector<std::string> sortingLayers_;
    std::vector<std::pair<int, int>> ignoredPairs_;
};

/// Layer lookups on the current world's settings.
struct LayerMask {
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
};

}  // namespace eng
