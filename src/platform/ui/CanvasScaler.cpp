/*
 * Turns a screen size into pixels per canvas unit and attaches itself to the Canvas on the same
 * object while enabled. Canvas::Drive asks ScaleFor again on each run, so changed fields take
 * effect at the next layout.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"

namespace eng {

const EnumTable* EnumNames<ScaleMode>::table() {
    static const EnumTable t{{{"ConstantPixelSize", int(ScaleMode::ConstantPixelSize)},
                              {"ScaleWithScreenSize", int(ScaleMode::ScaleWithScreenSize)}}};
    return &t;
}

const EnumTable* EnumNames<ScreenMatchMode>::table() {
    static const EnumTable t{{{"MatchWidthOrHeight", int(ScreenMatchMode::MatchWidthOrHeight)},
                              {"Expand", int(ScreenMatchMode::Expand)},
                              {"Shrink", int(ScreenMatchMode::Shrink)}}};
    return &t;
}

float CanvasScaler::ScaleFor(float w, float h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    // Keeps both ratios above zero, which the divisions and logarithms below rely on.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
    float rw = w / referenceResolution.x, rh = h / referenceResolution.y;
    switch (screenMatchMode) {
        // With ratios 2 and 1, Expand takes 1 so the whole reference area stays on screen, and
        // Shrink takes 2 so the area overflows one side.
        case ScreenMatchMode::Expand: return std::min(rw, rh);
        case ScreenMatchMode::Shrink: return std::max(rw, rh);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    float t = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    float lw = std::log2(rw), lh = std::log2(rh);
    // Blends the exponents, not the ratios: 4 and 1 become 2 and 0, and a match of 0.5 gives 2^1 =
    // 2.
    return std::exp2(lw + (lh - lw) * t);
}

void CanvasScaler::Visit(FieldVisitor& v) {
    Component::Visit(v);
    v("uiScaleMode", uiScaleMode);
    v("scaleFactor", scaleFactor);
    v("referenceResolution", referenceResolution);
    v("screenMatchMode", screenMatchMode);
    v("matchWidthOrHeight", matchWidthOrHeight);
}

void CanvasScaler::OnEnable() {
    canvas_ = GetComponent<Canvas>();
    if (canvas_) canvas_->scaler_ = this;
}

void CanvasScaler::OnDisable() {
    if (canvas_ && canvas_->scaler_ == this) canvas_->scaler_ = nullptr;
}

}  // namespace eng
