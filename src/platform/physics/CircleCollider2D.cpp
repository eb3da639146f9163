/*
 * Supplies one circle in body space, taking a negative radius by its size and a single scale for
 * both axes, so uneven scaling never makes an oval.
 */
#include "platform/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/ShapeMath.h"

namespace eng {

void CircleCollider2D::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CircleCollider2D::Visit(FieldVisitor& v) {
    Collider2D::Visit(v);
    v("radius", radius_);
}

void CircleCollider2D::BuildShapes(const Affine2D& toBody, ColliderShapes& out) const {
    float scale = std::max(ShapeMath::ScaleX(toBody), ShapeMath::ScaleY(toBody));
    out.AddCircle(ShapeMath::Map(toBody, offset()), std::fabs(radius_) * scale);
}

}  // namespace eng
