/*
 * Turns a pointer position into a value and shows that value through the anchors of a fill and a
 * handle. Presses and drags go through DragTo and SetNormalizedValue to Set, which clamps, stores,
 * updates the visuals and then notifies. Changes of range or rounding also pass through Set, so
 * they can raise the event as well. grabOffset_ carries the grip point from a press to the drags
 * that follow it.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace eng {

const EnumTable* EnumNames<SliderDirection>::table() {
    // The numbers repeat the enum's declaration order, so the two must be changed together.
    static const EnumTable t{{{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}}};
    return &t;
}

void Slider::Visit(FieldVisitor& v) {
    Selectable::Visit(v);
    v("fillRect", fillRect);
    v("handleRect", handleRect);
    v("direction", direction);
    v("minValue", minValue_);
    v("maxValue", maxValue_);
    v("wholeNumbers", wholeNumbers_);
    v("value", value_);
    v("onValueChanged", onValueChanged);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // A value written in the scene may lie outside the range; settle it without an event.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

int Slider::axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}
bool Slider::reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

float Slider::ClampValue(float v) const {
    // Sorting the bounds lets minValue exceed maxValue, which std::clamp would not accept. NaN is
    // replaced first because clamping would let it through.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers_ ? std::nearbyint(v) : v;
}

float Slider::value() const { return wholeNumbers_ ? std::nearbyint(value_) : value_; }

float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) return 0;
    // A reversed range works because both differences change sign: from 10 to 0, a value of 2
    // gives -8 / -10 = 0.8. The check above avoids 0 / 0.
    return std::clamp((value() - minValue_) / (maxValue_ - minValue_), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(n, 0.f, 1.f)); }

void Slider::SetMinValue(float v) {
    if (v == minValue_) return;
    minValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (v == maxValue_) return;
    maxValue_ = v;
    Set(value_, true);
    // Needed even when Set returns early: a value of 5 stays 5 when the maximum goes from 10 to
    // 20, but its normalized position drops from 0.5 to 0.25.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    if (on == wholeNumbers_) return;
    wholeNumbers_ = on;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
    float next = ClampValue(v);
    // An unchanged value ends here, so a listener that sets the same value again does not start a
    // loop. value_ is stored before the event, and listeners therefore read the new value.
    if (next == value_) return;
    value_ = next;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(next);
}

void Slider::UpdateVisuals() {
    const int a = axis();
    // At a normalized 0.25, LeftToRight gives the fill anchors 0 to 0.25 and the handle 0.25.
    // RightToLeft turns n into 0.75, so the fill covers 0.75 to 1. Anchors on the other axis span
    // the full parent.
    const float n = reversed() ? 1 - normalizedValue() : normalizedValue();
    auto with = [a](Vec2 v, float x) { (a == 0 ? v.x : v.y) = x; return v; };
    if (RectTransform* fill = fillRect.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        if (reversed()) lo = with(lo, n);
        else hi = with(hi, n);
        // Comparing first avoids a needless layout, since the anchor setters lay out on every
        // call.
        if (fill->anchorMin() != lo) fill->SetAnchorMin(lo);
        if (fill->anchorMax() != hi) fill->SetAnchorMax(hi);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 lo = with({0, 0}, n), hi = with({1, 1}, n);
        if (handle->anchorMin() != lo) handle->SetAnchorMin(lo);
        if (handle->anchorMax() != hi) handle->SetAnchorMax(hi);
    }
}

RectTransform* Slider::ClickRect() const {
    if (RectTransform* h = handleRect.get())
        if (RectTransform* p = h->parentRect()) return p;
    if (RectTransform* f = fillRect.get())
        if (RectTransform* p = f->parentRect()) return p;
    return rectTransform();
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // Checked again because the base returns nothing to say whether it accepted the press.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    grabOffset_ = {};
    RectTransform* handle = handleRect.get();
    if (handle && handle->ContainsWorldPoint(e.position)) {
        // Grabbing the handle off centre must not make it jump under the finger.
        RectTransform* area = ClickRect();
        Vec3 local = area->InverseTransformPoint({e.position.x, e.position.y, 0});
        Vec3 centre = area->InverseTransformPoint(handle->TransformPoint({handle->rect().x + handle->rect().width / 2,
                                                                         handle->rect().y + handle->rect().height / 2, 0}));
        // Measured in the slide area's space, the one DragTo uses. The press itself leaves the
        // value alone; later drags subtract this offset.
        grabOffset_ = {local.x - centre.x, local.y - centre.y};
        return;
    }
    DragTo(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    DragTo(e.position);
}

void Slider::DragTo(Vec2 p) {
    RectTransform* area = ClickRect();
    if (!area) return;
    // The area's placement must be current before the point is converted into its space.
    area->EnsureLayout();
    Rect r = area->rect();
    Vec3 local = area->InverseTransformPoint({p.x, p.y, 0});
    // For an area with x -100 and width 200, a pointer at 56 gripped 6 off centre gives (56 - 6 +
    // 100) / 200 = 0.75, which a reversed direction turns into 0.25.
    float along = axis() == 0 ? (local.x - grabOffset_.x - r.x) / r.width : (local.y - grabOffset_.y - r.y) / r.height;
    if (!std::isfinite(along)) return;  // a zero-sized slide area
    along = std::clamp(along, 0.f, 1.f);
    SetNormalizedValue(reversed() ? 1 - along : along);
}

}  // namespace eng
