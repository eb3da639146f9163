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

void BoxCollider2D::BuildShapes(const Affine2D& toBody, std::vector<ColliderShape>& out) const {
    float hx = std::fabs(size_.x) / 2, hy = std::fabs(size_.y) / 2;
    Vec2 c = offset();
    // Mapping the corners keeps any skew a scaled, turned parent gives the box.
    out.push_back(ColliderShape::Polygon({ShapeMath::Map(toBody, c + Vec2(-hx, -hy)),
                                          ShapeMath::Map(toBody, c + Vec2(hx, -hy)),
                                          ShapeMath::Map(toBody, c + Vec2(hx, hy)),
                                          ShapeMath::Map(toBody, c + Vec2(-hx, hy))}));
}

}  // namespace eng
