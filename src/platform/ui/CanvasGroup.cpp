/*
 * Publishes the enabled group in its RectTransform's links, where CanvasSystem's walk reads its
 * opacity and input rules.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace eng {

void CanvasGroup::Visit(FieldVisitor& v) {
    Component::Visit(v);
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
}

void CanvasGroup::Awake() {
    rect_ = RectTransform::Require(*this, "CanvasGroup");
}

void CanvasGroup::OnEnable() {
    if (rect_) rect_->links().group = this;
}

void CanvasGroup::OnDisable() {
    // Clears the slot only while this group still holds it.
    if (rect_ && rect_->links().group == this) rect_->links().group = nullptr;
}

}  // namespace eng
