#pragma once
// Base of the widgets the pointer works (Button, Toggle, Slider): whether it responds, its colour
// tint per state on a target graphic, and the pointer callbacks the event system calls.
// A widget responds when its own `interactable` is set and no CanvasGroup above it forbids it.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/PointerEventData.h"

namespace eng {

class Graphic;
class RectTransform;

enum class Transition { None, ColorTint };
template <>
struct EnumNames<Transition> {
    static const EnumTable* table();
};

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    /// Multiplies the state's colour.
    float colorMultiplier = 1;
    /// Seconds of real time a change of tint takes.
    float fadeDuration = 0.1f;

    void Visit(FieldVisitor& v) {
        v("normalColor", normalColor);
        v("pressedColor", pressedColor);
        v("disabledColor", disabledColor);
        v("colorMultiplier", colorMultiplier);
        v("fadeDuration", fadeDuration);
    }
};

class Selectable : public Component {
public:
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    /// The graphic the tint goes on; the object's own graphic when not set.
    Ref<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    /// Its own flag and every CanvasGroup above it allow interaction.
    bool IsInteractable() const;
    /// Held down by the pointer, which is still over it.
    bool isPressed() const { return pressed_ && pointerInside_; }
    RectTransform* rectTransform() const { return rect_; }

    // Called by the event system. Overrides call the base first.
    virtual void OnPointerDown(const PointerEventData&);
    virtual void OnPointerUp(const PointerEventData&);
    virtual void OnPointerClick(const PointerEventData&) {}
    /// Whether the widget follows drags (then it gets the three calls below).
    virtual bool wantsDrag() const { return false; }
    /// Whether a drag waits for the pointer to move a few pixels first.
    virtual bool usesDragThreshold() const { return true; }
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    void SetPointerInside(bool inside) { pointerInside_ = inside; }

    void Visit(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    /// The current tint target was reached at once (first frame, or a transition without fade).
    void SnapTint();

private:
    Color StateColor() const;

    RectTransform* rect_ = nullptr;
    bool interactable_ = true;
    bool pressed_ = false;
    bool pointerInside_ = false;
    Color tintFrom_ = Color::white(), tintTo_ = Color::white();
    float tintTime_ = 0;
    bool tintStarted_ = false;
};

}  // namespace eng
