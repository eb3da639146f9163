/*
 * Plays the slingshot through simulated pointer and touch input in a full scene and checks aiming,
 * launching and cancelling. A press on the character starts UserPulling, moves shift it and set
 * the force slider, and the release leads either to BirdFlying with onBabyFire raised or back to
 * Idle in the pouch. Input calls are followed by a step, since the game reacts to them when it
 * runs. The formula and tuning tests need no scene.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "launch/Pirate.h"
#include "landing/ShipController.h"
#include "launch/SlingshootController.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Slider.h"
#include "core/GameController.h"
#include "core/Util.h"
#include "platform/Camera.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/RectTransform.h"
#include "support/PlayScene.h"
#include "support/Subscription.h"

using eng::Vec3;
using Tovarn::SlingshootController;

namespace {

// Height is start + v*t - g*t*t/2, with g given as a positive number. For the first case that is
// 10*0.1 - 9.81*0.01/2 = 0.95095, while x simply grows by v*t.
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

// The other tests use these constants by name and would follow a changed value, so this one is
// what notices the change.
TEST(SlingshotTuning, HoldsTheValuesOfTheRules) {
    EXPECT_EQ(SlingshootController::kMaxPullRadius, 1.5f);
    EXPECT_EQ(SlingshootController::kForcePerViewport, 10.0f);
    EXPECT_EQ(SlingshootController::kCancelDistance, 0.3f);
    EXPECT_EQ(SlingshootController::kFiredOffset, -1.5f);
}

struct SlingshotTest : ::testing::Test {
    // Spare characters, so a test may throw several times.
    testing_support::PlayScene play{[](eng::KeyValueStore& store) {
        // Character 0 is in the row without an entry, so these three give four characters in all.
        // Each throw uses one up.
        for (int id : {1, 2, 3}) store.SetInt("CharacterPurchased" + std::to_string(id), 1);
    }};
    SlingshootController* s = nullptr;
    int fired = 0;
    testing_support::Subscription<Vec3, float, float> onFire{SlingshootController::onBabyFire,
                                                             [this](Vec3, float, float) { ++fired; }};
    // The tests use the character in the pouch at once, so a failed assertion here keeps their
    // bodies from running with s still null.
    void SetUp() override {
        ASSERT_TRUE(play.RunUntilReady());
        s = play.sling();
    }
    // A character in the pouch has a kinematic body, and the launch makes it dynamic, so the body
    // type tells the two apart. Needs a character in the pouch or in flight.
    bool Launched() const { return s->baby->body()->bodyType() == eng::RigidbodyType2D::Dynamic; }
    // After a throw: the thrown one is lost, and the next character comes to the pouch.
    bool NextInPouch() {
        // Reporting the thrown character lost calls for the next one without waiting for the
        // flight to end. The pouch may be empty for a while, so baby is tested before the state;
        // afterwards s->baby is a different character.
        s->baby->InvokePirateDead();
        return play.h().StepUntil([&] { return s->baby && s->slingshotState == SlingshotState::Idle; }, 1);
    }
    // Screen point in the middle of a HUD widget, checked to be over the interface.
    eng::Vec2 OverHud(const char* path) {
        // Corners 0 and 2 lie diagonally opposite, so their average is the middle of the widget.
        // The path must name a HUD object, because the cast gives null for a plain transform.
        auto* rt = dynamic_cast<eng::RectTransform*>(play.world().Find(path)->transform());
        auto c = rt->worldCorners();
        eng::Vec2 mid{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        // The check on the next line takes no position and reads the current pointer, so the
        // pointer has to move first. It stays there, which callers use as part of their gesture.
        eng::Input::PointerMove(mid);
        EXPECT_TRUE(Util::IsPointerOverUIObject()) << path << " is not under the pointer";
        return mid;
    }
};

TEST_F(SlingshotTest, APullIsHeldOnACircleOfOneAndAHalfAroundTheForkMiddle) {
    Vec3 m = s->slingshotMiddle();
    Vec3 away = Vec3(-1, -1, 0).normalized();
    // The drag goes 2.0 from the middle, beyond the limit of 1.5, so the distance must be cut back
    // while the direction is kept.
    play.PressAndDragTo(m + away * 2.0f);
    EXPECT_EQ(s->slingshotState, SlingshotState::UserPulling);
    Vec3 at = s->baby->transform()->position();
    EXPECT_NEAR(Vec3::Distance(at, m), SlingshootController::kMaxPullRadius, 1e-3);
    Vec3 dir = (at - m).normalized();
    EXPECT_NEAR(dir.x, away.x, 1e-3);
    EXPECT_NEAR(dir.y, away.y, 1e-3);
    // The force is the drag's length on screen, not how far the character went.
    eng::Camera* cam = eng::Camera::main();
    // The drag is measured from the pouch's rest position to the finger, in viewport units. A
    // length of 0.1 gives a force of 1.0, unless the slider's maximum is lower.
    eng::Vec2 from = play.Screen(s->_babyWaitPosition->position()), to = play.Screen(m + away * 2.0f);
    Vec3 drag = cam->ScreenToViewportPoint({from.x, from.y, 0}) - cam->ScreenToViewportPoint({to.x, to.y, 0});
    EXPECT_NEAR(s->forceSlider->value(), std::min(s->forceSlider->maxValue(), drag.magnitude() * SlingshootController::kForcePerViewport), 1e-3);
    EXPECT_TRUE(s->canvasObj->activeSelf()) << "the aiming indicator shows while pulling";
    EXPECT_GE(s->pointsComputed(), 2);
}

TEST_F(SlingshotTest, AReleaseNearTheMiddleGlidesBackAndLaunchesNothing) {
    Vec3 m = s->slingshotMiddle();
    // This offset is about 0.255 long, just inside the cancel distance of 0.3. The assertion below
    // confirms it on the real position before the release.
    play.PressAndDragTo(m + Vec3(-0.25f, -0.05f, 0));
    float d = Vec3::Distance(s->baby->transform()->position(), m);
    ASSERT_LE(d, SlingshootController::kCancelDistance);
    play.Release();
    auto* body = s->baby->body();
    EXPECT_EQ(body->bodyType(), eng::RigidbodyType2D::Kinematic) << "not launched";
    EXPECT_EQ(s->slingshotState, SlingshotState::UserPulling) << "until the return move ends";
    // The glide runs at 10 units/s and 60 steps make a second, so 0.255 units take about 1.5
    // steps; three more leave room for the end of the move.
    play.h().Step(int(d / 10 * 60) + 3);
    EXPECT_EQ(s->slingshotState, SlingshotState::Idle);
    EXPECT_LT(Vec3::Distance(s->baby->transform()->position(), s->_babyWaitPosition->position()), 1e-3);
}

TEST_F(SlingshotTest, AReleaseLaunchesWithTheImpulseThePreviewShowed) {
    Vec3 m = s->slingshotMiddle();
    // This list hides the fixture's counter of the same name, which keeps counting on its own.
    std::vector<std::pair<Vec3, float>> fired;
    testing_support::Subscription onFired(SlingshootController::onBabyFire, [&](Vec3 end, float offset, float time) {
        fired.emplace_back(end, time);
        EXPECT_FLOAT_EQ(offset, SlingshootController::kFiredOffset);
    });
    // An offset of 1.2 by 0.9 is exactly 1.5 long, so the pull sits at its limit without being cut
    // back.
    play.PressAndDragTo(m + Vec3(-1.2f, -0.9f, 0));
    // Position and slider value are read before the release, because the character leaves this
    // place as soon as it is launched.
    Vec3 start = s->baby->transform()->position();
    float value = s->forceSlider->value();
    Vec3 u = (m - start).normalized();
    play.Release();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(s->slingshotState, SlingshotState::BirdFlying);
    auto* body = s->baby->body();
    EXPECT_EQ(body->bodyType(), eng::RigidbodyType2D::Dynamic);
    // mass 1: the impulse is the launch velocity (checked after the step that applied it)
    eng::Vec2 v = body->velocity();
    EXPECT_NEAR(v.x, u.x * s->maxForce * value, 0.05f);
    // One physics step of gravity, 9.81 * 0.02 or about 0.2, has already been taken from the
    // upward speed. The wider tolerance on y allows for it.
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
        // A dot at (100, 100, 100) is parked and has no part in this preview, so it is not
        // counted.
        if (dot->transform()->localPosition() == Vec3(100, 100, 100)) continue;
        ++placed;
        EXPECT_FALSE(dot->GetComponent<eng::SpriteRenderer>()->enabled());
    }
    EXPECT_GT(placed, 5);
}

TEST_F(SlingshotTest, NothingHappensWhileTheShipMoves) {
    // The flag is set by hand, so the ship itself stays where it is and the pouch's rest position
    // remains a fixed point to compare with.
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
    // The second finger lands and the first one moves before the same step, so the game first sees
    // that move with two fingers down.
    eng::Input::TouchDown(2, play.Screen(m + Vec3(3, 3, 0)));
    eng::Input::TouchMove(1, play.Screen(m + Vec3(-1.2f, -0.2f, 0)));
    play.h().Step(3);
    EXPECT_LT(Vec3::Distance(s->baby->transform()->position(), held), 1e-4) << "frozen while two fingers touch";
    eng::Input::TouchUp(2, play.Screen(m + Vec3(3, 3, 0)));
    play.h().Step(2);
    // The first finger does not move again after the lift. The character catches up with where it
    // already is, about 0.57 from the held place.
    EXPECT_GT(Vec3::Distance(s->baby->transform()->position(), held), 0.1f) << "and it goes on once one is lifted";
    EXPECT_EQ(s->slingshotState, SlingshotState::UserPulling);
}
}  // namespace

namespace {

// Where the release happens decides between a throw and a return to the pouch: beyond the
// cancel distance from the fork middle it throws, at or within it the character glides back.
TEST_F(SlingshotTest, TheReleaseDistanceFromTheForkMiddleDecidesTheThrow) {
    struct Case { float distance; bool throws; };
    const float cancel = SlingshootController::kCancelDistance;
    // Straight back (to the left): as far from the pouch's rest position as from the middle.
    for (Case c : {Case{cancel * 0.8f, false}, Case{cancel * 1.3f, true}, Case{cancel * 4, true}}) {
        SCOPED_TRACE(c.distance);
        // The counter runs on through the loop, so each case compares with its value at the start.
        int before = fired;
        Vec3 m = s->slingshotMiddle();
        play.PressAndDragTo(m + Vec3(-c.distance, 0, 0));
        ASSERT_NEAR(Vec3::Distance(s->baby->transform()->position(), m), c.distance, 0.07f);
        play.Release();
        EXPECT_EQ(Launched(), c.throws);
        EXPECT_EQ(fired - before, c.throws ? 1 : 0);
        if (c.throws) {
            EXPECT_EQ(s->slingshotState, SlingshotState::BirdFlying);
            // The thrown character is gone from the pouch, and the next case needs a new one there
            // to press on.
            ASSERT_TRUE(NextInPouch());
        } else {
            play.h().Step(10);
            EXPECT_EQ(s->slingshotState, SlingshotState::Idle);
        }
    }
}

// A touch on the character without pulling it away from the pouch, wherever the finger lands
// on it, leaves it in the pouch instead of dropping it into the sea with no force.
TEST_F(SlingshotTest, ATapReturnsTheCharacterToThePouch) {
    // Read once and used for all cases, since each must end with the same character back in this
    // place, ready for the next press.
    Vec3 rest = s->_babyWaitPosition->position();
    struct Case { const char* name; Vec3 pressAt; Vec3 move; };
    // Pressing 0.4 below the character's middle is already further off than the cancel distance of
    // 0.3. Such a press must still count as a tap, so the finger's bare distance from the middle
    // cannot decide it.
    const Case cases[] = {
        {"in its middle", {0, 0, 0}, {0, 0, 0}},
        {"low on its body", {0, -0.4f, 0}, {0, 0, 0}},
        {"at its side", {0.18f, 0.1f, 0}, {0, 0, 0}},
        {"a small slip of the finger", {0, -0.4f, 0}, {-0.2f, -0.1f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 press = s->baby->transform()->position() + c.pressAt;
        eng::Input::PointerDown(play.Screen(press));
        play.h().Step();
        ASSERT_EQ(s->slingshotState, SlingshotState::UserPulling) << "the press is on the character";
        eng::Input::PointerMove(play.Screen(press + c.move));
        play.h().Step();
        play.Release();
        play.h().Step(5);
        EXPECT_FALSE(Launched());
        EXPECT_EQ(fired, 0);
        EXPECT_EQ(s->slingshotState, SlingshotState::Idle);
        EXPECT_LT(Vec3::Distance(s->baby->transform()->position(), rest), 1e-3);
    }
}

// The press is on the character, the finger wanders over the HUD's checkpoint box and lets go
// there: the aim holds while over the box, and the release throws at once.
TEST_F(SlingshotTest, AReleaseOverTheHudEndsThePull) {
    Vec3 m = s->slingshotMiddle();
    play.PressAndDragTo(m + Vec3(-1.2f, -0.6f, 0));
    // Taken before the pointer goes to the HUD: it serves both as the place the character must
    // keep and as the start of the expected direction.
    Vec3 aimed = s->baby->transform()->position();
    // Besides giving the point, the helper moves the held pointer onto the box, and the next step
    // makes the game react to that.
    eng::Vec2 over = OverHud("HUD/TopLeft/CheckpointToggle");
    play.h().Step();
    EXPECT_EQ(s->slingshotState, SlingshotState::UserPulling) << "still held";
    EXPECT_LT(Vec3::Distance(s->baby->transform()->position(), aimed), 1e-4) << "the aim stays put over the HUD";
    eng::Input::PointerUp(over);
    play.h().Step();
    EXPECT_EQ(s->slingshotState, SlingshotState::BirdFlying);
    ASSERT_TRUE(Launched());
    EXPECT_EQ(fired, 1);
    eng::Vec2 v = s->baby->body()->velocity(), u = (m - aimed).normalized().xy();
    // A dot product above 0.95 allows about 18 degrees between the two directions, enough for the
    // gravity already acting on the flight.
    EXPECT_GT(eng::Vec2::Dot(v.normalized(), u), 0.95f) << "thrown the way it was aimed";
    EXPECT_FALSE(play.gc()->IsCheckpointFlag()) << "a pull let go there is no click on the box";
    // Nothing is left over for later frames once the pointer leaves the box.
    eng::Input::PointerMove(play.Screen(m + Vec3(-1, -1, 0)));
    play.h().Step(3);
    EXPECT_EQ(fired, 1);
}

TEST_F(SlingshotTest, APressOnTheHudStartsNothing) {
    eng::Vec2 over = OverHud("HUD/TopLeft/CheckpointToggle");
    eng::Input::PointerDown(over);
    // Press and release get separate steps so that the game handles each of them. The further
    // steps would show a late start of a pull.
    play.h().Step();
    eng::Input::PointerUp(over);
    play.h().Step(3);
    EXPECT_EQ(s->slingshotState, SlingshotState::Idle);
    EXPECT_FALSE(Launched());
}

// The force slider tells the slingshot of each new value, which replays the stretch sound
// higher as the pull grows.
TEST_F(SlingshotTest, TheStretchSoundFollowsTheForceSlider) {
    auto* stretch = s->GetComponent<eng::AudioSource>();
    play.PressAndDragTo(s->slingshotMiddle() + Vec3(-1.5f, -1.5f, 0), 4);
    float value = s->forceSlider->value();
    // With no force the formula gives a pitch of 1, so a clear pull is required first. A value of
    // 2 gives 2 / 5 + 1 = 1.4.
    ASSERT_GT(value, 0.2f);
    EXPECT_FLOAT_EQ(stretch->pitch, value / 5 + 1);
}

}  // namespace
