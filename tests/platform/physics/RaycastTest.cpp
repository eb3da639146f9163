// Rays report every collider they cross, triggers too, nearest first, one hit each.
#include "platform/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsTest;

namespace {

struct Expected {
    const char* name;
    float distance;
    Vec2 normal;
};

struct RayCase {
    const char* name;
    Vec2 origin, direction;
    float distance;
    int mask;
    // In the order the ray meets them; an empty list means that nothing may be found.
    std::vector<Expected> hits;
};

void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

constexpr int kZoneLayer = 11;

class Raycast : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {
public:
    void SetUp() override {
        // Along the x axis: a circle, a trigger, a C-shaped outline opening to the left, a wall.
        Circle(Object("Ball", {3, 0}), 0.5f);
        GameObject* zone = Object("Zone", {6, 0});
        zone->SetLayer(kZoneLayer);
        Box(zone, {1, 1})->SetIsTrigger(true);
        // A ray along y = 0 enters the opening and meets the inner wall at x = 10.5. Treating the
        // outline as its convex hull would give 9 instead.
        Object("Hook", {10, 0})->AddComponent<PolygonCollider2D>()->SetPoints(
            {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-1, -0.5f}});
        Object("Wall", {14, 0})->AddComponent<EdgeCollider2D>()->SetPoints({{0, -3}, {0, 3}});
    }
};

TEST_P(Raycast, FindsEveryColliderNearestFirst) {
    const RayCase& c = GetParam();
    auto hits = Physics2D::RaycastAll(c.origin, c.direction, c.distance, c.mask);
    ASSERT_EQ(hits.size(), c.hits.size());
    Vec2 dir = c.direction.normalized();
    // The fraction is the distance divided by the ray's length, which needs a finite length: a hit
    // at 2.5 on a ray of 20 gives 0.125, and an infinite ray is measured against kUnlimitedRay.
    float length = std::isfinite(c.distance) ? c.distance : PhysicsWorld::kUnlimitedRay;
    for (size_t i = 0; i < hits.size(); ++i) {
        const RaycastHit2D& hit = hits[i];
        SCOPED_TRACE(c.hits[i].name);
        ASSERT_NE(hit.collider, nullptr);
        EXPECT_EQ(hit.collider->gameObject()->name(), c.hits[i].name);
        EXPECT_EQ(hit.transform, hit.collider->transform());
        EXPECT_NEAR(hit.distance, c.hits[i].distance, 0.02f);
        EXPECT_NEAR(hit.fraction, c.hits[i].distance / length, 1e-4f);
        EXPECT_NEAR(hit.point.x, c.origin.x + dir.x * c.hits[i].distance, 0.02f);
        EXPECT_NEAR(hit.point.y, c.origin.y + dir.y * c.hits[i].distance, 0.02f);
        EXPECT_NEAR(hit.normal.x, c.hits[i].normal.x, 1e-3f);
        EXPECT_NEAR(hit.normal.y, c.hits[i].normal.y, 1e-3f);
    }
}

