/*
 * Computes rectangles from anchors, pivot and offsets, and writes the resulting placement into the
 * Transform's local position. The setters store a value and lay out again at once, ancestors
 * first. anchorRef_ and applied_ remember the last layout, so a local position that differs from
 * applied_ is read as an outside move and turned back into anchoredPosition_. Sizes are not
 * cached: rect() works them out through the parent chain on demand.
 */
#include "platform/ui/RectTransform.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace eng {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 LerpV(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
}  // namespace

RectTransform* RectTransform::Create(GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                                     Vec2 position, Vec2 size, Vec2 pivot) {
    GameObject* go = parent->world().CreateGameObject(name, &ComponentType::Of<RectTransform>());
    auto* rt = static_cast<RectTransform*>(go->transform());
    // The parent is set before the anchors and offsets because each setter below lays out at once
    // and measures against the parent's rectangle.
    rt->SetParent(parent->transform(), false);
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

RectTransform* RectTransform::Require(const Component& c, const char* componentName) {
    auto* rt = dynamic_cast<RectTransform*>(c.transform());
    if (!rt)
        Debug::LogError(Format("{0} on '{1}' needs a RectTransform: give the object "
                               "\"transform\": {\"type\": \"RectTransform\"}",
                               componentName, c.gameObject()->path()));
    return rt;
}

RectTransform* RectTransform::parentRect() const { return dynamic_cast<RectTransform*>(parent()); }

Rect RectTransform::ParentRectValue() const {
    RectTransform* p = parentRect();
    return p ? p->rect() : Rect{};
}

// Anchors that span the parent make sizeDelta a difference from the parent's size: width 800,
// anchors 0 to 1 and sizeDelta -20 give 780, and pivot 0.5 puts x at -390. Equal anchors make
// sizeDelta the size itself.
Rect RectTransform::ComputeRect(const Rect& parent) const {
    Vec2 size{parent.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
              parent.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// Picks the point between the two anchors at the pivot's fraction, in the parent's own space. For
// a parent at x -400 with width 800, both anchors at 1 give x 400.
Vec2 RectTransform::AnchorReference(const Rect& parent) const {
    Vec2 pmin{parent.x, parent.y}, psize{parent.width, parent.height};
    return pmin + Mul(psize, LerpV(anchorMin_, anchorMax_, pivot_));
}

Rect RectTransform::rect() const { return ComputeRect(ParentRectValue()); }

Vec2 RectTransform::anchoredPosition() const {
    if (placed_) {
        Vec3 lp = localPosition();
        // The exact comparison works because applied_ holds the very values layout wrote. With
        // anchorRef_.x 400 and applied_.x 390, a tween to 380 reads back as -20.
        if (lp.x != applied_.x || lp.y != applied_.y) return Vec2{lp.x, lp.y} - anchorRef_;
    }
    return anchoredPosition_;
}

void RectTransform::ApplyLayout(const Rect& parent) {
    if (drivenByCanvas_) return;
    Vec3 lp = localPosition();
    // This must run before anchorRef_ is replaced: the outside move was made relative to the old
    // reference point, and without it the next lines would put the node back.
    if (placed_ && (lp.x != applied_.x || lp.y != applied_.y)) anchoredPosition_ = Vec2{lp.x, lp.y} - anchorRef_;
    anchorRef_ = AnchorReference(parent);
    Vec2 want = anchorRef_ + anchoredPosition_;
    placed_ = true;
    applied_ = want;
    if (want.x != lp.x || want.y != lp.y) SetLocalPosition({want.x, want.y, lp.z});
}

void RectTransform::EnsureLayout() {
    RectTransform* p = parentRect();
    // Ancestors are placed first so that localToWorld() is current for the whole chain when a
    // query follows.
    if (p) p->EnsureLayout();
    ApplyLayout(p ? p->rect() : Rect{});
}

void RectTransform::Relayout() {
    RectTransform* p = parentRect();
    if (p) p->EnsureLayout();
    ApplyLayout(p ? p->rect() : Rect{});
}

void RectTransform::SetAnchorMin(Vec2 v) {
    anchoredPosition_ = anchoredPosition();  // a pending move is measured from the old anchors
    anchorMin_ = v;
    Relayout();
}
void RectTransform::SetAnchorMax(Vec2 v) {
    anchoredPosition_ = anchoredPosition();
    anchorMax_ = v;
    Relayout();
}
void RectTransform::SetPivot(Vec2 v) {
    anchoredPosition_ = anchoredPosition();
    pivot_ = v;
    Relayout();
}
void RectTransform::SetSizeDelta(Vec2 v) {
    sizeDelta_ = v;
    Relayout();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    // The new value replaces any move made through the Transform since the last layout.
    Vec3 lp = localPosition();
    // Matching applied_ to the current position makes ApplyLayout see no outside move, which would
    // otherwise overwrite the new value.
    applied_ = {lp.x, lp.y};
    anchoredPosition_ = v;
    Relayout();
}

std::array<Vec2, 4> RectTransform::worldCorners() const {
    const_cast<RectTransform*>(this)->EnsureLayout();
    Rect r = rect();
    const Affine2D& m = localToWorld();
    auto at = [&](float x, float y) { Vec3 p = m.Apply({x, y, 0}); return Vec2{p.x, p.y}; };
    return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
}

bool RectTransform::ContainsWorldPoint(Vec2 p) const {
    Vec3 local = localToWorld().Inverse().Apply({p.x, p.y, 0});
    Rect r = rect();
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

void RectTransform::Visit(FieldVisitor& v) {
    anchoredPosition_ = anchoredPosition();  // a copy made now keeps where the node stands
    Transform::Visit(v);
    v("anchorMin", anchorMin_);
    v("anchorMax", anchorMax_);
    v("pivot", pivot_);
    v("anchoredPosition", anchoredPosition_);
    v("sizeDelta", sizeDelta_);
}

}  // namespace eng
