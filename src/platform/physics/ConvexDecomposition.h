#pragma once
// Splits a polygon outline into convex pieces small enough for the physics engine, which only
// simulates convex polygons of a few corners.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace eng {

class ConvexDecomposition {
public:
    struct Result {
        /// Counter-clockwise convex pieces covering the outline exactly.
        std::vector<std::vector<Vec2>> pieces;
        /// Why the outline cannot be used; empty on success.
        std::string error;
    };

    /// `outline` is a simple polygon in either winding, without repeating its first point.
    /// Repeated and collinear points are dropped first.
    static Result Decompose(const std::vector<Vec2>& outline, int maxVertices);

    /// Twice the signed area (positive for counter-clockwise).
    static float SignedArea2(const std::vector<Vec2>& polygon);
    static bool IsConvex(const std::vector<Vec2>& polygon);
};

}  // namespace eng
