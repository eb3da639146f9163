#include <cmath>
#include <vector>

#include "hazards/HazardFixture.h"
#include "hazards/Shark.h"
#include "hazards/SharkController.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using hazard_test::HazardTest;
using hazard_test::IslandLevel;

class SharkTest : public HazardTest {
protected:
    void TearDown() override {
        eng::Time::SetTimeScale(1);
        HazardTest::TearDown();
    }
    SharkController* shark() { return world().FindObjectOfType<SharkController>(true); }
    Shark* body() {
        for (Shark* s : world().FindObjectsOfType<Shark>(true))
            if (s->type == SharkType::Shark) return s;
        return nullptr;
    }
    JumpShark* jumpShark() { return world().FindObjectOfType<JumpShark>(); }
};

struct StrikeCase {
    const char* name;
    bool moving;      // the landing area drifts
    float endX;       // where the predicted path meets the sea
    float time;       // predicted seconds to get there
    float timeScale;  // the game's speed
    bool armed;
    bool rises;
};

// Level 1: ship stop at 25, landing area at 45, so the strike range is 30..42 (39.5 when the
// area drifts). The rise takes the template's 0.5 s and starts that long before arrival.
TEST_F(SharkTest, ArmsInsideItsRangeAndRisesBeforeTheArrivalOnGameTime) {
    const StrikeCase cases[] = {
        {"end point exactly at the near end", false, 30, 2, 1, true, true},
        {"end point exactly at the far end", false, 42, 2, 1, true, true},
        {"too near the ship", false, 29.9f, 2, 1, false, false},
        {"too near the landing area", false, 42.1f, 2, 1, false, false},
        {"a drifting area keeps the shark 2.5 further off", true, 39.5f, 2, 1, true, true},
        {"beyond the drifting area's margin", true, 40, 2, 1, false, false},
        {"half speed: the same game time is twice the real time", false, 35, 2, 0.5f, true, true},
        {"shorter than the rise: it rises at once", false, 35, 0.3f, 1, true, true},
        {"a path that never reaches the sea in time (0 s) never rises", false, 35, 0, 1, true, false},
    };
    for (const StrikeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Start(IslandLevel({{"allowShark", true}, {"allowIcelandMove", c.moving}})))
            << world().fatalMessage();
        ASSERT_TRUE(RunUntilReady()) << world().fatalMessage();
        SharkController* s = shark();
        ASSERT_NE(s, nullptr);
        eng::Time::SetTimeScale(c.timeScale);
        s->CatchThePirate({c.endX, -0.95f, 0}, Tovarn::SlingshootController::kFiredOffset, c.time);
        EXPECT_EQ(s->strikesArmed(), c.armed ? 1 : 0);
        EXPECT_FLOAT_EQ(s->minX, 30);
        EXPECT_FLOAT_EQ(s->maxX, c.moving ? 39.5f : 42);
        if (c.armed) {
            EXPECT_NEAR(s->transform()->position().x, c.endX + 1.5f, 1e-4f);
            EXPECT_NEAR(s->transform()->position().y, -0.5f, 1e-4f);
        }
        const float dt = 1.f / 60.f;
        double realAtStart = world().clock().unscaledTime;
        bool risen = s->risen();
        for (int i = 0; i < 300 && !risen; ++i) {
            h->Step(1, dt);
            risen = s->risen();
        }
        EXPECT_EQ(risen, c.rises);
        if (c.rises) {
            double real = world().clock().unscaledTime - realAtStart;
            double expected = std::max(0.f, c.time - s->animTime) / c.timeScale;
            EXPECT_NEAR(real, expected, 1.5 * dt) << "real seconds from the throw to the rise";
        }
        eng::Time::SetTimeScale(1);
    }
}

