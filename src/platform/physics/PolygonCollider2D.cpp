/*
 * Turns an outline, convex or not, into convex polygon shapes. The split is made on demand and
 * cached without offset or body transform, so BuildShapes can map the same pieces again after
 * either changes.
 */
#include "platform/physics/PolygonCollider2D.h"

#include <box2d/b2_settings.h>

#include "platform/physics/ConvexDecomposition.h"
#include "platform/physics/ShapeMath.h"

namespace eng {

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    // Drops the report about the old points; the next Split reports anew if these fail too.
    ClearFieldProblem();
    ShapeChanged();
}

void PolygonCollider2D::Visit(FieldVisitor& v) {
    Collider2D::Visit(v);
    v("points", points_);
}

int PolygonCollider2D::pieceCount() {
    Split();
    return int(pieces_.size());
}

void PolygonCollider2D::Split() const {
    // Scenes write the field directly, so the cache is keyed on the outline itself.
    if (split_ && splitOf_ == points_) return;
    // Set before the outcome is known, so a failed split is cached as well and is not repeated
    // until the points change.
    split_ = true;
    splitOf_ = points_;
    ConvexDecomposition::Result r = ConvexDecomposition::Decompose(points_, b2_maxPolygonVertices);
    // Empty when the split failed, so BuildShapes then adds nothing.
    pieces_ = std::move(r.pieces);
    if (!r.error.empty()) ReportFieldProblem("points", r.error + "; the collider is left without a shape");
}

void PolygonCollider2D::BuildShapes(const Affine2D& toBody, ColliderShapes& out) const {
    Split();
    for (const auto& piece : pieces_) {
        std::vector<Vec2>& corners = out.AddPolygon();
        for (Vec2 p : piece) corners.push_back(ShapeMath::Map(toBody, p + offset()));
    }
}

}  // namespace eng
