#pragma once
// Opacity and input rules for a whole branch of widgets. Opacities multiply down the tree, each
// taken as at most 1 (a fade that overshoots to 1.025 shows fully opaque). An element under a
// group with `blocksRaycasts` off lets the pointer through to what lies below; one under a group
// with `interactable` off still catches the pointer but does not respond. Opacity does not
// decide hits: a fully transparent element still blocks unless its group stops raycasts.
#include "platform/Component.h"

namespace eng {

class RectTransform;

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    /// The groups above this one do not apply below it.
    bool ignoreParentGroups = false;

    void SetAlpha(float a) { alpha = a; }

    void Visit(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RectTransform* rect_ = nullptr;
};

}  // namespace eng
