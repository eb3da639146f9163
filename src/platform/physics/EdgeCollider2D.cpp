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

void EdgeCollider2D::BuildShapes(const Affine2D& toBody, std::vector<ColliderShape>& out) const {
    std::vector<Vec2> mapped;
    mapped.reserve(points_.size());
    for (Vec2 p : points_) mapped.push_back(ShapeMath::Map(toBody, p + offset()));
    out.push_back(ColliderShape::Chain(std::move(mapped)));
}

}  // namespace eng
