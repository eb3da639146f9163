#pragma once
// The placement of an interface element: a rectangle laid out inside its parent's rectangle by
// anchors (fractions of the parent's size), a pivot (fraction of its own size) and offsets, in
// canvas units. Under a root canvas the world space of the tree is the screen in pixels (origin
// lower left), so world corners are screen positions.
//
// The rectangle's size follows the anchors and `sizeDelta`; its pivot sits at `anchoredPosition`
// from the anchors' reference point. Moving the node through the Transform (a tween, an animation)
// changes `anchoredPosition` accordingly, as the mainstream engine does.
#include <array>
#include <string>
#include <string_view>

#include "platform/Transform.h"

namespace eng {

class Canvas;
class CanvasGroup;
class Graphic;
class RectMask2D;
class Selectable;

class RectTransform : public Transform {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vec2 v);
    Vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vec2 v);
    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 v);
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 v);
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 v);

    /// Its rectangle in its own space (the pivot at the origin), canvas units.
    Rect rect() const;
    /// The rectangle's corners in world space: lower left, upper left, upper right, lower right.
    std::array<Vec2, 4> worldCorners() const;
    /// Whether a world (screen) point lies inside the rectangle, rotation and scale included.
    bool ContainsWorldPoint(Vec2 p) const;

    void Visit(FieldVisitor& v) override;

    /// The RectTransform of `c`'s object; null, with an error that names the object and the fix,
    /// when the object has a plain Transform.
    static RectTransform* Require(const Component& c, const char* componentName);

    /// A new object named `name` under `parent`, with a RectTransform placed as given: interface
    /// built in code rather than from a scene file.
    static RectTransform* Create(GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                                 Vec2 position = {}, Vec2 size = {}, Vec2 pivot = {0.5f, 0.5f});

    /// The interface components on this object, kept here by the components themselves while
    /// they are enabled, so per-frame walks need no component searches.
    struct Links {
        Canvas* canvas = nullptr;
        CanvasGroup* group = nullptr;
        Graphic* graphic = nullptr;
        Selectable* selectable = nullptr;
        RectMask2D* mask = nullptr;
    };
    Links& links() { return links_; }
    const Links& links() const { return links_; }

    /// The parent as a RectTransform, or null under a plain Transform or at a root.
    RectTransform* parentRect() const;
    /// Places the pivot from the anchors inside `parentRect` (the parent's rect). Called for every
    /// node by the canvas walk each frame, and along the chain by queries that need placement.
    void ApplyLayout(const Rect& parentRect);
    /// Lays out the chain from the root down to this node.
    void EnsureLayout();
    /// Set by a root canvas, which places this node itself.
    void SetDrivenByCanvas(bool driven) { drivenByCanvas_ = driven; }
    bool drivenByCanvas() const { return drivenByCanvas_; }

private:
    Rect ComputeRect(const Rect& parentRect) const;
    Vec2 AnchorReference(const Rect& parentRect) const;
    Rect ParentRectValue() const;
    void Relayout();

    Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{}, sizeDelta_{100, 100};
    Vec2 anchorRef_{};  // the reference point used by the last layout
    Vec2 applied_{};    // the local position that layout last set
    bool placed_ = false;
    bool drivenByCanvas_ = false;
    Links links_;
};

}  // namespace eng
