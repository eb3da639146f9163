/*
 * Finds the upright rectangle around a quad from its lowest and highest corner coordinates, so
 * rotated quads fit too.
 */
#include "platform/ui/UiDrawList.h"

#include <algorithm>

namespace eng {

Rect UiQuad::bounds() const {
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace eng
