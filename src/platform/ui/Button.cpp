/*
 * Saves the click event after the Selectable fields and sends pointer clicks and code presses
 * through one guarded path.
 */
#include "platform/ui/Button.h"

namespace eng {

void Button::Visit(FieldVisitor& v) {
    Selectable::Visit(v);
    v("onClick", onClick);
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

}  // namespace eng
