#pragma once
// A value between minValue and maxValue set by dragging along the slider, or from code. The
// value is clamped to the range and, with wholeNumbers, rounded to the nearest whole number
// (halves to even). onValueChanged fires with the new value whenever it changes, from a drag,
// from SetValue, or because the range moved under it. The fill's anchors cover the range up to
// the value and the handle's anchors sit at the value.
//
// The pointer is measured along the handle's parent (the handle's slide area) when there is a
// handle, else along the fill's parent, else along the slider's own rectangle.
#include "platform/SceneEvent.h"
#include "platform/ui/Selectable.h"

namespace eng {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct EnumNames<SliderDirection> {
    static const EnumTable* table();
};

class Slider : public Selectable {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    SceneEvent<float> onValueChanged;

    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    /// 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float n);
    float minValue() const { return minValue_; }
    void SetMinValue(float v);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);

    void OnPointerDown(const PointerEventData& e) override;
    bool wantsDrag() const override { return true; }
    bool usesDragThreshold() const override { return false; }
    void OnDrag(const PointerEventData& e) override;

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void DragTo(Vec2 screenPoint);
    RectTransform* ClickRect() const;
    int axis() const;
    bool reversed() const;

    float minValue_ = 0, maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    Vec2 grabOffset_{};
};

}  // namespace eng
