#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "launch/Pirate.h"
#include "landing/ShipController.h"
#include "launch/SlingshootController.h"
#include "platform/Input.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Slider.h"
#include "support/PlayScene.h"

using eng::Vec3;
using Tovarn::SlingshootController;

namespace {

TEST(SlingshotPreview, FollowsTheFlightFormula) {
    struct Case { Vec3 start; eng::Vec2 v; float t; float g; Vec3 expected; };
    const Case cases[] = {
        {{0, 0, 0}, {10, 10}, 0.1f, 9.81f, {1.0f, 0.95095f, 0}},
        {{0, 0, 0}, {10, 10}, 1.0f, 9.81f, {10.f, 10.f - 4.905f, 0}},
        {{2, 1, 0}, {0, 5}, 0.5f, 9.81f, {2.f, 1 + 2.5f - 1.22625f, 0}},
        {{0, 0, 0}, {-4, 0}, 2.f, 10.f, {-8.f, -20.f, 0}},
    };
    for (const Case& c : cases) {
        Vec3 p = SlingshootController::PointAt(c.start, c.v, c.t, c.g);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4) << c.t;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4) << c.t;
    }
}

struct SlingshotTest : ::testing::Test {
    testing_support::PlayScene play;
    SlingshootController* s = nullptr;
    void SetUp() override {
        ASSERT_TRUE(play.RunUntilReady());
        s = play.sling();
    }
};

TEST_F(SlingshotTest, APullIsHeldOnACircleOfOneAndAHalfAroundTheForkMiddle) {
    Vec3 m = s->slingshotMiddle();
    Vec3 away = Vec3(-1, -1, 0).normalized();
    play.PressAndDragTo(m + away * 2.0f);
    EXPECT_EQ(s->slingshotState, SlingshotState::UserPulling);
    Vec3 at = s->baby->transform()->position();
    EXPECT_NEAR(Vec3::Distance(at, m), 1.5f, 1e-3);
    Vec3 dir = (at - m).normalized();
    EXPECT_NEAR(dir.x, away.x, 1e-3);
    EXPECT_NEAR(dir.y, away.y, 1e-3);
    EXPECT_GT(s->forceSlider->value(), 0) << "the drag on screen gives the force";
    EXPECT_TRUE(s->canvasObj->activeSelf()) << "the aiming indicator shows while pulling";
    EXPECT_GE(s->pointsComputed(), 2);
}

TEST_F(SlingshotTest, AReleaseNearTheMiddleGlidesBackAndLaunchesNothing) {
    Vec3 m = s->slingshotMiddle();
    play.PressAndDragTo(m + Vec3(-0.25f, -0.05f, 0));
    float d = Vec3::Distance(s->baby->transform()->position(), m);
    ASSERT_LE(d, 0.3f);
    play.Release();
    auto* body = s->baby->body();
    EXPECT_EQ(body->bodyType(), eng::RigidbodyType2D::Kinematic) << "not launched";
    EXPECT_EQ(s->slingshotState, SlingshotState::UserPulling) << "until the return move ends";
    play.h().Step(int(d / 10 * 60) + 3);
    EXPECT_EQ(s->slingshotState, SlingshotState::Idle);
    EXPECT_LT(Vec3::Distance(s->baby->transform()->position(), s->_babyWaitPosition->position()), 1e-3);
}

TEST_F(SlingshotTest, AReleaseLaunchesWithTheImpulseThePreviewShowed) {
    Vec3 m = s->slingshotMiddle();
    std::vector<std::pair<Vec3, float>> fired;
    SlingshootController::onBabyFire += {this, 9, [&](Vec3 end, float offset, float time) {
        fired.emplace_back(end, time);
        EXPECT_FLOAT_EQ(offset, -1.5f);
    }};
    play.PressAndDragTo(m + Vec3(-1.2f, -0.9f, 0));
    Vec3 start = s->baby->transform()->position();
    float value = s->forceSlider->value();
    Vec3 u = (m - start).normalized();
    play.Release();
    SlingshootController::onBabyFire -= {this, 9, nullptr};
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(s->slingshotState, SlingshotState::BirdFlying);
    auto* body = s->baby->body();
    EXPECT_EQ(body->bodyType(), eng::RigidbodyType2D::Dynamic);
    // mass 1: the impulse is the launch velocity (checked after the step that applied it)
    eng::Vec2 v = body->velocity();
    EXPECT_NEAR(v.x, u.x * s->maxForce * value, 0.05f);
    EXPECT_NEAR(v.y, u.y * s->maxForce * value - 9.81f * 0.02f, 0.3f);
    EXPECT_EQ(fired[0].first, s->lastPoint());
    EXPECT_GE(fired[0].first.y, -1.f);
}

TEST_F(SlingshotTest, HiddenPreviewDotsAreStillPlaced) {
    s->SetTrajectoryLineRenderesActive(false);
    Vec3 m = s->slingshotMiddle();
    play.PressAndDragTo(m + Vec3(-1.f, -1.f, 0));
    int placed = 0;
    for (auto& dot : s->trajectoryPoints) {
        if (dot->transform()->localPosition() == Vec3(100, 100, 100)) continue;
        ++placed;
        EXPECT_FALSE(dot->GetComponent<eng::SpriteRenderer>()->enabled());
    }
    EXPECT_GT(placed, 5);
}

TEST_F(SlingshotTest, NothingHappensWhileTheShipMoves) {
    s->shipController->isShipMoving = true;
    play.PressAndDragTo(s->slingshotMiddle() + Vec3(-1, -1, 0));
    Vec3 rest = s->_babyWaitPosition->position();
    EXPECT_EQ(s->slingshotState, SlingshotState::UserPulling) << "the press on the character itself still registers";
    EXPECT_LT(Vec3::Distance(s->baby->transform()->position(), rest), 1e-3) << "but the pull does not move it";
    s->shipController->isShipMoving = false;
}

}  // namespace

namespace {
TEST_F(SlingshotTest, ASecondFingerFreezesThePull) {
    Vec3 m = s->slingshotMiddle();
    eng::Input::TouchDown(1, play.Screen(s->baby->transform()->position()));
    play.h().Step();
    eng::Input::TouchMove(1, play.Screen(m + Vec3(-0.8f, -0.6f, 0)));
    play.h().Step(2);
    Vec3 held = s->baby->transform()->position();
    eng::Input::TouchDown(2, play.Screen(m + Vec3(3, 3, 0)));
    eng::Input::TouchMove(1, play.Screen(m + Vec3(-1.2f, -0.2f, 0)));
    play.h().Step(3);
    EXPECT_LT(Vec3::Distance(s->baby->transform()->position(), held), 1e-4) << "frozen while two fingers touch";
    eng::Input::TouchUp(2, play.Screen(m + Vec3(3, 3, 0)));
    play.h().Step(2);
    EXPECT_GT(Vec3::Distance(s->baby->transform()->position(), held), 0.1f) << "and it goes on once one is lifted";
    EXPECT_EQ(s->slingshotState, SlingshotState::UserPulling);
}
}  // namespace
