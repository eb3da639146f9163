#pragma once
#include "platform/physics/Collider2D.h"

namespace eng {

/// A rectangle of `size` centred on the offset, turned and scaled with the object.
class BoxCollider2D : public Collider2D {
public:
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);
    void Visit(FieldVisitor& v) override;

protected:
    void BuildShapes(const Affine2D& toBody, ColliderShapes& out) const override;

private:
    Vec2 size_{1, 1};
};

}  // namespace eng