TEST_F(SharkTest, CatchesACharacterInFlightThroughPhysicsAndSinksWithIt) {
    ASSERT_TRUE(Start(IslandLevel({{"allowShark", true}}))) << world().fatalMessage();
    ASSERT_TRUE(RunUntilReady()) << world().fatalMessage();
    int handedOver = h->log().Count("Generating New Baby");
    SharkController* s = shark();
    s->CatchThePirate({35, -0.95f, 0}, Tovarn::SlingshootController::kFiredOffset, 0.5f);
    h->Step(45);  // the rise ends
    ASSERT_TRUE(s->risen());
    Shark* b = body();
    ASSERT_NE(b, nullptr);
    eng::Vec3 top = b->transform()->position();
    EXPECT_NEAR(top.x, 35, 1e-3f);
    EXPECT_GT(top.y, -0.5f) << "the risen body stands out of the water";

    Pirate* p = Loose({33.5f, 3, 0}, {2.5f, -3});
    ASSERT_TRUE(h->StepUntil([&] { return p->isDead; }, 2));
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(s->isPirateDetected);
    EXPECT_EQ(p->transform()->parent(), b->transform()) << "fastened to the shark's body";
    EXPECT_EQ(p->GetComponent<eng::SpriteRenderer>()->maskInteraction, eng::SpriteMaskInteraction::VisibleOutsideMask)
        << "hidden by the water as it goes down, like the shark";
    EXPECT_TRUE(h->log().Contains("Shark  ::::  moveDown + isPirateDeadTrue    FF   False"));
    float caughtAt = p->transform()->position().y;
    h->Step(90);
    EXPECT_LT(p->transform()->position().y, caughtAt - 3) << "carried down with the sinking shark";
    EXPECT_TRUE(h->StepUntil([&] { return h->log().Count("Generating New Baby") > handedOver; }, 2))
        << "the queue hands over the next character";
}

TEST_F(SharkTest, ADeathElsewhereCancelsTheRiseAndTheNextThrowAfterItArmsNothing) {
    ASSERT_TRUE(Start(IslandLevel({{"allowShark", true}}))) << world().fatalMessage();
    ASSERT_TRUE(RunUntilReady()) << world().fatalMessage();
    SharkController* s = shark();
    s->CatchThePirate({35, -0.95f, 0}, Tovarn::SlingshootController::kFiredOffset, 2);
    h->Step(10);
    ASSERT_TRUE(s->isSharkUp);
    gc()->InvokePirateDead();  // lost somewhere else: a bird, the water
    EXPECT_FALSE(s->isSharkUp);
    EXPECT_TRUE(h->log().Contains("Shark  ::::  moveDown + isPirateDeadTrue    FF   True"));
    EXPECT_TRUE(h->log().Contains("Shark  ::::  SHARK UP FFFalse"));
    h->Step(150);
    EXPECT_FALSE(s->risen()) << "the pending rise was cancelled";
    // No character readied since the death: this throw gets no strike, and clears the flag.
    s->CatchThePirate({35, -0.95f, 0}, Tovarn::SlingshootController::kFiredOffset, 2);
    EXPECT_EQ(s->strikesArmed(), 1);
    EXPECT_FALSE(s->isPirateDead);
    s->CatchThePirate({35, -0.95f, 0}, Tovarn::SlingshootController::kFiredOffset, 0.5f);
    EXPECT_EQ(s->strikesArmed(), 2);
    // The cancelled strike left nothing behind: this one rises and stays up.
    h->Step(40);
    EXPECT_GT(body()->transform()->position().y, -0.5f) << "the body is up";
    h->Step(30);
    EXPECT_GT(body()->transform()->position().y, -0.5f) << "and stays up until a death";
}

TEST_F(SharkTest, AJumpSharkCarriesACharacterUnderHiddenByTheWater) {
    ASSERT_TRUE(Start(IslandLevel({{"allowJumpShark", true}}))) << world().fatalMessage();
    ASSERT_TRUE(RunUntilReady()) << world().fatalMessage();
    JumpShark* j = jumpShark();
    ASSERT_NE(j, nullptr);
    EXPECT_NEAR(j->transform()->parent()->position().x, 45 - 5.5f, 1e-4f);
    // Wait for a leap, then drop a character onto the shark's back.
    ASSERT_TRUE(h->StepUntil([&] { return j->transform()->position().y > 1.2f; }, 6));
    eng::Vec3 at = j->transform()->position();
    Pirate* p = Loose({at.x, at.y + 1.2f, 0}, {0, -4});
    ASSERT_TRUE(h->StepUntil([&] { return p->isDead; }, 1));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(p->transform()->parent(), j->transform());
    EXPECT_EQ(p->GetComponent<eng::SpriteRenderer>()->maskInteraction, eng::SpriteMaskInteraction::VisibleOutsideMask);
    ASSERT_TRUE(h->StepUntil([&] { return p->transform()->position().y < -2; }, 3)) << "carried under";
}

