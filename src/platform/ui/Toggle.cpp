/*
 * Sends clicks and both setters through one private step that stores the state, updates the mark
 * and then, unless silent, tells listeners.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"

namespace eng {

void Toggle::Visit(FieldVisitor& v) {
    Selectable::Visit(v);
    v("isOn", isOn_);
    v("graphic", graphic);
    v("onValueChanged", onValueChanged);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowMark();
}

void Toggle::Update() {
    Selectable::Update();
    ShowMark();  // the mark may have been assigned or swapped since the last change
}

void Toggle::Set(bool on, bool notify) {
    // Setting the present state again stops here, so listeners hear real changes.
    if (isOn_ == on) return;
    isOn_ = on;
    ShowMark();
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowMark() {
    // Hiding is done through alpha; without a mark nothing happens.
    if (Graphic* g = graphic.get()) g->SetRendererAlpha(isOn_ ? 1.f : 0.f);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

}  // namespace eng
