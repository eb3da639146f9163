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

// Over one arm cycle the arms rise to their reach and fold back, never below the folded
// height: a reach below it (a tiny handSize) leaves them folded instead of swapping the strokes.
TEST_F(OctopusTest, ArmsRiseFirstAndNeverSinkBelowTheFoldedHeight) {
    const struct {
        float handSize;
        float top;  // the tallest the arms stand: 16 x handSize, or folded (1.8) when that is less
    } cases[] = {{0.05f, 1.8f}, {0.1f, 1.8f}, {0.2f, 3.2f}, {0.5f, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE("handSize " + std::to_string(c.handSize));
        ASSERT_TRUE(Start(IslandLevel({{"allowOctopus", true}, {"handSize", c.handSize}}))) << world().fatalMessage();
        ASSERT_TRUE(RunUntilPatrolling()) << world().fatalMessage();
        Octopus* o = octopus();
        const float folded = o->minHeight;
        ASSERT_FLOAT_EQ(o->HandHeight(), folded);
        float lowest = folded, highest = folded, previous = folded;
        bool wentUp = false, cameDown = false, downBeforeUp = false;
        for (int i = 0; i < 60 * 16; ++i) {  // the longest pause and both strokes
            h->Step(1);
            float hgt = o->HandHeight();
            lowest = std::min(lowest, hgt);
            highest = std::max(highest, hgt);
            if (hgt > previous) wentUp = true;
            if (hgt < previous) (wentUp ? cameDown : downBeforeUp) = true;
            previous = hgt;
        }
        EXPECT_GE(lowest, folded - 1e-4f) << "never below the folded height";
        EXPECT_NEAR(highest, c.top, 1e-4f);
        EXPECT_FALSE(downBeforeUp) << "the first stroke raises";
        EXPECT_EQ(wentUp, c.top > folded);
        EXPECT_EQ(cameDown, c.top > folded);
        EXPECT_NEAR(o->HandHeight(), folded, 1e-4f) << "folded again at the end of the cycle";
    }
}

// The stroke's blend comes from the template, and a curve that cannot end a stroke is refused
// with the template file and the field named.
class OctopusCurveTest : public OctopusTest {
protected:
    /// Content whose octopus template sets `curve` (null: leaves it out).
    bool StartWithCurve(const nlohmann::json& curve) {
        nlohmann::json octopus = Shipped("prefabs/Hazards/Octopus.json");
        for (auto& comp : octopus["components"])
            if (comp["type"] == "Octopus") {
                if (curve.is_null()) comp.erase("handAnimateCurve");
                else comp["handAnimateCurve"] = curve;
            }
        nlohmann::json controller = Shipped("prefabs/Hazards/OctopusController.json");
        controller["components"][0]["octopusPrefab"] = {{"template", "edited/Octopus"}};
        files = {{"edited/Octopus.json", octopus}, {"edited/OctopusController.json", controller}};
        return Start(IslandLevel({{"allowOctopus", true}}), [](nlohmann::json& scene) {
            for (auto& o : scene["objects"])
                if (o.contains("components"))
                    for (auto& comp : o["components"])
                        if (comp["type"] == "GameController")
                            comp["octopusController"] = {{"template", "edited/OctopusController"}};
        });
    }
    /// Real seconds from the start of a raise until the arms reach their height, and the height
    /// after the first quarter of the stroke's five seconds.
    void Raise(double& seconds, float& atQuarter) {
        ASSERT_TRUE(RunUntilPatrolling()) << world().fatalMessage();
        Octopus* o = octopus();
        ASSERT_TRUE(h->StepUntil([&] { return o->handsMoving(); }, 6));
        double up = world().clock().unscaledTime;
        h->Step(75);
        atQuarter = o->HandHeight();
        ASSERT_TRUE(h->StepUntil([&] { return o->HandHeight() >= o->maxHeight; }, 7));
        seconds = world().clock().unscaledTime - up;
    }
};

TEST_F(OctopusCurveTest, TheTemplatesCurveShapesTheStrokeAndEaseInOutIsTheDefault) {
    const struct {
        const char* name;
        nlohmann::json curve;
        double seconds;    // to reach full height
        float atQuarter;   // share of the way after 1.25 s
    } cases[] = {
        {"left out: ease in and out", nullptr, 5, 0.15625f},
        {"a straight line", {{"keys", {{{"time", 0}, {"value", 0}}, {{"time", 1}, {"value", 1}}}}, {"tangentMode", "Linear"}},
         5, 0.25f},
        {"a line that arrives at half time ends the stroke there",
         {{"keys", {{{"time", 0}, {"value", 0}}, {{"time", 0.5}, {"value", 1}}, {{"time", 1}, {"value", 1}}}},
          {"tangentMode", "Linear"}},
         2.5, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StartWithCurve(c.curve)) << world().fatalMessage();
        double seconds = 0;
        float atQuarter = 0;
        Raise(seconds, atQuarter);
        const float folded = octopus()->minHeight, top = octopus()->maxHeight;
        EXPECT_NEAR(seconds, c.seconds, 0.05);
        EXPECT_NEAR((atQuarter - folded) / (top - folded), c.atQuarter, 0.01f);
    }
}

TEST_F(OctopusCurveTest, ACurveThatCannotEndAStrokeIsRefusedNamingTheFileAndField) {
    const struct {
        const char* name;
        nlohmann::json curve;
        const char* says;
    } cases[] = {
        {"no keys", {{"keys", nlohmann::json::array()}}, "has no keys"},
        {"stops short of 1", {{"keys", {{{"time", 0}, {"value", 0}}, {{"time", 1}, {"value", 0.9}}}}}, "must reach 1"},
        {"keys out of order", {{"keys", {{{"time", 1}, {"value", 1}}, {{"time", 0}, {"value", 0}}}}}, "must increase"},
        {"not a curve", "EaseInOut", "handAnimateCurve"},
        {"a key that is not a number", {{"keys", {{{"time", 0}, {"value", "zero"}}, {{"time", 1}, {"value", 1}}}}},
         "value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool loaded = StartWithCurve(c.curve);
        if (loaded) h->StepUntil([&] { return world().quitRequested(); }, 30);
        std::string msg = world().fatalMessage();
        ASSERT_FALSE(msg.empty()) << "the game must stop, not play on";
        EXPECT_NE(msg.find("edited/Octopus.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find("handAnimateCurve"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.says), std::string::npos) << msg;
        EXPECT_EQ(Count<Octopus>(), 0) << "no octopus plays with it";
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
