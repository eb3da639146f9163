#pragma once
// Placing collider geometry with a 2D affine map.
#include <cmath>

#include "platform/Transform.h"

namespace eng {

struct ShapeMath {
    static Vec2 Map(const Affine2D& m, Vec2 p) { return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty}; }
    /// How much the map stretches its x and y axes.
    static float ScaleX(const Affine2D& m) { return std::sqrt(m.a * m.a + m.b * m.b); }
    static float ScaleY(const Affine2D& m) { return std::sqrt(m.c * m.c + m.d * m.d); }
    /// The angle (radians) the map turns its x axis by.
    static float Angle(const Affine2D& m) { return std::atan2(m.b, m.a); }
};

}  // namespace eng
