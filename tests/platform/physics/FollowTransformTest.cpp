// Bodies and colliders follow transforms that code moves: teleports, static colliders without
// a body, frozen bodies riding a moving parent, colliders on children of a body.
#include <cmath>

#include "platform/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsTest;

namespace {

// A body with all constraints frozen takes its position from its transform, so a parent can carry
// it without ending the contact it already has. The pirate's feet start at 1.5 and the island's
// top is at 0.5, so the 60 steps leave time to land before the freeze.
TEST_F(PhysicsTest, AFrozenCharacterRidesAMovingIslandAfterBeingReparented) {
    // The island is moved through its parent, as an animation would move it.
    GameObject* anchor = Object("Anchor", {0, 0});
    GameObject* island = Object("Island", {0, 0}, anchor->transform());
    Box(island, {4, 1});
    GameObject* pirate = Body("Pirate", {0.5f, 2});
    Box(pirate, {0.5f, 1});
    Log(pirate);
    Steps(60);
    ASSERT_EQ(Count("Pirate:CollisionEnter:Island"), 1) << "it must land first";

    BodyOf(pirate)->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    // The true keeps the world position, so the pirate stays where it landed. The offset has to be
    // read after this and before the island first moves.
    pirate->transform()->SetParent(island->transform(), true);
    Vec3 offset = pirate->transform()->position() - island->transform()->position();
    for (int i = 1; i <= 100; ++i) {
        float t = i * 0.02f;
        anchor->transform()->SetPosition({3 * t, std::sin(3 * t), 0});
        Steps(1);
        Vec3 rel = pirate->transform()->position() - island->transform()->position();
        ASSERT_NEAR(rel.x, offset.x, 1e-4f) << "step " << i;
        ASSERT_NEAR(rel.y, offset.y, 1e-4f) << "step " << i;
        Vec2 body = BodyOf(pirate)->position();
        ASSERT_NEAR(body.x, pirate->transform()->position().x, 1e-4f);
        ASSERT_NEAR(body.y, pirate->transform()->position().y, 1e-4f);
    }
    EXPECT_EQ(Count("Pirate:CollisionExit:Island"), 0) << "riding along keeps the contact";
    // The ride covers 6 units along x in 2 seconds, but following a transform must not turn into
    // velocity, or the pirate would fly off once released.
    EXPECT_EQ(BodyOf(pirate)->velocity(), Vec2(0, 0));
}

TEST_F(PhysicsTest, AStaticColliderMovedByCodeCatchesWhatFallsWhereItNowIs) {
    GameObject* shelf = Object("Shelf", {0, 0});
    Box(shelf, {2, 0.5f});
    // One step puts the shelf into the simulation at its old place, so the move below has
    // something to leave behind.
    Steps(1);
    shelf->transform()->SetPosition({10, 0, 0});
    GameObject* caught = Body("Caught", {10, 2});
    Circle(caught, 0.25f);
    GameObject* missed = Body("Missed", {0, 2});
    Circle(missed, 0.25f);
    Steps(80);
    EXPECT_NEAR(caught->transform()->position().y, 0.5f, 0.03f) << "resting on the shelf's new place";
    EXPECT_LT(missed->transform()->position().y, -5) << "nothing is left at the old place";
}

TEST_F(PhysicsTest, ABodyWhoseTransformCodeMovesIsTeleportedAndKeepsItsVelocity) {
    GameObject* ball = Body("Ball", {0, 0});
    Circle(ball, 0.25f);
    BodyOf(ball)->SetGravityScale(0);
    BodyOf(ball)->SetVelocity({1, 0});
    Steps(10);
    EXPECT_NEAR(ball->transform()->position().x, 0.2f, 1e-4f);
    // Ten steps of 0.02 s at speed 1 gave 0.2. After the jump one more step adds 0.02 to the new
    // x, which shows that the jump of nearly 5 units was not counted as speed.
    ball->transform()->SetPosition({5, 5, 0});
    Steps(1);
    EXPECT_NEAR(ball->transform()->position().x, 5.02f, 1e-4f);
    EXPECT_NEAR(ball->transform()->position().y, 5, 1e-4f);
    EXPECT_NEAR(BodyOf(ball)->velocity().x, 1, 1e-5f);
}

TEST_F(PhysicsTest, ColliderOnAChildMovesWithTheBodyAndReportsToTheChild) {
    Ground();
    GameObject* cart = Body("Cart", {0, 2});
    Box(cart, {2, 0.5f});
    GameObject* wheel = Object("Wheel", {0, 0}, cart->transform());
    // Object set a world position; this local one replaces it and puts the wheel at (0.75, 1.5).
    // Its lowest point is then 1.25, below the cart's box, which ends at 1.75.
    wheel->transform()->SetLocalPosition({0.75f, -0.5f, 0});
    Circle(wheel, 0.25f);
    Log(wheel);
    Log(cart);
    BodyOf(cart)->SetConstraints(RigidbodyConstraints2D::FreezeRotation);
    Steps(80);
    EXPECT_EQ(wheel->GetComponent<Collider2D>()->attachedRigidbody(), BodyOf(cart));
    EXPECT_EQ(Count("Wheel:CollisionEnter:Ground"), 1) << "the child's own object gets its messages";
    EXPECT_EQ(Count("Cart:CollisionEnter:Ground"), 0) << "the cart's box hangs above the ground";
    // Resting on the wheel: its centre a radius above the ground.
    EXPECT_NEAR(wheel->transform()->position().y, 0.25f, 0.03f);
    EXPECT_NEAR(cart->transform()->position().y, 0.75f, 0.03f);
    // At rest the box spans y 0.5 to 1 and the wheel reaches up to 0.5, so a ray from above meets
    // the cart first.
    auto hit = Physics2D::Raycast({0.75f, 3}, {0, -1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject(), cart) << "the cart's box is above the wheel";
}

TEST_F(PhysicsTest, AColliderReparentedUnderAnotherBodyJoinsIt) {
    GameObject* a = Body("A", {0, 0}, RigidbodyType2D::Kinematic);
    GameObject* b = Body("B", {5, 0}, RigidbodyType2D::Kinematic);
    GameObject* flag = Object("Flag", {0, 1}, a->transform());
    Box(flag, {0.5f, 0.5f});
    Steps(1);
    auto* collider = flag->GetComponent<Collider2D>();
    EXPECT_EQ(collider->attachedRigidbody(), BodyOf(a));
    flag->transform()->SetParent(b->transform(), true);
    Steps(1);
    EXPECT_EQ(collider->attachedRigidbody(), BodyOf(b));
    // Fifty steps at speed -1 cover one unit, so the flag goes from y = 1 to 0; a collider still
    // tied to the first body would stay at 1.
    BodyOf(b)->SetVelocity({0, -1});
    Steps(50);
    EXPECT_NEAR(flag->transform()->position().y, 0, 1e-3f);
    EXPECT_TRUE(collider->OverlapPoint({0, 0}));
    EXPECT_FALSE(collider->OverlapPoint({0, 1}));
}

TEST_F(PhysicsTest, RemovingTheBodyLeavesItsCollidersStaticWhereTheyAre) {
    GameObject* crate = Body("Crate", {2, 3});
    auto* box = Box(crate, {1, 1});
    Steps(5);
    DestroyImmediate(BodyOf(crate));
    // Read after the body is gone and compared exactly below: 30 steps of falling would lower the
    // crate by about 1.8.
    Vec3 at = crate->transform()->position();
    Steps(30);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_EQ(crate->transform()->position(), at) << "with no body it no longer falls";
    EXPECT_TRUE(box->OverlapPoint(at.xy()));
}

}  // namespace
