#pragma once
#include "platform/physics/Collider2D.h"

namespace eng {

/// An open line through `points` (local space, shifted by the offset). It has no inside, so
/// point queries never find it and it cannot collide with another edge.
class EdgeCollider2D : public Collider2D {
public:
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);
    void Visit(FieldVisitor& v) override;

protected:
    void BuildShapes(const Affine2D& toBody, ColliderShapes& out) const override;

private:
    std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
};

}  // namespace eng
