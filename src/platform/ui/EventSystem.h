#pragma once
// Routes the primary pointer (left mouse button or first touch) to widgets once per frame, in the
// pointer phase before Update: press, release, click (press and release on the same widget) and
// drag. The topmost raycast target under the pointer takes the press: later siblings over
// earlier ones, children over parents, higher-sorting canvases over lower ones. The press goes to
// the nearest widget at or above that element; a non-interactable one swallows it.
//
// The scene's own pointer handling asks PointerOverInterface() first, so the interface takes
// presses before colliders do.
#include "platform/Ref.h"
#include "platform/World.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Selectable.h"

namespace eng {

class CanvasSystem;
class Graphic;

class EventSystem : public WorldService {
public:
    /// Routing runs in the pointer phase at this hook order, ahead of the scene's press handling.
    static constexpr int kPointerOrder = -100;

    explicit EventSystem(World& world);
    ~EventSystem() override;

    /// Whether the pointer is over a raycast target of an enabled canvas (any element, not only
    /// widgets). False when no world or no canvas exists.
    static bool IsPointerOverGameObject();
    /// Whether the interface owns the pointer now: it is over an element, or a press that began
    /// on one is still held. Scene input should ignore the pointer while this is true.
    static bool PointerOverInterface();

    /// The topmost raycast target under a screen point, or null.
    Graphic* RaycastTopmost(Vec2 screenPoint);
    /// The widget that would take a press on `g`: `g`'s own or its nearest ancestor's.
    static Selectable* HandlerFor(Graphic* g);

    /// Pixels the pointer must move before a drag starts (widgets may skip the wait).
    float pixelDragThreshold = 10;
    /// The widget holding the current press, if any.
    Selectable* pressed() const { return pressed_.get(); }
    bool pressBeganOnInterface() const { return pressOnInterface_; }

    /// One frame of routing (the pointer-phase hook; tests may call it directly).
    void Process();

private:
    void BeginPress(Vec2 p);
    void ContinuePress(Vec2 p);
    void EndPress(Vec2 p);
    PointerEventData EventAt(Vec2 p) const;

    World& world_;
    int hook_ = 0;
    Ref<Selectable> pressed_;
    bool pressing_ = false;
    bool pressOnInterface_ = false;
    bool dragging_ = false;
    Vec2 pressPosition_{}, lastPosition_{};
};

}  // namespace eng
