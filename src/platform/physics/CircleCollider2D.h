#pragma once
#include "platform/physics/Collider2D.h"

namespace eng {

/// A circle on the offset; its radius grows with the larger of the object's two scales.
class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    void Visit(FieldVisitor& v) override;

protected:
    void BuildShapes(const Affine2D& toBody, ColliderShapes& out) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace eng
