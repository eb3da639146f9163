#pragma once
// How many screen pixels a canvas unit is. With ScaleWithScreenSize a layout made for
// `referenceResolution` grows or shrinks with the screen; `matchWidthOrHeight` (0 = follow the
// width, 1 = follow the height) blends the two ratios logarithmically, so a match of 0.5 on a
// screen twice as wide and equally high scales by sqrt(2), not 1.5. It may change at run time.
#include "platform/Component.h"
#include "platform/Ref.h"

namespace eng {

class Canvas;

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
template <>
struct EnumNames<ScaleMode> {
    static const EnumTable* table();
};
template <>
struct EnumNames<ScreenMatchMode> {
    static const EnumTable* table();
};

class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    /// ConstantPixelSize: screen pixels per canvas unit.
    float scaleFactor = 1;
    /// ScaleWithScreenSize: the screen size, in pixels, the layout was made for.
    Vec2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// 0..1 (values outside are clamped).
    float matchWidthOrHeight = 0;

    /// Screen pixels per canvas unit on a screen of this size.
    float ScaleFor(float screenWidth, float screenHeight) const;

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<Canvas> canvas_;
};

}  // namespace eng
