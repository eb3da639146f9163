#include <cmath>

#include "hazards/HazardFixture.h"
#include "hazards/OctopusController.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using hazard_test::HazardTest;
using hazard_test::IslandLevel;

class OctopusTest : public HazardTest {
protected:
    void TearDown() override {
        eng::Time::SetTimeScale(1);
        HazardTest::TearDown();
    }
    Octopus* octopus() { return world().FindObjectOfType<Octopus>(); }
    /// Steps until the octopus has risen and started its patrol.
    bool RunUntilPatrolling() {
        return RunUntilReady() && h->StepUntil([&] { return octopus() && octopus()->isMoving; }, 3);
    }
};

struct ArmCase {
    const char* name;
    float speed, handSize, timeScale;
};

// Level 1: ship stop 25, landing area 45, so the patrol runs between 27 and 43.
TEST_F(OctopusTest, PatrolAndArmsFollowTheRecordOnRealTime) {
    const ArmCase cases[] = {
        {"speed 1, full arms", 1, 1, 1},
        {"speed 2, half arms", 2, 0.5f, 1},
        {"half game speed changes nothing", 1, 1, 0.5f},
    };
    for (const ArmCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Start(IslandLevel({{"allowOctopus", true}, {"speed", c.speed}, {"handSize", c.handSize}})))
            << world().fatalMessage();
        eng::Time::SetTimeScale(c.timeScale);
        ASSERT_TRUE(RunUntilPatrolling()) << world().fatalMessage();
        Octopus* o = octopus();
        EXPECT_FLOAT_EQ(o->getTime(16), 16 * 0.5f / c.speed);
        EXPECT_FLOAT_EQ(o->maxHeight, 16 * c.handSize);
        EXPECT_FLOAT_EQ(o->minPosition.x, 27);
        EXPECT_FLOAT_EQ(o->maxPosition.x, 43);
        // A new octopus's first leg ends at once and pauses 0.1 s (see the turn rule); then a
        // whole leg to 43 at 2 x speed.
        float fromX = o->transform()->position().x;
        double legStart = world().clock().unscaledTime;
        ASSERT_TRUE(h->StepUntil([&] { return o->transform()->position().x >= 43 - 1e-3f; }, 30));
        double legReal = world().clock().unscaledTime - legStart;
        EXPECT_NEAR(legReal, 0.1 + (43 - fromX) * 0.5f / c.speed, 1.5 / 60) << "patrol leg, real seconds";
        // The arms: a pause of 3 or 4 s, then 5 s up to full reach, all on real time.
        ASSERT_TRUE(h->StepUntil([&] { return !o->handsMoving(); }, 12));
        ASSERT_TRUE(h->StepUntil([&] { return o->handsMoving(); }, 6));
        double up = world().clock().unscaledTime;
        ASSERT_TRUE(h->StepUntil([&] { return o->HandHeight() >= o->maxHeight; }, 7));
        EXPECT_NEAR(world().clock().unscaledTime - up, 5, 0.05);
        EXPECT_FLOAT_EQ(o->leftHandRanderer->size.y, 16 * c.handSize);
        EXPECT_FLOAT_EQ(o->rightHandRanderer->size.y, 16 * c.handSize);
        EXPECT_FLOAT_EQ(o->rightHandCollider->size().y, 16 * c.handSize) << "the killing collider grows with the arm";
        EXPECT_FLOAT_EQ(o->rightHandCollider->offset().y, 8 * c.handSize);
        ASSERT_TRUE(h->StepUntil([&] { return o->HandHeight() <= o->minHeight; }, 6));
        EXPECT_NEAR(world().clock().unscaledTime - up, 10, 0.05) << "and 5 s down again";
        eng::Time::SetTimeScale(1);
    }
}

TEST_F(OctopusTest, ARaisedArmKillsACharacterInFlightWhichVanishes) {
    ASSERT_TRUE(Start(IslandLevel({{"allowOctopus", true}}))) << world().fatalMessage();
    ASSERT_TRUE(RunUntilPatrolling()) << world().fatalMessage();
    Octopus* o = octopus();
    ASSERT_TRUE(h->StepUntil([&] { return o->HandHeight() > 6; }, 12));
    int handedOver = h->log().Count("Generating New Baby");
    eng::Vec3 arm = o->rightHandRanderer->transform()->position();
    // Flying at the arm from the left, a little above its base.
    Pirate* p = Loose({arm.x - 2, arm.y + 3, 0}, {8, 1});
    eng::Ref<eng::GameObject> ref(p->gameObject());
    ASSERT_TRUE(h->StepUntil([&] { return !ref; }, 1)) << "removed by the octopus";
    EXPECT_EQ(deaths, 1) << "its death reported before it went";
    EXPECT_TRUE(h->StepUntil([&] { return h->log().Count("Generating New Baby") > handedOver; }, 2))
        << "the queue hands over the next character";
}

}  // namespace
