#pragma once
// One drawable element found by the canvas walk, with what it inherits from above it.
#include "platform/Math.h"

namespace eng {

class Canvas;
class Graphic;
class RectTransform;

struct UiNode {
    Graphic* graphic = nullptr;
    RectTransform* rectTransform = nullptr;
    Canvas* canvas = nullptr;  ///< the root canvas of its tree
    Rect rect;                 ///< its own rectangle, canvas units, pivot at the origin
    float scale = 1;           ///< screen pixels per canvas unit
    float alpha = 1;           ///< product of the groups' opacities above it, each at most 1
    bool interactable = true;  ///< no group above it forbids interaction
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;                 ///< screen pixels, when clipped
};

}  // namespace eng
