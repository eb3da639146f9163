/*
 * Turns the state of the primary button into down, drag, up and click calls on one Selectable.
 * Process runs from the pointer hook: BeginPress picks the widget and keeps it in pressed_,
 * ContinuePress feeds it while the button is held, and EndPress finishes and clears the press. The
 * widget under a point is found by RaycastTopmost, which refreshes the layout first, and
 * HandlerFor, which climbs from the graphic to an enabled Selectable. Process stores lastPosition_
 * last, so drag deltas span one frame.
 */
#include "platform/ui/EventSystem.h"

#include "platform/Input.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace eng {

EventSystem::EventSystem(World& world) : world_(world) {
    hook_ = world_.AddHook(FramePhase::Pointer, [this] { Process(); }, kPointerOrder);
}

EventSystem::~EventSystem() { world_.RemoveHook(hook_); }

bool EventSystem::IsPointerOverGameObject() {
    World* w = World::TryCurrent();
    EventSystem* es = w ? w->findService<EventSystem>() : nullptr;
    if (!es) return false;
    Vec3 p = Input::mousePosition();
    return es->RaycastTopmost({p.x, p.y}) != nullptr;
}

bool EventSystem::PointerOverInterface() {
    World* w = World::TryCurrent();
    EventSystem* es = w ? w->findService<EventSystem>() : nullptr;
    if (!es) return false;
    // pressing_ stays set until Process sees the release, so the button itself is checked as well.
    if (es->pressing_ && es->pressOnInterface_ && Input::GetMouseButton(0)) return true;
    return IsPointerOverGameObject();
}

Graphic* EventSystem::RaycastTopmost(Vec2 p) {
    CanvasSystem* cs = world_.findService<CanvasSystem>();
    if (!cs) return nullptr;
    cs->Refresh();
    const auto& nodes = cs->nodes();
    // Nodes are in drawing order, so walking backwards meets the topmost first; a rejected node
    // lets the search go on to what lies below.
    for (size_t i = nodes.size(); i-- > 0;) {
        const UiNode& n = nodes[i];
        if (!n.graphic->raycastTarget || !n.blocksRaycasts) continue;
        if (n.clipped && !n.clip.Contains(p)) continue;
        if (n.graphic->HitTest(p)) return n.graphic;
    }
    return nullptr;
}

Selectable* EventSystem::HandlerFor(Graphic* g) {
    if (!g) return nullptr;
    for (Transform* t = g->transform(); t; t = t->parent()) {
        auto* rt = dynamic_cast<RectTransform*>(t);
        if (!rt) continue;
        // A disabled widget is passed over in favour of an ancestor, while a non-interactable one
        // is still returned and takes the press.
        if (Selectable* s = rt->links().selectable; s && s->isActiveAndEnabled()) return s;
    }
    return nullptr;
}

PointerEventData EventSystem::EventAt(Vec2 p) const { return {p, pressPosition_, p - lastPosition_}; }

void EventSystem::Process() {
    Vec3 p3 = Input::mousePosition();
    Vec2 p{p3.x, p3.y};
    // A press and release within one frame run BeginPress and EndPress in the same call, so a
    // quick tap still clicks.
    if (Input::GetMouseButtonDown(0)) BeginPress(p);
    if (pressing_) {
        // Held again by the end of the frame means a new press followed the release.
        if (!Input::GetMouseButton(0)) EndPress(p);
        else ContinuePress(p);
    }
    lastPosition_ = p;
}

void EventSystem::BeginPress(Vec2 p) {
    if (pressing_) EndPress(lastPosition_);  // a release we never saw (focus lost between frames)
    Graphic* hit = RaycastTopmost(p);
    pressing_ = true;
    pressOnInterface_ = hit != nullptr;
    dragging_ = false;
    // Setting both positions before the event is built gives the press a zero delta.
    pressPosition_ = lastPosition_ = p;
    pressed_ = HandlerFor(hit);
    if (Selectable* s = pressed_.get()) s->OnPointerDown(EventAt(p));
}

void EventSystem::ContinuePress(Vec2 p) {
    Selectable* s = pressed_.get();
    if (!s || !s->isActiveAndEnabled()) return;
    s->SetPointerInside(HandlerFor(RaycastTopmost(p)) == s);
    if (!s->wantsDrag()) return;
    if (!dragging_) {
        float moved = (p - pressPosition_).magnitude();
        // With a threshold of 10, a move of (6, 8) has length 10 and starts the drag, while (6,
        // 7), about 9.2, does not. Widgets without the threshold start on the first movement.
        if (s->usesDragThreshold() ? moved < pixelDragThreshold : p == pressPosition_) return;
        dragging_ = true;
        s->OnBeginDrag(EventAt(p));
    }
    // Tested again because OnBeginDrag may have disabled the widget.
    if (p != lastPosition_ && s->isActiveAndEnabled()) s->OnDrag(EventAt(p));
}

void EventSystem::EndPress(Vec2 p) {
    Selectable* s = pressed_.get();
    if (s && s->isActiveAndEnabled()) {
        // Delivers the last movement before the release, so the widget ends at the final pointer
        // position.
        if (dragging_ && p != lastPosition_) s->OnDrag(EventAt(p));
        s->OnPointerUp(EventAt(p));
        // A release over the same widget clicks even after a drag, and the click arrives before
        // OnEndDrag.
        if (HandlerFor(RaycastTopmost(p)) == s && s->isActiveAndEnabled()) s->OnPointerClick(EventAt(p));
        if (dragging_ && s->isActiveAndEnabled()) s->OnEndDrag(EventAt(p));
    }
    pressed_ = nullptr;
    pressing_ = false;
    dragging_ = false;
}

}  // namespace eng
