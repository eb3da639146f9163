#pragma once
// The world's interface trees: the enabled canvases, their layout, the walk that finds every
// drawable element in drawing order with what it inherits (opacity, input rules, masks), and the
// frame's draw list, built in the drawing phase before the renderer's own drawing hooks run.
// Nothing here allocates in a frame that looks like the previous one.
#include <vector>

#include "platform/World.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiNode.h"

namespace eng {

class Canvas;
class RectTransform;

class CanvasSystem : public WorldService {
public:
    /// The draw list is built in the drawing phase at this hook order; a renderer that draws
    /// the interface hooks the same phase with a greater order.
    static constexpr int kBuildOrder = -1000;

    explicit CanvasSystem(World& world);
    ~CanvasSystem() override;

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);

    /// Sizes the root canvases to the screen, lays out their trees and walks them again.
    void Refresh();
    /// Elements in drawing order as of the last Refresh (last = topmost).
    const std::vector<UiNode>& nodes() const { return nodes_; }
    /// Refreshes, then rebuilds the draw list (rasterizing texts that changed).
    void BuildDrawList();
    const UiDrawList& drawList() const { return drawList_; }

private:
    struct Inherited {
        float alpha = 1;
        bool interactable = true, blocksRaycasts = true, clipped = false;
        Rect clip;
    };
    void SortRoots();
    void Walk(Transform* t, const Rect& parentRect, Inherited state, Canvas* root);

    World& world_;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> roots_;
    std::vector<UiNode> nodes_;
    UiDrawList drawList_;
    int hook_ = 0;
};

}  // namespace eng
