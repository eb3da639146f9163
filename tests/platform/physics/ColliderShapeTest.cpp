// Collider shapes take the object's offset, rotation and (parents') scale, change when their
// fields change at run time, and leave the body's mass as set.
#include <box2d/b2_body.h>

#include "platform/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsTest;

namespace {

// Checks where collider shapes really lie by probing them with OverlapPoint. One table places a
// shape under a scaled parent and a turned holder, and another changes a live shape and expects
// the next query to see it. The single tests after them look at the simulation's fixtures, the
// body's mass and the errors logged for shapes that cannot be used. The probe points mostly lie
// close to an edge, so a small error in scale or offset shows.
struct ShapeCase {
    const char* name;
    // Takes the fixture as well, because some rows build their collider with its Circle helper.
    std::function<Collider2D*(PhysicsTest&, GameObject* holder)> make;
    // The scale sits on the parent and the rotation on the child, so the child's shape is turned
    // first and then stretched along the parent's axes.
    Vec3 parentScale;
    float holderRotation;
    std::vector<Vec2> inside, outside;  // world points
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ShapePlacement : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapePlacement, CoversExactlyTheScaledTurnedShape) {
    const ShapeCase& c = GetParam();
    GameObject* parent = Object("Parent", {0, 0});
    parent->transform()->SetLocalScale(c.parentScale);
    GameObject* holder = Object("Holder", {0, 0}, parent->transform());
    holder->transform()->SetLocalRotation(c.holderRotation);
    // The transforms are set before the collider is made, and no step runs before the queries, so
    // OverlapPoint has to work from the current placement by itself.
    Collider2D* collider = c.make(*this, holder);
    for (Vec2 p : c.inside) EXPECT_TRUE(collider->OverlapPoint(p)) << "(" << p.x << ", " << p.y << ") should be inside";
    for (Vec2 p : c.outside) EXPECT_FALSE(collider->OverlapPoint(p)) << "(" << p.x << ", " << p.y << ") should be outside";
}

Collider2D* MakeBox(GameObject* go, Vec2 size, Vec2 offset = {}) {
    auto* box = go->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetOffset(offset);
    return box;
}

// The limits follow from size times scale. A 1 by 1 box under scale (2, 3) has half sizes 1 and
// 1.5, so x = 0.95 is inside and 1.05 outside. With offset (1, 0) and scale 2 its centre moves to
// x = 2 and it covers 1 to 3. A circle of radius 0.5 under (2, 1) gets radius 1, and (0.75, 0.75)
// is 1.06 away, so outside.
const ShapeCase kShapeCases[] = {
    {"a box under a stretched parent", [](PhysicsTest&, GameObject* go) { return MakeBox(go, {1, 1}); }, {2, 3, 1}, 0,
     {{0.95f, 1.45f}, {-0.95f, -1.45f}}, {{1.05f, 0}, {0, 1.55f}}},
    {"an offset box scales its offset too", [](PhysicsTest&, GameObject* go) { return MakeBox(go, {1, 1}, {1, 0}); },
     {2, 2, 1}, 0, {{2, 0}, {2.95f, 0.95f}}, {{0.9f, 0}, {3.05f, 0}}},
    {"a turned box", [](PhysicsTest&, GameObject* go) { return MakeBox(go, {2, 1}); }, {1, 1, 1}, 90,
     {{0, 0.95f}, {0.45f, -0.95f}}, {{0.95f, 0}, {0.55f, 0}}},
    {"a mirrored box", [](PhysicsTest&, GameObject* go) { return MakeBox(go, {1, 1}, {1, 0}); }, {-1, 1, 1}, 0,
     {{-1, 0}}, {{1, 0}}},
    {"a circle grows with the larger scale",
     [](PhysicsTest& t, GameObject* go) { return t.Circle(go, 0.5f); }, {2, 1, 1}, 0, {{0.95f, 0}, {0, 0.95f}},
     {{1.05f, 0}, {0.75f, 0.75f}}},
    {"a stretched capsule is a longer capsule, not an oval",
     [](PhysicsTest&, GameObject* go) {
         auto* c = go->AddComponent<CapsuleCollider2D>();
         // Doubled in height this is 1 wide and 4 long, with end circles of radius 0.5 centred at
         // y = 1.5 and -1.5. Stretched round ends would be only about 0.43 wide on each side at y
         // = 1.5 and would miss the probe at 0.45.
         c->SetSize({1, 2});
         return c;
     },
     {1, 2, 1}, 0, {{0, 1.9f}, {0.45f, 1.5f}, {0.45f, -1.5f}}, {{0, 2.1f}, {0.55f, 0}, {0.45f, 1.9f}}},
    {"a horizontal capsule under a turned holder",
     [](PhysicsTest&, GameObject* go) {
         auto* c = go->AddComponent<CapsuleCollider2D>();
         c->SetSize({3, 1});
         c->SetDirection(CapsuleDirection2D::Horizontal);
         return c;
     },
     {1, 1, 1}, 90, {{0, 1.4f}, {0.45f, 0}}, {{0, 1.6f}, {1.4f, 0}}},
    {"a capsule no longer than wide is one circle",
     [](PhysicsTest&, GameObject* go) {
         auto* c = go->AddComponent<CapsuleCollider2D>();
         // The height of 1 is less than the width of 2, so the width decides: a circle of radius
         // 1, which reaches (0, 0.95) although half the height is only 0.5.
         c->SetSize({2, 1});
         return c;
     },
     {1, 1, 1}, 0, {{0.95f, 0}, {0, 0.95f}}, {{0.75f, 0.75f}}},
    {"a concave outline leaves its notch empty",
     [](PhysicsTest&, GameObject* go) {
         auto* p = go->AddComponent<PolygonCollider2D>();
         // Doubled, the arms are 2 wide and 6 long and the inner corner is at (2, 2). The probe
         // (3, 3) lies in the notch but within the convex hull, so a shape that filled the notch
         // would fail.
         p->SetPoints({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
         return p;
     },
     {2, 2, 1}, 0, {{5, 1}, {1, 5}, {1, 1}}, {{3, 3}, {5, 5}, {2.5f, 2.5f}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ShapePlacement, ::testing::ValuesIn(kShapeCases));

TEST_F(PhysicsTest, ACapsuleIsTwoCirclesAndABox) {
    GameObject* pill = Body("Pill", {0, 0});
    auto* capsule = pill->AddComponent<CapsuleCollider2D>();
    capsule->SetSize({0.45f, 0.95f});
    Steps(1);
    EXPECT_EQ(capsule->fixtures().size(), 3u);
    // With length equal to width no straight part is left between the two end circles, so they
    // fall together into one.
    capsule->SetSize({1, 1});
    Steps(1);
    EXPECT_EQ(capsule->fixtures().size(), 1u) << "as long as wide: a circle";
}

struct ChangeCase {
    const char* name;
    std::function<Collider2D*(GameObject*)> make;
    std::function<void(Collider2D*)> change;
    Vec2 probe;  // outside before the change, inside after
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ShapeChange : public PhysicsTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ShapeChange, TakesEffectBeforeTheNextQuery) {
    const ChangeCase& c = GetParam();
    // Kinematic, so gravity does not carry the shape away from the probe during the steps.
    GameObject* go = Body("Thing", {0, 0}, RigidbodyType2D::Kinematic);
    Collider2D* collider = c.make(go);
    Steps(1);
    EXPECT_FALSE(collider->OverlapPoint(c.probe));
    c.change(collider);
    // Asked straight after the change, with no step between; the second check shows that stepping
    // does not bring the old shape back.
    EXPECT_TRUE(collider->OverlapPoint(c.probe));
    Steps(3);
    EXPECT_TRUE(collider->OverlapPoint(c.probe));
}

const ChangeCase kChangeCases[] = {
    {"box size", [](GameObject* go) { return MakeBox(go, {1, 1}); },
     [](Collider2D* c) { static_cast<BoxCollider2D*>(c)->SetSize({1, 4}); }, {0, 1.5f}},
    {"offset", [](GameObject* go) { return MakeBox(go, {1, 1}); }, [](Collider2D* c) { c->SetOffset({3, 0}); }, {3, 0}},
    {"circle radius",
     [](GameObject* go) {
         auto* c = go->AddComponent<CircleCollider2D>();
         c->SetRadius(0.5f);
         return c;
     },
     [](Collider2D* c) { static_cast<CircleCollider2D*>(c)->SetRadius(2); }, {1.5f, 0}},
    {"capsule direction",
     [](GameObject* go) {
         auto* c = go->AddComponent<CapsuleCollider2D>();
         c->SetSize({1, 3});
         return c;
     },
     [](Collider2D* c) {
         // The cast is valid because the make function of the same row created this type; a new
         // row must keep the two in agreement.
         auto* capsule = static_cast<CapsuleCollider2D*>(c);
         capsule->SetSize({3, 1});
         capsule->SetDirection(CapsuleDirection2D::Horizontal);
     },
     {1.4f, 0}},
    {"polygon points", [](GameObject* go) { return go->AddComponent<PolygonCollider2D>(); },
     [](Collider2D* c) { static_cast<PolygonCollider2D*>(c)->SetPoints({{0, 0}, {4, 0}, {0, 4}}); }, {1, 2}},
    {"the object's scale",
     [](GameObject* go) { return MakeBox(go, {1, 1}); },
     [](Collider2D* c) { c->transform()->SetLocalScale({3, 3, 1}); }, {1.2f, 1.2f}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ShapeChange, ::testing::ValuesIn(kChangeCases));

TEST_F(PhysicsTest, TheMassIsAsSetWhateverTheCollidersArea) {
    GameObject* crate = Body("Crate", {0, 0});
    // The box has area 9 and the circle about 12.6, so a mass taken from area would be far from
    // the 2 set below.
    Box(crate, {3, 3});
    Circle(crate, 2)->SetOffset({2, 0});
    Rigidbody2D* body = BodyOf(crate);
    body->SetMass(2);
    Steps(1);
    EXPECT_FLOAT_EQ(body->simulationBody()->GetMass(), 2);
    // Without gravity or earlier velocity only the impulse counts: 4 / 2 gives 2.
    body->SetGravityScale(0);
    body->SetVelocity({});
    body->AddForce({4, 0}, ForceMode2D::Impulse);
    EXPECT_FLOAT_EQ(body->velocity().x, 2);
    crate->GetComponent<BoxCollider2D>()->SetSize({10, 10});
    Steps(1);
    EXPECT_FLOAT_EQ(body->simulationBody()->GetMass(), 2) << "a bigger shape does not make it heavier";
    EXPECT_GT(body->simulationBody()->GetInertia(), 0) << "the shapes still spread the mass for turning";
    // A mass that is not above zero is refused with an error, and the old value of 2 stays.
    body->SetMass(-1);
    EXPECT_TRUE(h.log().Contains("Rigidbody2D on 'Crate': the mass must be above zero"));
    EXPECT_FLOAT_EQ(body->mass(), 2);
}

TEST_F(PhysicsTest, AnOutlineThatCrossesItselfIsReportedOnceAndCollidesWithNothing) {
    GameObject* bad = Object("Cliff", {0, 0});
    auto* polygon = bad->AddComponent<PolygonCollider2D>();
    // The edges (0, 0)-(2, 2) and (2, 0)-(0, 2) cross at (1, 1). The probe (0.5, 1) lies in the
    // left half of this bow tie, so it would be hit if any of the outline were kept.
    polygon->SetPoints({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    Steps(5);
    EXPECT_EQ(h.log().Count("PolygonCollider2D on 'Cliff': field 'points' is not a simple outline"), 1)
        << (h.log().errors().empty() ? "" : h.log().errors().front());
    EXPECT_EQ(polygon->pieceCount(), 0);
    EXPECT_FALSE(polygon->OverlapPoint({0.5f, 1}));
    // A valid outline on the same component makes it collide again, without a step.
    polygon->SetPoints({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    EXPECT_TRUE(polygon->OverlapPoint({0.5f, 1}));
}

TEST_F(PhysicsTest, AShapeTooSmallToCollideIsReportedOnce) {
    GameObject* dust = Object("Dust", {0, 0});
    Box(dust, {0.001f, 0.001f});
    Steps(3);
    // Halving the scale changes the shape again while it is still too small, and this must not add
    // a second report.
    dust->transform()->SetLocalScale({0.5f, 0.5f, 1});
    Steps(3);
    EXPECT_EQ(h.log().Count("BoxCollider2D on 'Dust': its shape (or a part of it) is too small"), 1);
}

}  // namespace
