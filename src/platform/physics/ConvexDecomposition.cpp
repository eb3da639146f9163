/*
 * Splits an outline in a fixed order of steps, each relying on the ones before. Decompose rejects
 * non-finite points, cleans the corners, refuses outlines whose edges touch, and makes the winding
 * counter-clockwise, which the ear and convexity tests assume. A small convex outline is returned
 * whole; any other is cut into triangles that are then merged into larger convex pieces. Until the
 * last step a piece is a list of indices into the cleaned points, so shared edges are found by
 * comparing integers, not coordinates.
 */
#include "platform/physics/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Turn at b on the way a -> b -> c: positive for a left (convex) turn of a CCW outline.
float Turn(Vec2 a, Vec2 b, Vec2 c) { return Cross(b - a, c - b); }

// The cross product is the product of the lengths times the sine of the angle, so the limit is on
// the angle and does not depend on the outline's size. A spike that doubles back counts as
// straight too.
bool NearlyStraight(Vec2 a, Vec2 b, Vec2 c) {
    Vec2 e1 = b - a, e2 = c - b;
    return std::fabs(Cross(e1, e2)) <= 1e-6f * e1.magnitude() * e2.magnitude();
}

// Gives 1 for a left turn, -1 for a right turn and 0 within a relative tolerance. Coinciding
// points make both sides of the comparison 0 and so give 0.
int Orientation(Vec2 a, Vec2 b, Vec2 c) {
    float t = Turn(a, b, c);
    float scale = (b - a).magnitude() * (c - b).magnitude();
    if (std::fabs(t) <= 1e-7f * scale) return 0;
    return t > 0 ? 1 : -1;
}

// Only a bounding box test: it answers correctly only for a p already known to lie on the line
// through a and b.
bool OnSegment(Vec2 a, Vec2 b, Vec2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Segments cross when each has its ends on different sides of the other. For (0,0)-(2,2) and
// (0,2)-(2,0) the orientations are 1, -1 and -1, 1, so the first test returns true.
bool SegmentsTouch(Vec2 p1, Vec2 p2, Vec2 q1, Vec2 q2) {
    int o1 = Orientation(p1, p2, q1), o2 = Orientation(p1, p2, q2);
    int o3 = Orientation(q1, q2, p1), o4 = Orientation(q1, q2, p2);
    if (o1 != o2 && o3 != o4) return true;
    // A zero orientation means an end lies on the other segment's line; these tests find ends that
    // rest on the other segment and overlaps along one line.
    if (o1 == 0 && OnSegment(p1, p2, q1)) return true;
    if (o2 == 0 && OnSegment(p1, p2, q2)) return true;
    if (o3 == 0 && OnSegment(q1, q2, p1)) return true;
    if (o4 == 0 && OnSegment(q1, q2, p2)) return true;
    return false;
}

// Expects a counter-clockwise triangle. The border counts as inside, so a corner lying exactly on
// a would-be diagonal also blocks the ear.
bool InsideOrOnTriangle(Vec2 a, Vec2 b, Vec2 c, Vec2 p) {
    return Turn(a, b, p) >= 0 && Turn(b, c, p) >= 0 && Turn(c, a, p) >= 0;
}

std::vector<Vec2> Clean(const std::vector<Vec2>& in) {
    std::vector<Vec2> pts;
    // Each point is compared with the last one kept, not with its predecessor in the input.
    for (Vec2 p : in)
        if (pts.empty() || Vec2::Distance(pts.back(), p) > 1e-5f) pts.push_back(p);
    while (pts.size() > 1 && Vec2::Distance(pts.front(), pts.back()) <= 1e-5f) pts.pop_back();
    // Dropping one straight corner can make its neighbour straight, hence the loop.
    for (bool changed = true; changed && pts.size() >= 3;) {
        changed = false;
        for (size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
            size_t n = pts.size();
            // The neighbours wrap around, so the first and last corners are checked as well. An
            // outline lying on one line shrinks to two points, which Decompose then rejects.
            if (NearlyStraight(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n])) {
                pts.erase(pts.begin() + long(i));
                changed = true;
                break;
            }
        }
    }
    return pts;
}

// Index of the first pair of non-neighbouring edges that touch, or -1.
std::pair<int, int> FirstCrossing(const std::vector<Vec2>& p) {
    int n = int(p.size());
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            // Neighbouring edges share a corner and would always count as touching. The last edge
            // is a neighbour of edge 0.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            if (SegmentsTouch(p[size_t(i)], p[size_t((i + 1) % n)], p[size_t(j)], p[size_t((j + 1) % n)]))
                return {i, j};
        }
    return {-1, -1};
}

