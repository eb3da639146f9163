/*
 * Registers an enabled canvas with the world's CanvasSystem and fits a root canvas's rectangle to
 * the screen. Awake has to find the RectTransform first, since OnEnable, OnDisable and Drive do
 * nothing without it. OnEnable publishes the canvas in the rectangle's links, where isRootCanvas
 * looks for enclosing canvases. Drive then derives size, scale and position from the screen's
 * pixels and the scaler.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/World.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace eng {

const EnumTable* EnumNames<RenderMode>::table() {
    static const EnumTable t{{{"ScreenSpaceOverlay", int(RenderMode::ScreenSpaceOverlay)}}};
    return &t;
}

namespace {
unsigned long long g_serial = 0;
// The tolerance is relative above magnitude 1 and absolute below it: at 1920 a change must exceed
// about 0.002, so rounding noise does not rewrite the transform on each Drive.
bool Differs(float a, float b) { return std::fabs(a - b) > 1e-6f * std::max(1.f, std::fabs(a)); }
}  // namespace

void Canvas::Visit(FieldVisitor& v) {
    Component::Visit(v);
    v("renderMode", renderMode);
    v("sortingOrder", sortingOrder);
}

void Canvas::Awake() {
    rect_ = RectTransform::Require(*this, "Canvas");
}

void Canvas::OnEnable() {
    if (!rect_) return;
    rect_->links().canvas = this;
    serial_ = ++g_serial;
    World& w = gameObject()->world();
    w.service<CanvasSystem>().AddCanvas(this);
    w.service<EventSystem>();  // a canvas is enough for the pointer to reach widgets
}

void Canvas::OnDisable() {
    if (!rect_) return;
    if (rect_->links().canvas == this) rect_->links().canvas = nullptr;
    if (auto* cs = gameObject()->world().findService<CanvasSystem>()) cs->RemoveCanvas(this);
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* rt = dynamic_cast<RectTransform*>(t); rt && rt->links().canvas) return false;
    return true;
}

void Canvas::Drive(int width, int height) {
    if (!rect_) return;
    float s = scaler_ && scaler_->isActiveAndEnabled() ? scaler_->ScaleFor(float(width), float(height)) : 1.f;
    // The negated comparison also catches NaN, which would pass a plain `s <= 1e-4f` test.
    if (!(s > 1e-4f) || !std::isfinite(s)) s = 1e-4f;  // a zero reference size must not divide by zero
    scaleFactor_ = s;
    rect_->SetDrivenByCanvas(true);
    // A 1920 x 1080 screen at scale 2 gives 960 x 540 canvas units.
    Vec2 size{float(width) / s, float(height) / s};
    if (rect_->anchorMin() != Vec2{}) rect_->SetAnchorMin({});
    if (rect_->anchorMax() != Vec2{}) rect_->SetAnchorMax({});
    if (Differs(rect_->sizeDelta().x, size.x) || Differs(rect_->sizeDelta().y, size.y)) rect_->SetSizeDelta(size);

    // The tree's world space is the screen: the rectangle's lower left corner lands on (0, 0).
    Vec2 pivot = rect_->pivot();
    // The position is that of the pivot: a centred pivot on 1920 x 1080 goes to (960, 540), with z
    // left alone.
    Vec3 want{pivot.x * float(width), pivot.y * float(height), rect_->position().z};
    Vec3 parentScale = rect_->parent() ? rect_->parent()->lossyScale() : Vec3::one();
    // Divides out the parent's scale so the world scale comes to s: 2 under a parent scaled by 4
    // gives 0.5.
    Vec3 scale{s / (parentScale.x != 0 ? parentScale.x : 1), s / (parentScale.y != 0 ? parentScale.y : 1),
               rect_->localScale().z};
    if (Differs(rect_->localScale().x, scale.x) || Differs(rect_->localScale().y, scale.y)) rect_->SetLocalScale(scale);
    if (rect_->rotation() != 0) rect_->SetRotation(0);
    Vec3 at = rect_->position();
    if (Differs(at.x, want.x) || Differs(at.y, want.y)) rect_->SetPosition(want);
}

}  // namespace eng
