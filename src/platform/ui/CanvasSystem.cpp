/*
 * Turns the enabled canvases into an ordered node list and a draw list. Refresh sorts the root
 * canvases, drives each to the screen size, then walks its tree depth first, laying out rectangles
 * and recording graphics with their inherited state. The render hook calls BuildDrawList, which
 * refreshes and then lets each graphic add its quads; EventSystem calls Refresh itself before hit
 * tests. The lists are cleared, not released, so their capacity is reused.
 */
#include "platform/ui/CanvasSystem.h"

#include <algorithm>

#include "platform/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace eng {

namespace {
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Disjoint boxes give a zero size, not a negative one: spans 0..10 and 20..30 yield x0 = 20,
    // x1 = 10 and width 0.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Takes the axis-aligned box around the four transformed corners, so a 100 x 100 mask turned by 45
// degrees clips to about 141 x 141.
Rect ScreenBox(const RectTransform& rt, const Rect& local) {
    const Affine2D& m = rt.localToWorld();
    Vec3 c[4] = {m.Apply({local.x, local.y, 0}), m.Apply({local.x, local.y + local.height, 0}),
                 m.Apply({local.x + local.width, local.y + local.height, 0}), m.Apply({local.x + local.width, local.y, 0})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

CanvasSystem::CanvasSystem(World& world) : world_(world) {
    canvases_.reserve(16);
    roots_.reserve(16);
    nodes_.reserve(256);
    hook_ = world_.AddHook(FramePhase::Render, [this] { BuildDrawList(); }, kBuildOrder);
}

CanvasSystem::~CanvasSystem() { world_.RemoveHook(hook_); }

void CanvasSystem::AddCanvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void CanvasSystem::RemoveCanvas(Canvas* c) {
    std::erase(canvases_, c);
    // The roots are raw pointers kept from the last sort, so both lists must drop the canvas.
    std::erase(roots_, c);
}

void CanvasSystem::SortRoots() {
    roots_.clear();
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->rectTransform() && c->isRootCanvas()) roots_.push_back(c);
    // Insertion sort: a handful of canvases, and unlike std::stable_sort it never allocates.
    for (size_t i = 1; i < roots_.size(); ++i) {
        Canvas* c = roots_[i];
        size_t j = i;
        auto before = [](const Canvas* a, const Canvas* b) {
            return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                      : a->enableSerial() < b->enableSerial();
        };
        // Shifts canvases that draw later one place up until c fits. Orders 5, 1, 5 become 1, 5,
        // 5, with the equal pair in the order they were enabled.
        while (j > 0 && before(c, roots_[j - 1])) {
            roots_[j] = roots_[j - 1];
            --j;
        }
        roots_[j] = c;
    }
}

void CanvasSystem::Refresh() {
    SortRoots();
    nodes_.clear();
    const int w = Screen::width(), h = Screen::height();
    for (Canvas* c : roots_) {
        // Must come before the walk, which lays children out against the driven size and copies
        // the scale factor into each node.
        c->Drive(w, h);
        RectTransform* rt = c->rectTransform();
        Walk(rt, Rect{}, Inherited{}, c);
    }
}

// The inherited state is passed by value, so a group or mask affects its own branch and not its
// siblings.
void CanvasSystem::Walk(Transform* t, const Rect& parentRect, Inherited s, Canvas* root) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    auto* rt = dynamic_cast<RectTransform*>(t);
    Rect own{};
    if (rt) {
        rt->ApplyLayout(parentRect);
        own = rt->rect();
        const RectTransform::Links& links = rt->links();
        if (const CanvasGroup* g = links.group) {
            float a = std::clamp(g->alpha, 0.f, 1.f);
            // Resets opacity and input rules but keeps the clip: masks above still apply to a
            // group that ignores its parents.
            if (g->ignoreParentGroups) s = Inherited{a, g->interactable, g->blocksRaycasts, s.clipped, s.clip};
            else {
                s.alpha *= a;
                s.interactable = s.interactable && g->interactable;
                s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            }
        }
        if (links.mask) {
            Rect box = ScreenBox(*rt, own);
            // Nested masks narrow the area; the first one on a branch sets it.
            s.clip = s.clipped ? Intersect(s.clip, box) : box;
            s.clipped = true;
        }
        // Added before the children are walked, so a parent draws beneath them, and after the mask
        // step, so a masking element's own graphic is clipped too.
        if (Graphic* g = links.graphic)
            nodes_.push_back({g, rt, root, own, root->scaleFactor(), s.alpha, s.interactable, s.blocksRaycasts,
                              s.clipped, s.clip});
    }
    // Under a plain Transform `own` is still empty, so the children lay out against a zero-sized
    // parent rectangle.
    for (Transform* child : t->children()) Walk(child, own, s, root);
}

void CanvasSystem::BuildDrawList() {
    Refresh();
    drawList_.Clear();
    for (const UiNode& n : nodes_) n.graphic->Populate(n, drawList_);
}

}  // namespace eng
