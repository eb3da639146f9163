// Bodies and colliders are written in scenes by their names, enumerations by value names, and a
// bad value stops the load with the file, the object and the field.
#include "platform/physics/PhysicsFixture.h"

using namespace eng;
using testing_support::Harness;
using testing_support::TempDir;

namespace {

// Holds a reference to a collider, so that the load has to turn an object path into a component
// pointer. The base Visit is called so that whatever Component itself visits is not lost.
struct Watcher : Component {
    Ref<Collider2D> watched;
    void Visit(FieldVisitor& v) override {
        Component::Visit(v);
        v("watched", watched);
    }
};

// The children give no transform and no layer: they sit at the ship's (1, 2) and do not take over
// its layer.
const char* kShip = R"({"objects": [
  {"name": "Ship", "layer": "Pirate", "transform": {"position": [1, 2, 0]},
   "components": [
     {"type": "Rigidbody2D", "bodyType": "Kinematic", "mass": 2.5, "gravityScale": 0.5, "drag": 0.1,
      "constraints": "FreezeRotation", "collisionDetectionMode": "Continuous", "simulated": true},
     {"type": "CapsuleCollider2D", "size": [0.45, 0.95], "direction": "Horizontal", "offset": [0, 0.1],
      "isTrigger": true, "friction": 0.2, "bounciness": 0.3}],
   "children": [
     {"name": "Hull", "components": [{"type": "PolygonCollider2D", "points": [[0, 0], [3, 0], [3, 1], [1, 1], [1, 3], [0, 3]]}]},
     {"name": "Rail", "components": [{"type": "EdgeCollider2D", "points": [[-1, 0], [0, 0.5], [1, 0]]}]},
     {"name": "Wheel", "components": [{"type": "CircleCollider2D", "radius": 0.25}]},
     {"name": "Crate", "components": [{"type": "BoxCollider2D", "size": [2, 1], "enabled": false}]}]},
  {"name": "Lookout", "components": [{"type": "Watcher", "watched": "Ship/Wheel"}]}
]})";

TEST(PhysicsScene, LoadsBodiesAndCollidersByName) {
    // The type name has to be known before the scene that uses it is loaded.
    RegisterComponent<Watcher>("Watcher");
    TempDir content;
    content.Write("settings/project.json", R"({"layers": {"8": "Pirate"}})");
    content.Write("scenes/Ship.json", kShip);
    Harness h(content.str());
    ASSERT_TRUE(h.Load("Ship")) << h.world().fatalMessage();
    GameObject* ship = h.world().Find("Ship");
    auto* body = ship->GetComponent<Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_FLOAT_EQ(body->mass(), 2.5f);
    EXPECT_FLOAT_EQ(body->gravityScale(), 0.5f);
    EXPECT_FLOAT_EQ(body->drag(), 0.1f);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints2D::FreezeRotation);
    EXPECT_EQ(body->collisionDetectionMode(), CollisionDetectionMode2D::Continuous);
    auto* capsule = ship->GetComponent<CapsuleCollider2D>();
    EXPECT_EQ(capsule->direction(), CapsuleDirection2D::Horizontal);
    EXPECT_EQ(capsule->size(), Vec2(0.45f, 0.95f));
    EXPECT_TRUE(capsule->isTrigger());
    EXPECT_FLOAT_EQ(capsule->bounciness(), 0.3f);
    auto* hull = h.world().Find("Ship/Hull")->GetComponent<PolygonCollider2D>();
    // The outline is an L with one inward corner at (1, 1), so one cut splits it into two convex
    // pieces.
    EXPECT_EQ(hull->pieceCount(), 2);
    EXPECT_EQ(h.world().Find("Ship/Rail")->GetComponent<EdgeCollider2D>()->points().size(), 3u);
    EXPECT_FALSE(h.world().Find("Ship/Crate")->GetComponent<BoxCollider2D>()->enabled());
    auto* wheel = h.world().Find("Ship/Wheel")->GetComponent<CircleCollider2D>();
    // The path names an object; the reference ends up at that object's collider, found through the
    // base type Collider2D.
    EXPECT_EQ(h.world().Find("Lookout")->GetComponent<Watcher>()->watched.get(), wheel);
    h.Step(1);
    EXPECT_EQ(wheel->attachedRigidbody(), body);
    // Relative to the ship this point is (0.5, 2.5), inside the upright arm of the L.
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 4.5f}, Physics2D::AllLayers), hull) << "the outline sits at the ship";
    EXPECT_EQ(Physics2D::OverlapPoint({1, 1.8f}, 1 << 8), capsule) << "only the ship itself is on the layer Pirate";
    // The point is 0.2 below the wheel's centre and 0.3 below the capsule's, which its offset
    // raises to 2.1. The crate's 2 by 1 box would cover it too, so its absence shows that a
    // disabled collider is left out.
    auto under = Physics2D::OverlapPointAll({1, 1.8f}, Physics2D::AllLayers);
    EXPECT_EQ(under, (std::vector<Collider2D*>{wheel, capsule})) << "the newer first at equal depth";
    EXPECT_TRUE(h.log().errors().empty());
}

