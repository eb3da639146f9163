/*
 * Keeps the points of an open line and copies them into a single chain, offset first and then
 * mapped to the body, when shapes are built.
 */
#include "platform/physics/EdgeCollider2D.h"

#include "platform/physics/ShapeMath.h"

namespace eng {

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void EdgeCollider2D::Visit(FieldVisitor& v) {
    Collider2D::Visit(v);
    v("points", points_);
}

void EdgeCollider2D::BuildShapes(const Affine2D& toBody, ColliderShapes& out) const {
    std::vector<Vec2>& mapped = out.AddChain();
    for (Vec2 p : points_) mapped.push_back(ShapeMath::Map(toBody, p + offset()));
}

}  // namespace eng
