// Body settings changed at run time take effect at once: type, simulation, constraints,
// gravity scale.
#include "platform/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsTest;

namespace {

struct BodyCase {
    const char* name;
    std::function<void(Rigidbody2D*)> change;  // applied to a ball resting at rest in the air at (0, 5)
    Vec2 after1s;                              // position after one second
    float rotationAfter1s;
};

void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class BodyChange : public PhysicsTest, public ::testing::WithParamInterface<BodyCase> {};

// The first step runs the body with its old settings, so the change counts as one made at run
// time. That step also makes the ball fall a little, hence velocity and position are reset before
// the change.
TEST_P(BodyChange, MovesAsTheNewSettingsSay) {
    const BodyCase& c = GetParam();
    GameObject* ball = Body("Ball", {0, 5});
    Box(ball, {0.5f, 0.5f});
    Steps(1);
    BodyOf(ball)->SetVelocity({});
    ball->transform()->SetPosition({0, 5, 0});
    c.change(BodyOf(ball));
    Steps(50);
    EXPECT_NEAR(ball->transform()->position().x, c.after1s.x, 0.01f);
    EXPECT_NEAR(ball->transform()->position().y, c.after1s.y, 0.01f);
    EXPECT_NEAR(ball->transform()->rotation(), c.rotationAfter1s, 0.01f);
}

// One second of the stepped fall from rest: g (t^2 + t dt) / 2.
const float kFall = 9.81f * (1 + 0.02f) / 2;

// kFall is about 5.003, slightly more than g / 2, since the speed grows before each move. Where x
// is free, an impulse of 3 carries the ball 3 units in the second.
const BodyCase kBodyCases[] = {
    {"dynamic: it falls", [](Rigidbody2D*) {}, {0, 5 - kFall}, 0},
    {"not simulated: it stays", [](Rigidbody2D* b) { b->SetSimulated(false); }, {0, 5}, 0},
    {"static: it stays", [](Rigidbody2D* b) { b->SetBodyType(RigidbodyType2D::Static); }, {0, 5}, 0},
    {"kinematic: it keeps its velocity and ignores gravity",
     [](Rigidbody2D* b) {
         b->SetBodyType(RigidbodyType2D::Kinematic);
         b->SetVelocity({1, 0.5f});
     },
     {1, 5.5f}, 0},
    {"static, then dynamic again: it falls",
     [](Rigidbody2D* b) {
         // No step runs between the two calls, so the ball must end as if its type had not
         // changed.
         b->SetBodyType(RigidbodyType2D::Static);
         b->SetBodyType(RigidbodyType2D::Dynamic);
     },
     {0, 5 - kFall}, 0},
    {"no gravity", [](Rigidbody2D* b) { b->SetGravityScale(0); }, {0, 5}, 0},
    {"twice the gravity", [](Rigidbody2D* b) { b->SetGravityScale(2); }, {0, 5 - 2 * kFall}, 0},
    {"x frozen: a sideways push is lost, the fall is not",
     [](Rigidbody2D* b) {
         b->SetConstraints(RigidbodyConstraints2D::FreezePositionX);
         b->AddForce({3, 0}, ForceMode2D::Impulse);
     },
     {0, 5 - kFall}, 0},
    {"y frozen: it hangs but can be pushed sideways",
     [](Rigidbody2D* b) {
         b->SetConstraints(RigidbodyConstraints2D::FreezePositionY);
         b->AddForce({3, 0}, ForceMode2D::Impulse);
     },
     {3, 5}, 0},
    {"rotation frozen: a spin does not turn it",
     [](Rigidbody2D* b) {
         b->SetConstraints(RigidbodyConstraints2D::FreezeRotation);
         b->AddTorque(5, ForceMode2D::Impulse);
     },
     {0, 5 - kFall}, 0},
    {"free to turn: a spin turns it",
     [](Rigidbody2D* b) {
         b->SetGravityScale(0);
         // Without drag the spin stays at 90 degrees per second, so one second gives a quarter
         // turn.
         b->SetAngularDrag(0);
         b->SetAngularVelocity(90);
     },
     {0, 5}, 90},
    {"all frozen", [](Rigidbody2D* b) { b->SetConstraints(RigidbodyConstraints2D::FreezeAll); }, {0, 5}, 0},
    {"all frozen, then released: it falls from rest",
     [](Rigidbody2D* b) {
         b->SetConstraints(RigidbodyConstraints2D::FreezeAll);
         b->SetConstraints(RigidbodyConstraints2D::None);
     },
     {0, 5 - kFall}, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, BodyChange, ::testing::ValuesIn(kBodyCases));

TEST_F(PhysicsTest, AFrozenBodyDoesNotGiveWayUnderALandingOne) {
    Ground();
    GameObject* base = Body("Base", {0, 0.5f});
    Box(base, {1, 1});
    BodyOf(base)->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    GameObject* falling = Body("Falling", {0, 4});
    // Without bounce the box is not still hopping when it is measured. It rests at 1.5: the base's
    // top at 1 plus half its own height.
    Box(falling, {1, 1})->SetBounciness(0);
    BodyOf(falling)->SetMass(50);
    Steps(100);
    // The tolerance is far smaller than the 0.05 below, so even a slight push by the mass of 50
    // would show.
    EXPECT_NEAR(base->transform()->position().y, 0.5f, 1e-4f);
    EXPECT_NEAR(falling->transform()->position().y, 1.5f, 0.05f);
}

TEST_F(PhysicsTest, ANonSimulatedBodyIsNotFoundByQueries) {
    GameObject* crate = Body("Crate", {0, 0});
    auto* box = Box(crate, {1, 1});
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), box);
    // No step runs in this test, so queries have to see the switch at once, and the same collider
    // has to come back after it.
    BodyOf(crate)->SetSimulated(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_TRUE(Physics2D::RaycastAll({-5, 0}, {1, 0}, 10).empty());
    BodyOf(crate)->SetSimulated(true);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), box);
}

TEST_F(PhysicsTest, BadNumbersAreRefusedWithAnErrorAndChangeNothing) {
    GameObject* crate = Body("Crate", {1, 2});
    Box(crate, {1, 1});
    Rigidbody2D* body = BodyOf(crate);
    body->AddForce({NAN, 0}, ForceMode2D::Impulse);
    body->SetVelocity({INFINITY, 0});
    body->SetPosition({0, NAN});
    Physics2D::SetGravity({NAN, 0});
    // One error for each refused call above: three on the body and one on gravity. They are
    // counted before the transform is spoiled below, which adds an error of its own.
    EXPECT_EQ(h.log().errors().size(), 4u);
    EXPECT_TRUE(h.log().Contains("Rigidbody2D on 'Crate': AddForce needs finite numbers"));
    EXPECT_EQ(body->velocity(), Vec2(0, 0));
    // The bad value now comes through the transform, so it is met when the body follows it during
    // a step; the body must keep a finite position.
    crate->transform()->SetPosition({NAN, 0, 0});
    Steps(2);
    EXPECT_TRUE(h.log().Contains("Rigidbody2D on 'Crate': its transform is not at a finite position"));
    EXPECT_TRUE(std::isfinite(body->position().x));
    EXPECT_EQ(Physics2D::gravity(), Vec2(0, -9.81f));
}

}  // namespace