TEST(PhysicsScene, ATemplateCopyKeepsTheFields) {
    TempDir content;
    content.Write("prefabs/Ball.json", R"({"name": "Ball", "components": [
        {"type": "Rigidbody2D", "mass": 3, "constraints": 5}, {"type": "CircleCollider2D", "radius": 0.75}]})");
    Harness h(content.str());
    GameObject* tmpl = h.world().LoadTemplate("prefabs/Ball");
    ASSERT_NE(tmpl, nullptr);
    GameObject* copy = h.world().Instantiate(tmpl, {4, 0, 0}, 0);
    EXPECT_FLOAT_EQ(copy->GetComponent<Rigidbody2D>()->mass(), 3);
    // The file gives the constraints as the number 5, which is 1 + 4, the bits of these two flags.
    EXPECT_EQ(copy->GetComponent<Rigidbody2D>()->constraints(),
              RigidbodyConstraints2D::FreezePositionX | RigidbodyConstraints2D::FreezeRotation);
    EXPECT_FLOAT_EQ(copy->GetComponent<CircleCollider2D>()->radius(), 0.75f);
    // The point is 0.7 from the copy's centre at (4, 0), inside the radius of 0.75 that the file
    // sets.
    EXPECT_TRUE(copy->GetComponent<Collider2D>()->OverlapPoint({4.7f, 0}));
    EXPECT_FALSE(tmpl->GetComponent<Collider2D>()->OverlapPoint({0, 0})) << "the template itself is not in play";
}

struct BadField {
    const char* component;  // one component written into the object "Ship/Deck"
    const char* field;  // as the message names it: type.field
    const char* problem;
};

void PrintTo(const BadField& c, std::ostream* os) { *os << c.field << ": " << c.component; }

// Not built on PhysicsTest, whose harness exists before the test body runs: here the scene file is
// written first and the harness is then opened on its folder.
class BadPhysicsField : public ::testing::TestWithParam<BadField> {};

TEST_P(BadPhysicsField, StopsTheLoadNamingFileObjectAndField) {
    const BadField& c = GetParam();
    // Declared before the harness, so it is destroyed after it.
    TempDir content;
    // Deck is a child so that the message has to give the whole path, not just the object's own
    // name.
    content.Write("scenes/Bad.json", std::string(R"({"objects": [{"name": "Ship", "children": [{"name": "Deck", "components": [)") +
                                         c.component + "]}]}]}");
    Harness h(content.str());
    EXPECT_FALSE(h.Load("Bad"));
    const std::string& message = h.world().fatalMessage();
    EXPECT_NE(message.find("scenes/Bad.json"), std::string::npos) << message;
    EXPECT_NE(message.find("object 'Ship/Deck'"), std::string::npos) << message;
    // The closing quote makes the name match to its end: a message about the field points would
    // not pass for point.
    EXPECT_NE(message.find(std::string("field '") + c.field + "'"), std::string::npos) << message;
    EXPECT_NE(message.find(c.problem), std::string::npos) << message;
}

// Each entry breaks one thing. The 1 for isTrigger shows that a number is not taken as a boolean,
// points[2] is the third point, counted from zero, and point without its s shows that an unknown
// key is an error and is not skipped.
const BadField kBadFields[] = {
    {R"({"type": "Rigidbody2D", "bodyType": "Flying"})", "Rigidbody2D.bodyType",
     "unknown value \"Flying\" (one of: Dynamic, Kinematic, Static)"},
    {R"({"type": "Rigidbody2D", "mass": "heavy"})", "Rigidbody2D.mass", "expected a number"},
    {R"({"type": "Rigidbody2D", "constraints": "FreezeEverything"})", "Rigidbody2D.constraints", "unknown value"},
    {R"({"type": "CapsuleCollider2D", "direction": "Up"})", "CapsuleCollider2D.direction", "one of: Vertical, Horizontal"},
    {R"({"type": "BoxCollider2D", "size": [1]})", "BoxCollider2D.size", "expected a list of 2 numbers"},
    {R"({"type": "CircleCollider2D", "isTrigger": 1})", "CircleCollider2D.isTrigger", "expected true or false"},
    {R"({"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], "corner"]})", "PolygonCollider2D.points[2]", "expected a list of 2 numbers"},
    {R"({"type": "EdgeCollider2D", "point": [[0, 0], [1, 0]]})", "EdgeCollider2D.point", "no such field"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadPhysicsField, ::testing::ValuesIn(kBadFields));

}  // namespace
