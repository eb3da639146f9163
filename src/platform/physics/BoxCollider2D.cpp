#include "platform/physics/BoxCollider2D.h"

#include <cmath>

#include "platform/physics/ShapeMath.h"

namespace eng {

void BoxCollider2D::SetSize(Vec2 size) {
    size_ = size;
    ShapeChanged();
}

void BoxCollider2D::Visit(FieldVisitor& v) {
    Collider2D::Visit(v);
    v("size", size_);
}

void BoxCollider2D::BuildShapes(const Affine2D& toBody, ColliderShapes& out) const {
    float hx = std::fabs(size_.x) / 2, hy = std::fabs(size_.y) / 2;
    Vec2 c = offset();
    // Mapping the corners keeps any skew a scaled, turned parent gives the box.
    std::vector<Vec2>& corners = out.AddPolygon();
    for (Vec2 corner : {Vec2(-hx, -hy), Vec2(hx, -hy), Vec2(hx, hy), Vec2(-hx, hy)})
        corners.push_back(ShapeMath::Map(toBody, c + corner));
}

}  // namespace eng