const Vec2 kLeft{-1, 0};
// Distances count from the ray's origin: the circle of radius 0.5 at x = 3 is met at 2.5. Starting
// at its centre gives distance 0 and a normal against the ray, and the others shrink by 3, so the
// wall at 14 comes at 11. At y = 0.75 the ray passes above the circle and the zone, which end at
// 0.5, and meets the hook's arm at x = 9.
const RayCase kRayCases[] = {
    {"a long ray meets all four, the trigger included", {0, 0}, {1, 0}, 20, Physics2D::AllLayers,
     {{"Ball", 2.5f, kLeft}, {"Zone", 5.5f, kLeft}, {"Hook", 10.5f, kLeft}, {"Wall", 14, kLeft}}},
    {"the direction need not be of unit length", {0, 0}, {7, 0}, 20, Physics2D::AllLayers,
     {{"Ball", 2.5f, kLeft}, {"Zone", 5.5f, kLeft}, {"Hook", 10.5f, kLeft}, {"Wall", 14, kLeft}}},
    {"an unlimited ray", {0, 0}, {1, 0}, INFINITY, Physics2D::AllLayers,
     {{"Ball", 2.5f, kLeft}, {"Zone", 5.5f, kLeft}, {"Hook", 10.5f, kLeft}, {"Wall", 14, kLeft}}},
    {"a short ray stops at the first", {0, 0}, {1, 0}, 4, Physics2D::AllLayers, {{"Ball", 2.5f, kLeft}}},
    {"a ray from inside the circle finds it at once", {3, 0}, {1, 0}, 20, Physics2D::AllLayers,
     {{"Ball", 0, kLeft}, {"Zone", 2.5f, kLeft}, {"Hook", 7.5f, kLeft}, {"Wall", 11, kLeft}}},
    {"the layer mask leaves the trigger out", {0, 0}, {1, 0}, 20, ~(1 << kZoneLayer),
     {{"Ball", 2.5f, kLeft}, {"Hook", 10.5f, kLeft}, {"Wall", 14, kLeft}}},
    {"above the opening the outline's arm is met", {0, 0.75f}, {1, 0}, 20, Physics2D::AllLayers,
     {{"Hook", 9, kLeft}, {"Wall", 14, kLeft}}},
    {"straight down onto the outline's top", {10, 5}, {0, -1}, 50, Physics2D::AllLayers, {{"Hook", 4, {0, 1}}}},
    {"pointing away finds nothing", {0, 0}, {-1, 0}, 20, Physics2D::AllLayers, {}},
    {"a zero direction finds nothing", {0, 0}, {0, 0}, 20, Physics2D::AllLayers, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Raycast, ::testing::ValuesIn(kRayCases));

TEST_F(PhysicsTest, RaysSeeCollidersWhereCodeJustMovedThem) {
    GameObject* post = Object("Post", {3, 0});
    Box(post, {1, 1});
    Steps(1);
    post->transform()->SetPosition({8, 0, 0});
    // No step runs between the move and the ray, so the query itself has to take up the new place:
    // the near face is now at 7.5, where the old one was at 2.5.
    auto hit = Physics2D::Raycast({0, 0}, {1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 7.5f, 0.02f);
}

TEST_F(PhysicsTest, RaysIgnoreTheIgnoreRaycastLayerByDefault) {
    GameObject* post = Object("Post", {3, 0});
    post->SetLayer(2);
    Box(post, {1, 1});
    // With no mask given, layer 2 is left out; the second query shows that the box is there and
    // that the mask alone hides it.
    EXPECT_TRUE(Physics2D::RaycastAll({0, 0}, {1, 0}, 20).empty());
    EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {1, 0}, 20, Physics2D::AllLayers).size(), 1u);
}

}  // namespace

namespace {

TEST_F(PhysicsTest, DegenerateRaysAreAnsweredWithoutFailing) {
    Box(Object("Post", {0, 0}), {1, 1});
    // Near 1e30 neighbouring floats lie far more than 1 apart, so origin plus direction equals the
    // origin.
    EXPECT_TRUE(Physics2D::RaycastAll({1e30f, 0}, {1, 0}, 1).empty()) << "rounds to a ray of no length";
    EXPECT_TRUE(Physics2D::RaycastAll({5, 0}, {1, 0}, 1e-30f).empty());
    EXPECT_TRUE(Physics2D::RaycastAll({NAN, 0}, {1, 0}, 10).empty());
    // From -5 a ray of length 10 would meet the box, so the empty results here come from the
    // distance and not from a miss.
    EXPECT_TRUE(Physics2D::RaycastAll({-5, 0}, {1, 0}, NAN).empty());
    EXPECT_TRUE(Physics2D::RaycastAll({-5, 0}, {1, 0}, -3).empty());
    auto inside = Physics2D::RaycastAll({0, 0}, {0, 1}, 0);
    ASSERT_EQ(inside.size(), 1u) << "a ray of no length still finds what it starts in";
    EXPECT_EQ(inside[0].distance, 0);
    EXPECT_EQ(Physics2D::OverlapPoint({NAN, NAN}), nullptr);
}

}  // namespace
