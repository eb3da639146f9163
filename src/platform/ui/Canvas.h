#pragma once
// The root of a widget tree drawn over the game in screen space. A root canvas sizes its own
// RectTransform to the screen divided by its scale factor, so its children lay out in canvas
// units; higher `sortingOrder` canvases draw (and take the pointer) on top. A canvas placed
// inside another canvas's tree is part of that tree and does not sort on its own.
#include "platform/Component.h"

namespace eng {

class CanvasScaler;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay };
template <>
struct EnumNames<RenderMode> {
    static const EnumTable* table();
};

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;

    /// Screen pixels per canvas unit (from the CanvasScaler on the object, else 1).
    float scaleFactor() const { return scaleFactor_; }
    /// Not inside another enabled canvas's tree.
    bool isRootCanvas() const;
    RectTransform* rectTransform() const { return rect_; }

    void Visit(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Sizes and places a root canvas for a screen of `width` x `height` pixels.
    void Drive(int width, int height);
    /// Order among canvases of equal sortingOrder: the one enabled first draws first.
    unsigned long long enableSerial() const { return serial_; }

private:
    friend class CanvasScaler;
    RectTransform* rect_ = nullptr;
    CanvasScaler* scaler_ = nullptr;
    float scaleFactor_ = 1;
    unsigned long long serial_ = 0;
};

}  // namespace eng