// Ear clipping: every simple polygon has at least two ears, so this ends unless rounding
// hides them.
bool Triangulate(const std::vector<Vec2>& p, std::vector<std::vector<int>>& triangles) {
    std::vector<int> left(p.size());
    for (size_t i = 0; i < p.size(); ++i) left[i] = int(i);
    while (left.size() > 3) {
        size_t n = left.size();
        bool clipped = false;
        for (size_t i = 0; i < n; ++i) {
            int a = left[(i + n - 1) % n], b = left[i], c = left[(i + 1) % n];
            // A straight or right-turning corner cannot be an ear.
            if (Turn(p[size_t(a)], p[size_t(b)], p[size_t(c)]) <= 0) continue;
            bool blocked = false;
            // Only corners still in the remaining outline can block; those already clipped lie
            // outside it.
            for (int other : left) {
                if (other == a || other == b || other == c) continue;
                if (InsideOrOnTriangle(p[size_t(a)], p[size_t(b)], p[size_t(c)], p[size_t(other)])) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            triangles.push_back({a, b, c});
            // This makes n and i stale, so the scan breaks off and starts again on the shorter
            // list.
            left.erase(left.begin() + long(i));
            clipped = true;
            break;
        }
        // The triangles found so far stay in the list, so the caller must discard them on false.
        if (!clipped) return false;
    }
    triangles.push_back(left);
    return true;
}

bool ConvexIndices(const std::vector<Vec2>& p, const std::vector<int>& poly) {
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = p[size_t(poly[(i + n - 1) % n])], b = p[size_t(poly[i])], c = p[size_t(poly[(i + 1) % n])];
        // Straight corners are allowed, since merging triangles can produce them.
        if (Orientation(a, b, c) < 0) return false;
    }
    return true;
}

// Joins `x` and `y` across their shared edge, if they share one.
bool JoinAcrossEdge(const std::vector<int>& x, const std::vector<int>& y, std::vector<int>& out) {
    size_t nx = x.size(), ny = y.size();
    for (size_t i = 0; i < nx; ++i) {
        // Both pieces run counter-clockwise, so a shared edge appears as u to v in one and v to u
        // in the other. Joining 0,1,2 with 0,2,3 matches at u = 2, v = 0 and gives 0,1,2,3.
        int u = x[i], v = x[(i + 1) % nx];
        for (size_t j = 0; j < ny; ++j) {
            if (y[j] != v || y[(j + 1) % ny] != u) continue;
            out.clear();
            // x from v round to u, then y's corners strictly between u and v.
            for (size_t k = 0; k < nx; ++k) out.push_back(x[(i + 1 + k) % nx]);
            for (size_t k = 2; k < ny; ++k) out.push_back(y[(j + k) % ny]);
            return true;
        }
    }
    return false;
}

// Hertel-Mehlhorn: drop diagonals while the joined piece stays convex and small enough.
void MergePieces(const std::vector<Vec2>& p, std::vector<std::vector<int>>& polys, int maxVertices) {
    std::vector<int> joined;
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < polys.size() && !changed; ++i)
            for (size_t j = i + 1; j < polys.size() && !changed; ++j) {
                // The two shared corners are counted twice, so two triangles join into 3 + 3 - 2 =
                // 4 corners.
                if (int(polys[i].size() + polys[j].size()) - 2 > maxVertices) continue;
                if (!JoinAcrossEdge(polys[i], polys[j], joined) || !ConvexIndices(p, joined)) continue;
                // The search restarts after each merge because the indices have shifted. It ends
                // because every merge leaves one piece fewer.
                polys[i] = joined;
                polys.erase(polys.begin() + long(j));
                changed = true;
            }
    }
}

}  // namespace

// Sums in double because large, nearly equal products cancel. A counter-clockwise unit square
// gives 2, and an empty list gives 0.
float ConvexDecomposition::SignedArea2(const std::vector<Vec2>& poly) {
    double sum = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        sum += double(a.x) * b.y - double(b.x) * a.y;
    }
    return float(sum);
}

// Judges by turns alone, so a clockwise outline gives false. Decompose calls it only after fixing
// the winding and ruling out crossings.
bool ConvexDecomposition::IsConvex(const std::vector<Vec2>& poly) {
    std::vector<int> idx(poly.size());
    for (size_t i = 0; i < poly.size(); ++i) idx[i] = int(i);
    return poly.size() >= 3 && ConvexIndices(poly, idx);
}

ConvexDecomposition::Result ConvexDecomposition::Decompose(const std::vector<Vec2>& outline, int maxVertices) {
    Result r;
    for (Vec2 v : outline)
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            r.error = "has a point that is not a finite number";
            return r;
        }
    std::vector<Vec2> p = Clean(outline);
    if (p.size() < 3) {
        r.error = "needs at least 3 points that are not all on one line";
        return r;
    }
    // The edge numbers count the cleaned points, so they can differ from positions in the caller's
    // outline.
    if (auto [i, j] = FirstCrossing(p); i >= 0) {
        r.error = "is not a simple outline: its edges " + std::to_string(i) + " and " + std::to_string(j) + " cross";
        return r;
    }
    float area2 = SignedArea2(p);
    if (std::fabs(area2) < 1e-8f) {
        r.error = "encloses no area";
        return r;
    }
    if (area2 < 0) std::reverse(p.begin(), p.end());
    if (IsConvex(p) && int(p.size()) <= maxVertices) {
        r.pieces.push_back(p);
        return r;
    }
    std::vector<std::vector<int>> polys;
    if (!Triangulate(p, polys)) {
        r.error = "could not be split into convex pieces (nearly touching edges?)";
        return r;
    }
    MergePieces(p, polys, maxVertices);
    for (auto& poly : polys) {
        std::vector<Vec2> piece;
        for (int i : poly) piece.push_back(p[size_t(i)]);
        r.pieces.push_back(std::move(piece));
    }
    return r;
}

}  // namespace eng