// What the bot reads of a jump shark: whether it will be out of the water some time ahead, read
// against where the body really is then, over two whole loops of its states.
TEST_F(SharkTest, AJumpSharksLeapIsForeseenAcrossItsLoop) {
    ASSERT_TRUE(Start(IslandLevel({{"allowJumpShark", true}}))) << world().fatalMessage();
    ASSERT_TRUE(RunUntilReady()) << world().fatalMessage();
    JumpShark* j = jumpShark();
    ASSERT_NE(j, nullptr);
    const int ahead = 30;  // half a second
    std::vector<bool> foreseen, out;
    for (int i = 0; i < 60 * 10; ++i) {
        foreseen.push_back(j->LeapingIn(ahead / 60.f));
        out.push_back(j->transform()->localPosition().y > -3.19f);
        h->Step(1);
    }
    int checked = 0, leaping = 0;
    for (size_t i = 0; i + ahead + 2 < out.size(); ++i) {
        const size_t at = i + ahead;
        if (out[at - 2] != out[at + 2]) continue;  // a frame or two either way at the edges
        ++checked;
        leaping += out[at];
        EXPECT_EQ(foreseen[i], out[at]) << "frame " << i;
    }
    EXPECT_GT(leaping, 2 * 80) << "two leaps of about 1.6 s were seen";
    EXPECT_GT(checked, 500);
}

// At the level's end a jump shark leaves from where it is: mid-leap it finishes the arc before
// it dives, under water it dives at once; it never jumps to another place on the way.
TEST_F(SharkTest, AJumpSharkLeavesFromWhereItIsWhenTheLevelEnds) {
    const struct {
        const char* name;
        float fromSeconds;  // into the level's play when it ends
        bool midLeap;
    } cases[] = {{"under water", 0.5f, false}, {"rising out of the water", 2.45f, true},
                 {"at the top of its leap", 3.0f, true}, {"falling back", 3.5f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Start(IslandLevel({{"allowJumpShark", true}}))) << world().fatalMessage();
        ASSERT_TRUE(h->StepUntil([&] { return ready > 0; }, 30)) << world().fatalMessage();
        JumpShark* j = jumpShark();
        ASSERT_NE(j, nullptr);
        // A loop starts when the body, back under water, has swung to its start on the right.
        bool wasLeft = false;
        ASSERT_TRUE(h->StepUntil([&] {
            float x = j->transform()->localPosition().x;
            wasLeft = wasLeft || x < 0;
            return wasLeft && x > 1.79f;
        }, 6));
        h->Step(int(std::lround(c.fromSeconds * 60)));
        EXPECT_EQ(j->LeapingIn(0), c.midLeap);
        eng::Ref<eng::GameObject> root(j->transform()->parent()->gameObject());
        eng::Transform* bodyT = j->transform();
        eng::Vec3 last = bodyT->localPosition();
        gc()->LevelComplete();
        float worstStep = 0, lowest = last.y;
        int frames = 0;
        for (; frames < 60 * 4 && root; ++frames) {
            h->Step(1);
            if (!root) break;
            eng::Vec3 p = bodyT->localPosition();
            worstStep = std::max(worstStep, std::hypot(p.x - last.x, p.y - last.y));
            lowest = std::min(lowest, p.y);
            last = p;
        }
        EXPECT_FALSE(root) << "removed at the end of its dive";
        EXPECT_LT(worstStep, 0.25f) << "no jump from one frame to the next";
        EXPECT_LT(lowest, -5) << "it dove out of sight";
        if (c.midLeap) EXPECT_GT(frames, 0.8 * 60) << "the leap is finished before the dive";
        else EXPECT_LT(frames, 0.9 * 60) << "under water it dives at once";
    }
}

}  // namespace
