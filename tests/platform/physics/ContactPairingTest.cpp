// Enter, stay and exit come once per pair of colliders, in order, whatever the shapes are
// made of and whatever changes while they touch.
#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>

#include "platform/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsTest;

namespace {

// Runs small scenes in which a mover meets a ground, and compares the contact events each side
// heard with the expected list. The parameterised test builds the scene, lets it settle, applies
// the row's change and steps on, and then reads both stories. One entry ending in * stands in the
// lists for the stays, however long the contact lasts. Two single tests follow a body through a
// trigger and inspect the data a collision carries.
struct PairCase {
    const char* name;
    /// Builds the scene around a logged "Ground"; returns the logged mover.
    std::function<GameObject*(PhysicsTest&, GameObject* ground)> build;
    /// Runs after 40 steps, while the mover rests on the ground.
    std::function<void(GameObject* mover, GameObject* ground)> midway;
    // Both lists are in order of arrival and each side has its own, so an event sent to only one
    // of the two objects is caught.
    std::vector<std::string> mover, ground;
    /// Another "Ground" than the flat one.
    std::function<GameObject*(PhysicsTest&)> makeGround = nullptr;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class ContactPairing : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

// Simulation contacts currently touching between the two objects' shapes.
int TouchingPieces(GameObject* a) {
    int n = 0;
    b2Body* b = a->GetComponent<Collider2D>()->simulationBody();
    // Box2D also lists contacts whose bounding boxes merely overlap, so only those that really
    // touch are added, each counting 1.
    for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) n += e->contact->IsTouching();
    return n;
}

TEST_P(ContactPairing, EachPairEntersAndExitsOnce) {
    const PairCase& c = GetParam();
    // An empty makeGround means the flat ground. A custom one must still name its object "Ground",
    // since the story is looked up by that name.
    GameObject* ground = c.makeGround ? c.makeGround(*this) : Ground();
    // Logged before any step runs, so the first enter cannot be missed.
    Log(ground);
    GameObject* mover = c.build(*this, ground);
    Log(mover);
    Steps(40);
    if (c.midway) c.midway(mover, ground);
    Steps(60);
    EXPECT_EQ(Story(mover->name()), c.mover);
    EXPECT_EQ(Story("Ground"), c.ground);
}

const PairCase kPairCases[] = {
    {"a dropped box lands once and stays",
     [](PhysicsTest& t, GameObject*) {
         // The lower side starts 1 unit above the ground and needs about 0.45 s to fall, some 23
         // steps of 0.02 s, so the box has landed before step 40.
         GameObject* box = t.Body("Box", {0, 1.5f});
         t.Box(box, {1, 1});
         return box;
     },
     nullptr,
     {"Box:CollisionEnter:Ground", "Box:CollisionStay:Ground*"},
     {"Ground:CollisionEnter:Box", "Ground:CollisionStay:Box*"}},
    {"a capsule (three pieces) pushed into a corner (two pieces) still enters once",
     [](PhysicsTest& t, GameObject*) {
         Physics2D::SetGravity({6, -9.81f});  // into the wall
         // The right end starts at 7.4 + 1.5 = 8.9, just short of the wall at x = 9, and the lower
         // side 0.05 above the floor, so the sideways gravity soon presses the pill against both.
         GameObject* pill = t.Body("Pill", {7.4f, 0.3f});
         auto* capsule = pill->AddComponent<CapsuleCollider2D>();
         capsule->SetSize({3, 0.5f});
         capsule->SetDirection(CapsuleDirection2D::Horizontal);
         // Without rotation the pill stays flat, which keeps its pieces along the floor.
         pill->GetComponent<Rigidbody2D>()->SetConstraints(RigidbodyConstraints2D::FreezeRotation);
         return pill;
     },
     [](GameObject* pill, GameObject*) { EXPECT_GE(TouchingPieces(pill), 2) << "the case needs several pieces touching"; },
     {"Pill:CollisionEnter:Ground", "Pill:CollisionStay:Ground*"},
     {"Ground:CollisionEnter:Pill", "Ground:CollisionStay:Pill*"},
     [](PhysicsTest& t) {
         GameObject* corner = t.Object("Ground", {0, 0});
         // The floor's top is at y = 0 and the wall stands between x = 9 and 10 up to y = 3. The
         // outline is concave, so it has to be split into convex pieces.
         corner->AddComponent<PolygonCollider2D>()->SetPoints({{-10, -1}, {10, -1}, {10, 3}, {9, 3}, {9, 0}, {-10, 0}});
         return corner;
     }},
    {"a ball thrown up leaves once",
     [](PhysicsTest& t, GameObject*) {
         // Starts resting on the ground. With a mass of 1 the impulse of 12 would keep it in the
         // air for about 2.4 s, longer than the 60 steps (1.2 s) left, so no second enter can
         // follow.
         GameObject* ball = t.Body("Ball", {0, 0.5f});
         t.Circle(ball, 0.5f);
         return ball;
     },
     [](GameObject* ball, GameObject*) { ball->GetComponent<Rigidbody2D>()->AddForce({0, 12}, ForceMode2D::Impulse); },
     {"Ball:CollisionEnter:Ground", "Ball:CollisionStay:Ground*", "Ball:CollisionExit:Ground"},
     {"Ground:CollisionEnter:Ball", "Ground:CollisionStay:Ball*", "Ground:CollisionExit:Ball"}},
    {"disabling the ground's collider sends both exits",
     [](PhysicsTest& t, GameObject*) {
         GameObject* box = t.Body("Box", {0, 0.5f});
         t.Box(box, {1, 1});
         return box;
     },
     [](GameObject*, GameObject* ground) { ground->GetComponent<BoxCollider2D>()->SetEnabled(false); },
     {"Box:CollisionEnter:Ground", "Box:CollisionStay:Ground*", "Box:CollisionExit:Ground"},
     {"Ground:CollisionEnter:Box", "Ground:CollisionStay:Box*", "Ground:CollisionExit:Box"}},
    {"turning the ground into a trigger swaps the kind of the pair",
     [](PhysicsTest& t, GameObject*) {
         // Once the ground is a trigger it no longer carries the box, which falls through and out
         // below; that is where the final TriggerExit comes from.
         GameObject* box = t.Body("Box", {0, 0.5f});
         t.Box(box, {1, 1});
         return box;
     },
     [](GameObject*, GameObject* ground) { ground->GetComponent<BoxCollider2D>()->SetIsTrigger(true); },
     {"Box:CollisionEnter:Ground", "Box:CollisionStay:Ground*", "Box:CollisionExit:Ground", "Box:TriggerEnter:Ground",
      "Box:TriggerStay:Ground*", "Box:TriggerExit:Ground"},
     {"Ground:CollisionEnter:Box", "Ground:CollisionStay:Box*", "Ground:CollisionExit:Box", "Ground:TriggerEnter:Box",
      "Ground:TriggerStay:Box*", "Ground:TriggerExit:Box"}},
    {"resizing a resting box rebuilds its shape without leaving",
     [](PhysicsTest& t, GameObject*) {
         // The new half height of 0.6 around a centre at about 0.5 still reaches the ground, so
         // replacing the shape must not be reported as an exit and a new enter.
         GameObject* box = t.Body("Box", {0, 0.5f});
         t.Box(box, {1, 1});
         return box;
     },
     [](GameObject* box, GameObject*) { box->GetComponent<BoxCollider2D>()->SetSize({1.2f, 1.2f}); },
     {"Box:CollisionEnter:Ground", "Box:CollisionStay:Ground*"},
     {"Ground:CollisionEnter:Box", "Ground:CollisionStay:Box*"}},
    {"making a resting box kinematic ends the pair (kinematic bodies ignore static ones)",
     [](PhysicsTest& t, GameObject*) {
         // The box stays where it is, so the exit has to come from the change of body type and not
         // from the shapes moving apart.
         GameObject* box = t.Body("Box", {0, 0.5f});
         t.Box(box, {1, 1});
         return box;
     },
     [](GameObject* box, GameObject*) { box->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic); },
     {"Box:CollisionEnter:Ground", "Box:CollisionStay:Ground*", "Box:CollisionExit:Ground"},
     {"Ground:CollisionEnter:Box", "Ground:CollisionStay:Box*", "Ground:CollisionExit:Box"}},
    {"a body that stops being simulated leaves",
     [](PhysicsTest& t, GameObject*) {
         GameObject* box = t.Body("Box", {0, 0.5f});
         t.Box(box, {1, 1});
         return box;
     },
     [](GameObject* box, GameObject*) { box->GetComponent<Rigidbody2D>()->SetSimulated(false); },
     {"Box:CollisionEnter:Ground", "Box:CollisionStay:Ground*", "Box:CollisionExit:Ground"},
     {"Ground:CollisionEnter:Box", "Ground:CollisionStay:Box*", "Ground:CollisionExit:Box"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ContactPairing, ::testing::ValuesIn(kPairCases));

TEST_F(PhysicsTest, ABodyFallingThroughATriggerEntersAndExitsItOnce) {
    GameObject* zone = Object("Zone", {0, 0});
    // The zone spans y from -1 to 1. The ball, of radius 0.25, touches it after falling 2.75 units
    // (about 0.75 s) and leaves after 5.25 (about 1.03 s), well within the 2 s of the 100 steps.
    Box(zone, {4, 2})->SetIsTrigger(true);
    Log(zone);
    GameObject* ball = Body("Ball", {0, 4});
    Circle(ball, 0.25f);
    Log(ball);
    Steps(100);
    EXPECT_EQ(Story("Ball"), (std::vector<std::string>{"Ball:TriggerEnter:Zone", "Ball:TriggerStay:Zone*",
                                                       "Ball:TriggerExit:Zone"}));
    EXPECT_EQ(Story("Zone"), (std::vector<std::string>{"Zone:TriggerEnter:Ball", "Zone:TriggerStay:Ball*",
                                                       "Zone:TriggerExit:Ball"}));
    EXPECT_LT(ball->transform()->position().y, -2) << "a trigger must not stop the body";
    EXPECT_FALSE(ball->GetComponent<Collider2D>()->IsTouching(zone->GetComponent<Collider2D>()));
}

TEST_F(PhysicsTest, ACollisionCarriesTheOtherSideAndTheImpact) {
    GameObject* ground = Ground();
    GameObject* ball = Body("Ball", {1, 3});
    Circle(ball, 0.5f);
    // Keep writes here through a plain pointer, so the world must not step again once this vector
    // is gone.
    std::vector<Collision2D> seen;
    struct Keep : Component {
        std::vector<Collision2D>* out = nullptr;
        void OnCollisionEnter2D(const Collision2D& c) override { out->push_back(c); }
    };
    ball->AddComponent<Keep>()->out = &seen;
    Steps(60);
    // Stops the test here if the count is wrong, because seen[0] is read below.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(ball->GetComponent<Collider2D>()->IsTouching(ground->GetComponent<Collider2D>()));
    EXPECT_TRUE(ground->GetComponent<Collider2D>()->IsTouching(ball->GetComponent<Collider2D>()));
    // The data is told from the ball's side: collider is the ground and otherCollider the ball
    // itself. The relative velocity is expected at about +7 although the ball falls, so it is the
    // ground's velocity minus the ball's.
    const Collision2D& c = seen[0];
    EXPECT_EQ(c.collider, ground->GetComponent<Collider2D>());
    EXPECT_EQ(c.otherCollider, ball->GetComponent<Collider2D>());
    EXPECT_EQ(c.gameObject, ground);
    EXPECT_EQ(c.rigidbody, nullptr) << "the ground has no body";
    EXPECT_EQ(c.otherRigidbody, BodyOf(ball));
    ASSERT_GE(c.contactCount(), 1);
    EXPECT_NEAR(c.GetContact(0).point.x, 1, 0.05f);
    EXPECT_NEAR(c.GetContact(0).point.y, 0, 0.05f);
    EXPECT_NEAR(c.normal.x, 0, 1e-4f);
    EXPECT_NEAR(c.normal.y, 1, 1e-4f) << "the normal points from the ground up to the ball";
    // Falling 2.5 units before touching: the impact speed is about sqrt(2 g h).
    EXPECT_NEAR(c.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.5f), 0.4f);
}

}  // namespace
