#pragma once
// Clips the widgets below it to its own rectangle (the screen-aligned box around it): their quads
// carry the box as a scissor, quads wholly outside are dropped, and the pointer only reaches
// them inside it.
#include "platform/Component.h"

namespace eng {

class RectTransform;

class RectMask2D : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RectTransform* rect_ = nullptr;
};

}  // namespace eng
