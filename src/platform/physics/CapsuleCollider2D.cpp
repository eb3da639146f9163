/*
 * Builds a capsule from its size and direction as circles and a box in body space. The setters
 * announce each change through ShapeChanged, and BuildShapes works from the fields as they stand
 * when it is called.
 */
#include "platform/physics/CapsuleCollider2D.h"

#include <box2d/b2_common.h>

#include <cmath>

#include "platform/physics/ShapeMath.h"

namespace eng {

void CapsuleCollider2D::SetSize(Vec2 size) {
    size_ = size;
    ShapeChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D direction) {
    direction_ = direction;
    ShapeChanged();
}

void CapsuleCollider2D::Visit(FieldVisitor& v) {
    Collider2D::Visit(v);
    v("size", size_);
    v("direction", direction_);
}

void CapsuleCollider2D::BuildShapes(const Affine2D& toBody, ColliderShapes& out) const {
    // Scale first, then build: a stretched capsule is a longer capsule, not an oval.
    float w = std::fabs(size_.x) * ShapeMath::ScaleX(toBody);
    float h = std::fabs(size_.y) * ShapeMath::ScaleY(toBody);
    bool vertical = direction_ == CapsuleDirection2D::Vertical;
    float across = vertical ? w : h, along = vertical ? h : w;
    // `half` is the distance from the centre to the centre of each round end. The default 0.5 by 1
    // at scale 1 gives radius 0.25 and half 0.25, so 0.5 + 0.5 = 1 overall. It turns negative when
    // the side across is the longer one.
    float radius = across / 2, half = along / 2 - radius;
    Vec2 centre = ShapeMath::Map(toBody, offset());
    if (half < b2_linearSlop) {
        out.AddCircle(centre, radius);
        return;
    }
    float angle = ShapeMath::Angle(toBody);
    Vec2 x{std::cos(angle), std::sin(angle)}, y{-x.y, x.x};  // the object's axes in body space
    Vec2 axis = vertical ? y : x, side = vertical ? x : y;
    Vec2 tip = axis * half, edge = side * radius;
    out.AddCircle(centre + tip, radius);
    out.AddCircle(centre - tip, radius);
    std::vector<Vec2>& corners = out.AddPolygon();
    for (Vec2 corner : {centre - tip - edge, centre - tip + edge, centre + tip + edge, centre + tip - edge})
        corners.push_back(corner);
}

}  // namespace eng
