#pragma once
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

/// A rectangle with round ends, `size` overall, the ends along `direction`. It is made of two
/// circles and a box; when the long side is not longer than the short one it is one circle
/// whose diameter is the side across `direction`.
class CapsuleCollider2D : public Collider2D {
public:
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);
    CapsuleDirection2D direction() const { return direction_; }
    void SetDirection(CapsuleDirection2D direction);
    void Visit(FieldVisitor& v) override;

protected:
    void BuildShapes(const Affine2D& toBody, ColliderShapes& out) const override;

private:
    Vec2 size_{0.5f, 1};
    CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

}  // namespace eng
