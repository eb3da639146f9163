/*
 * Tracks a pointer widget's pressed and disabled state and fades a matching tint on its target
 * graphic. OnEnable registers the widget in the RectTransform's links, and the pointer callbacks
 * just change flags. Update polls the colour those flags and the groups lead to, so a change of
 * interactable, group or colour shows at the next Update without a notification.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace eng {

const EnumTable* EnumNames<Transition>::table() {
    static const EnumTable t{{{"None", int(Transition::None)}, {"ColorTint", int(Transition::ColorTint)}}};
    return &t;
}

namespace {
Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void Selectable::Visit(FieldVisitor& v) {
    Component::Visit(v);
    v("interactable", interactable_);
    v("transition", transition);
    v("colors", colors);
    v("targetGraphic", targetGraphic);
}

void Selectable::Awake() {
    rect_ = RectTransform::Require(*this, type().name.c_str());
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    if (!rect_) return;
    Selectable*& slot = rect_->links().selectable;
    if (slot && slot != this) {
        Debug::LogError(Format("'{0}' has two pointer widgets ({1} and {2}); only the first responds",
                               gameObject()->path(), slot->type().name, type().name));
        return;
    }
    slot = this;
    SnapTint();
}

void Selectable::OnDisable() {
    // The slot is cleared only by its holder, so disabling a rejected second widget leaves the
    // first one registered.
    if (rect_ && rect_->links().selectable == this) rect_->links().selectable = nullptr;
    pressed_ = pointerInside_ = false;
    if (transition == Transition::ColorTint)
        if (Graphic* g = targetGraphic.get()) g->SetTint(Color::white());
}

bool Selectable::IsInteractable() const {
    if (!interactable_) return false;
    // The walk starts at the widget's own object, so a group there counts too. A group with
    // ignoreParentGroups is still checked itself before it ends the walk.
    for (Transform* t = transform(); t; t = t->parent()) {
        auto* rt = dynamic_cast<RectTransform*>(t);
        const CanvasGroup* g = rt ? rt->links().group : nullptr;
        if (!g) continue;
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) break;
    }
    return true;
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    pressed_ = pointerInside_ = true;
}

void Selectable::OnPointerUp(const PointerEventData&) { pressed_ = false; }

Color Selectable::StateColor() const {
    // Disabled wins over pressed. The multiplied channels, alpha included, are capped at 1: 0.784
    // with a multiplier of 2 gives 1, not 1.568.
    const Color& base = !IsInteractable() ? colors.disabledColor : isPressed() ? colors.pressedColor : colors.normalColor;
    float m = colors.colorMultiplier;
    return {std::min(base.r * m, 1.f), std::min(base.g * m, 1.f), std::min(base.b * m, 1.f), std::min(base.a * m, 1.f)};
}

void Selectable::SnapTint() {
    tintFrom_ = tintTo_ = StateColor();
    // A full tintTime_ marks the fade as finished, so Update leaves the graphic alone until the
    // state colour changes.
    tintTime_ = colors.fadeDuration;
    tintStarted_ = true;
    if (transition == Transition::ColorTint)
        if (Graphic* g = targetGraphic.get()) g->SetTint(tintTo_);
}

void Selectable::Update() {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    Color target = StateColor();
    if (!tintStarted_) {
        SnapTint();
        return;
    }
    if (target != tintTo_) {
        // Starting from the tint now on the graphic keeps a change in mid-fade from jumping.
        tintFrom_ = g->tint();
        tintTo_ = target;
        tintTime_ = 0;
    }
    // Handled before the division by fadeDuration below.
    if (colors.fadeDuration <= 0) {
        g->SetTint(tintTo_);
        return;
    }
    if (tintTime_ >= colors.fadeDuration) return;
    // Capping the time makes the last step land exactly on the target: with a fade of 0.1 and
    // frames of 0.04 the fractions are 0.4, 0.8 and 1.
    tintTime_ = std::min(colors.fadeDuration, tintTime_ + Time::unscaledDeltaTime());
    g->SetTint(Lerp(tintFrom_, tintTo_, tintTime_ / colors.fadeDuration));
}

}  // namespace eng
