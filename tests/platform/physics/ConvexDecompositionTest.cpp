// Outlines split into convex pieces of at most 8 corners that cover them exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/ConvexDecomposition.h"

using namespace eng;

namespace {

// Splits outlines and checks the pieces by their properties, not against a fixed list, so the
// algorithm may cut in other places. Each row either names a fragment of the expected error or
// gives the least number of pieces. The helpers above the table generate the longer outlines.
struct OutlineCase {
    const char* name;
    std::vector<Vec2> outline;
    const char* error;  // a fragment of the error, or null when it must split
    int minPieces;
};

void PrintTo(const OutlineCase& c, std::ostream* os) { *os << c.name; }

std::vector<Vec2> RegularPolygon(int corners, float radius, float innerRadius = 0) {
    std::vector<Vec2> out;
    for (int i = 0; i < corners; ++i) {
        float a = 2 * Mathf::PI * i / corners;
        // With an inner radius given, odd corners use it: 10 corners with radii 2 and 0.8 make a
        // star of five points.
        float r = (innerRadius > 0 && i % 2) ? innerRadius : radius;
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

std::vector<Vec2> Comb(int teeth) {
    std::vector<Vec2> out{{0, 0}, {float(2 * teeth), 0}};
    for (int i = teeth - 1; i >= 0; --i) {
        // Goes from right to left, so the outline stays counter-clockwise after the bottom edge.
        // Tooth i covers x from 2i + 1 to 2i + 2, for example 11 to 12 for i = 5.
        out.push_back({2.f * i + 2, 3});
        out.push_back({2.f * i + 1, 3});
        out.push_back({2.f * i + 1, 1});
        out.push_back({2.f * i, 1});
    }
    out.pop_back();  // the last tooth's inner corner is the outline's start side
    out.push_back({0, 3});
    return out;
}

class Decomposition : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(Decomposition, PiecesAreConvexSmallAndCoverTheOutline) {
    const OutlineCase& c = GetParam();
    auto r = ConvexDecomposition::Decompose(c.outline, 8);
    if (c.error) {
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        // A refused outline must not leave some of its pieces behind.
        EXPECT_TRUE(r.pieces.empty());
        return;
    }
    ASSERT_EQ(r.error, "");
    EXPECT_GE(int(r.pieces.size()), c.minPieces);
    float area = 0;
    for (const auto& piece : r.pieces) {
        EXPECT_GE(piece.size(), 3u);
        EXPECT_LE(piece.size(), 8u);
        EXPECT_TRUE(ConvexDecomposition::IsConvex(piece));
        EXPECT_GT(ConvexDecomposition::SignedArea2(piece), 0) << "counter-clockwise";
        for (Vec2 p : piece)
            EXPECT_NE(std::find(c.outline.begin(), c.outline.end(), p), c.outline.end()) << "no new corners";
        // SignedArea2 gives twice the area, hence the halving.
        area += ConvexDecomposition::SignedArea2(piece) / 2;
    }
    // A clockwise outline has a negative signed area, so its size is taken before comparing with
    // the pieces, which are all positive. The L has area 5, for example.
    float outline = std::fabs(ConvexDecomposition::SignedArea2(c.outline)) / 2;
    EXPECT_NEAR(area, outline, 1e-4f * outline) << "pieces neither overlap nor leave gaps";
}

std::vector<Vec2> Reversed(std::vector<Vec2> v) {
    std::reverse(v.begin(), v.end());
    return v;
}

// Must stay above the table, which copies it while being initialised; globals in one file are set
// up in order of definition.
const std::vector<Vec2> kL{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};

const OutlineCase kOutlineCases[] = {
    {"a square stays whole", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, nullptr, 1},
    {"an L splits in two", kL, nullptr, 2},
    {"a clockwise L", Reversed(kL), nullptr, 2},
    {"an L with extra points along its sides", {{0, 0}, {1.5f, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {1, 3}, {0, 3}},
     nullptr, 2},
    {"an L whose first point is repeated at the end", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}, {0, 0}}, nullptr,
     2},
    {"a convex 12-gon is too many corners for one piece", RegularPolygon(12, 2), nullptr, 2},
    {"a five-pointed star", RegularPolygon(10, 2, 0.8f), nullptr, 3},
    {"a comb of six teeth", Comb(6), nullptr, 7},
    {"a bow tie crosses itself", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "cross", 0},
    {"an outline touching itself", {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, "cross", 0},
    {"two points", {{0, 0}, {1, 0}}, "at least 3", 0},
    {"points on a line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, "at least 3", 0},
    {"a point that is not a number", {{0, 0}, {1, 0}, {NAN, 1}}, "finite", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, Decomposition, ::testing::ValuesIn(kOutlineCases));

}  // namespace
