/*
 * Keeps a drawable registered with the world's Renderer while it is enabled, and turns its sorting
 * layer name into an index, both on enable and when the name is set.
 */
#include "platform/render/Drawable.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/ProjectSettings.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"

namespace eng {

void Drawable::Visit(FieldVisitor& v) {
    Component::Visit(v);
    v("sortingLayerName", sortingLayerName_);
    v("sortingOrder", sortingOrder);
}

void Drawable::SetSortingLayerName(std::string_view name) {
    sortingLayerName_ = name;
    ResolveSortingLayer();
}

void Drawable::ResolveSortingLayer() {
    // Without an object there are no settings to look in; OnEnable resolves the name later.
    if (!gameObject()) return;
    const ProjectSettings& s = gameObject()->world().settings();
    int index = s.SortingLayerIndex(sortingLayerName_);
    if (index < 0) {
        std::string known;
        for (auto& n : s.sortingLayers()) known += (known.empty() ? "" : ", ") + n;
        Debug::LogError(Format("{0}: {1} field 'sortingLayerName': no sorting layer \"{2}\" (the project has: {3}); "
                               "drawing on \"Default\"",
                               gameObject()->path(), type().name, sortingLayerName_, known));
        // If "Default" is missing too, the negative result is raised to 0, the first layer.
        index = std::max(0, s.SortingLayerIndex("Default"));
    }
    sortingLayer_ = index;
}

void Drawable::OnEnable() {
    ResolveSortingLayer();
    gameObject()->world().service<Renderer>().Add(this);
}

void Drawable::OnDisable() {
    // Unlike OnEnable, this allows for a world that has no Renderer.
    if (Renderer* r = gameObject()->world().findService<Renderer>()) r->Remove(this);
}

}  // namespace eng
