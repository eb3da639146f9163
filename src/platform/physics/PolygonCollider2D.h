#pragma once
#include "platform/physics/Collider2D.h"

namespace eng {

/// An outline of `points` (local space, shifted by the offset). Concave outlines are split into
/// convex pieces; an outline that crosses itself collides with nothing and is reported once.
class PolygonCollider2D : public Collider2D {
public:
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);
    /// How many convex pieces the outline was split into (0 when it cannot be used).
    int pieceCount();
    void Visit(FieldVisitor& v) override;

protected:
    void BuildShapes(const Affine2D& toBody, ColliderShapes& out) const override;

private:
    void Split() const;

    std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    mutable std::vector<Vec2> splitOf_;  // the outline the pieces were made from
    mutable std::vector<std::vector<Vec2>> pieces_;
    mutable bool split_ = false;
};

}  // namespace eng
