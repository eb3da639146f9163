/*
 * Publishes the enabled mask in its RectTransform's links and withdraws it on disable; without a
 * RectTransform it registers nothing.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace eng {

void RectMask2D::Awake() {
    rect_ = RectTransform::Require(*this, "RectMask2D");
}

void RectMask2D::OnEnable() {
    if (rect_) rect_->links().mask = this;
}

void RectMask2D::OnDisable() {
    if (rect_ && rect_->links().mask == this) rect_->links().mask = nullptr;
}

}  // namespace eng
