#pragma once
// Raises onClick when the pointer is pressed and released on it while it is interactable.
#include "platform/SceneEvent.h"
#include "platform/ui/Selectable.h"

namespace eng {

class Button : public Selectable {
public:
    SceneEvent<> onClick;

    /// Clicks it from code (interactable rules apply, as for the pointer).
    void Press();

    void OnPointerClick(const PointerEventData& e) override;
    void Visit(FieldVisitor& v) override;
};

}  // namespace eng
