/*
 * Drops characters onto a small strip of land, into water and onto tagged boxes, then checks
 * whether each one lands, dies or is carried. SetUp builds the world, Box adds an obstacle, Drop
 * releases a character, and stepping the harness lets physics deliver the contacts. Some tests
 * skip the fall and hand a Collision2D straight to the character. Results come from two event
 * counters, the character's own flags and the static LandingController::pirateObj, which is shared
 * between tests and therefore cleared in SetUp.
 */
#include <gtest/gtest.h>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "landing/LandingController.h"
#include "launch/DestroyCollider.h"
#include "launch/Pirate.h"
#include "platform/Resources.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "support/Harness.h"
#include "support/Subscription.h"

using eng::Vec3;

namespace {

// A strip of land over a sea, and characters dropped onto it, to read the landing rules.
struct PirateTest : ::testing::Test {
    // Members are destroyed in reverse order: first the subscriptions, whose lambdas write to the
    // counters through this, then the counters, and the harness with its world last. Keep the
    // subscriptions below the counters.
    testing_support::Harness h;
    GameController* gc = nullptr;
    LandingController* land = nullptr;
    int completed = 0, deaths = 0;
    testing_support::Subscription<> onComplete{GameController::OnLevelComplete, [this] { ++completed; }};
    testing_support::Subscription<> onDeath{GameController::OnPirateDead, [this] { ++deaths; }};

    // The size is the full width and height around the centre: the land at y -0.5 with height 1
    // has its top at y 0. A trigger box reports contact but lets the character pass through.
    eng::GameObject* Box(const char* name, const char* tag, Vec3 at, eng::Vec2 size, bool trigger) {
        auto* go = h.world().CreateGameObject(name);
        go->SetTag(tag);
        go->transform()->SetPosition(at);
        auto* b = go->AddComponent<eng::BoxCollider2D>();
        b->SetSize(size);
        b->SetIsTrigger(trigger);
        return go;
    }

    void SetUp() override {
        auto* state = h.world().CreateGameObject("GameManager");
        state->AddComponent<GameManager>();
        auto* flow = h.world().CreateGameObject("GameController");
        flow->SetActive(false);  // it starts the first level when it wakes: the island comes first
        gc = flow->AddComponent<GameController>();
        // land: 4 wide, top at y 0, its ends marked as dead zones
        auto* island = Box("Island", "Iceland", {0, -0.5f, 0}, {4, 1}, false);
        island->SetActive(false);  // wired before it wakes, as a scene would be
        land = island->AddComponent<LandingController>();
        auto* flag = h.world().CreateGameObject("Flag");
        auto* flagRenderer = flag->AddComponent<eng::SpriteRenderer>();
        land->flagRenderer = flagRenderer;
        // The path is stored along with the loaded sprite, and the tests tell flags apart by that
        // path alone. Adding a flag or changing the order changes what an index into this list
        // means.
        for (const char* f : {"flag_pirate", "flag_dovrel", "flag_checkpoint"}) {
            eng::Asset<eng::Sprite> a;
            std::string err;
            std::string path = std::string("sprites/island/") + f + ".svg";
            a.SetRaw(path, eng::Resources::LoadAsset(typeid(eng::Sprite), path, err));
            land->flags.push_back(a);
        }
        // The controller needs its island before it wakes, and both objects stay inactive until
        // their fields are filled, so this assignment must come before the two SetActive calls.
        gc->icelandObj = island;
        flow->SetActive(true);
        island->SetActive(true);
        // The field is static and outlives a test, so a character left from an earlier one could
        // otherwise be mistaken for a landed one here.
        LandingController::pirateObj = nullptr;
        // Covers x 1.4 to 2.0, the last 0.6 of the right end of the land. Being a trigger, it
        // marks a character as on the edge while the land below still holds it.
        Box("EdgeRight", "DeadTrigger", {1.7f, 0.1f, 0}, {0.6f, 0.6f}, true);
        // Two layers of water: the trigger starts at y -0.5 and the solid box at y -2.5, so a
        // character sinks two units before anything stops it. Both reach from x -10 to 30, which
        // is why other tests place their boxes further left.
        Box("WaterTrigger", "Water", {10, -3.5f, 0}, {40, 6}, true);
        Box("WaterSurface", "Water", {10, -5.5f, 0}, {40, 6}, false);
        ASSERT_EQ(h.world().fatalMessage(), "");
    }
    // Releases a copy of Pirate0 without the slingshot. MyPrivateEnable is called by hand, and the
    // body is made dynamic so that gravity acts on it from the next step.
    Pirate* Drop(Vec3 at, eng::Vec2 velocity = {}) {
        eng::GameObject* tmpl = h.world().LoadTemplate("prefabs/Pirates/Pirate0");
        auto* go = h.world().Instantiate(tmpl, at, 0, nullptr);
        auto* p = go->GetComponent<Pirate>();
        p->MyPrivateEnable();
        p->body()->SetBodyType(eng::RigidbodyType2D::Dynamic);
        p->body()->SetVelocity(velocity);
        return p;
    }
};

// At x -0.5 the fall ends well clear of the edge zone that begins at 1.4, so no waiting time
// applies and 90 steps, 1.5 s, are enough.
TEST_F(PirateTest, ADirectLandingCompletesTheLevelOnceAndFreezes) {
    Pirate* p = Drop({-0.5f, 1.5f, 0});
    h.Step(90);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(p->levelComplete);
    EXPECT_EQ(p->body()->constraints(), eng::RigidbodyConstraints2D::FreezeAll);
    EXPECT_EQ(LandingController::pirateObj.get(), p->gameObject());
    EXPECT_EQ(p->transform()->parent(), land->transform()) << "carried with the landing area";
    EXPECT_EQ(land->flagRenderer->sprite.path(), "sprites/island/flag_dovrel.svg");
}

// The first 30 steps cover the fall of at most one unit. The next 130 are a little over two
// seconds at 60 steps each, so the delayed confirmation falls inside them.
TEST_F(PirateTest, AnEdgeLandingCountsOnlyAfterTwoSecondsStillOnTheLand) {
    Pirate* p = Drop({1.7f, 1.0f, 0});
    h.Step(30);
    EXPECT_TRUE(p->inDeadZone);
    EXPECT_TRUE(p->stayOnIceland);
    EXPECT_EQ(completed, 0) << "not at once";
    h.Step(2 * 60 + 10);
    EXPECT_EQ(completed, 1) << "it stayed on the land";
}

// At x 12 there is no land below, and the character meets both the water trigger and the solid
// water box. Two contacts with the same tag must still give one death.
TEST_F(PirateTest, FallingIntoTheSeaIsOneDeathHoweverOftenItTouches) {
    Pirate* p = Drop({12, 0, 0}, {0, -3});
    h.Step(120);
    EXPECT_TRUE(p->inWater);
    EXPECT_TRUE(p->isDead);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(completed, 0);
    // Released again after the freeze, so it keeps settling rather than hanging in the water.
    EXPECT_EQ(p->body()->constraints(), eng::RigidbodyConstraints2D::None);
}

// The rock's top is at y -1.5, one unit below the start of the water trigger, so the character is
// in the water before it touches the land.
TEST_F(PirateTest, ALandingAfterTouchingTheWaterDoesNotCountAndIsALoss) {
    Box("Rock", "Iceland", {8, -2.f, 0}, {2, 1}, false);  // land whose top lies inside the water area
    Pirate* p = Drop({8, 0, 0});
    h.Step(120);
    EXPECT_TRUE(p->inWater);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(deaths, 1) << "the next character must come, or the game would wait forever";
}

// The toggle is set before the drop because the character takes its flag when it is enabled:
// myFlag is checked before a single step has run.
TEST_F(PirateTest, TheCheckpointToggleDecidesTheFlagTheLandShows) {
    gc->isCheckpointFlag = true;
    Pirate* p = Drop({0, 1.5f, 0});
    EXPECT_EQ(p->myFlag, FlagType::CheckPoint);
    h.Step(90);
    EXPECT_EQ(land->flagRenderer->sprite.path(), "sprites/island/flag_checkpoint.svg");
}

TEST_F(PirateTest, TheKillZoneRemovesCharactersAndReportsOnlyLiveOnesAsLost) {
    auto* zone = Box("KillZone", "DestroyCollider", {-20, 0, 0}, {2, 40}, true);
    zone->SetActive(false);
    auto* killer = zone->AddComponent<DestroyCollider>();
    auto* box = zone->GetComponent<eng::BoxCollider2D>();
    // The same box fills both entries, since the component needs two colliders before it will
    // start. That is also why the zone stays inactive until this line has run.
    killer->deadCollider = {box, box};
    zone->SetActive(true);
    ASSERT_EQ(h.world().fatalMessage(), "");
    // A Ref turns false once its object is destroyed, where a plain pointer would dangle. At 20
    // units/s the character covers the 2 units to the zone's near side in about 6 steps.
    eng::Ref<Pirate> flying = Drop({-17, 2, 0}, {-20, 0});
    h.Step(30);
    EXPECT_FALSE(flying) << "removed";
    EXPECT_EQ(deaths, 1) << "a live character carried out of sight is a lost one";
    eng::Ref<Pirate> dead = Drop({-17, 2, 0}, {-20, 0});
    // This call raises the second death itself, so the expected total of 2 means that the zone
    // added none.
    dead->InvokePirateDead();
    h.Step(30);
    EXPECT_FALSE(dead);
    EXPECT_EQ(deaths, 2) << "no second report for one already lost";
}

// Touching the land twice before the first confirmation has frozen the character (two of its
// colliders, or a bounce off the edge back onto the land) still completes the level once.
TEST_F(PirateTest, TwoTouchesOfTheLandCompleteTheLevelOnce) {
    struct Case { const char* name; bool firstOnEdge, secondOnEdge; };
    const Case cases[] = {{"twice in the middle", false, false}, {"edge, then middle", true, false},
                          {"middle, then edge", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        completed = 0;
        // Held far above everything, so only the two touches below reach it.
        eng::GameObject* tmpl = h.world().LoadTemplate("prefabs/Pirates/Pirate0");
        auto* p = h.world().Instantiate(tmpl, Vec3{0, 30, 0}, 0, nullptr)->GetComponent<Pirate>();
        p->MyPrivateEnable();
        eng::Collision2D touch;
        touch.collider = land->GetComponent<eng::BoxCollider2D>();
        touch.gameObject = land->gameObject();
        // Setting the flag by hand replaces the edge trigger. In the edge-then-middle case the
        // first touch has a two-second wait pending when the second one completes the level;
        // stepping 3 s lets that wait run out and shows it adds nothing.
        p->inDeadZone = c.firstOnEdge;
        p->OnCollisionEnter2D(touch);
        p->inDeadZone = c.secondOnEdge;
        p->OnCollisionEnter2D(touch);
        h.Step(3 * 60);
        EXPECT_EQ(completed, 1);
        eng::DestroyImmediate(p->gameObject());
    }
}

TEST_F(PirateTest, EachDeadlyTagKillsOnceAndHarmlessOnesDoNot) {
    // A deadly contact need not freeze or carry: Finish kills but does neither. The row "Sharks"
    // checks that a tag must match as a whole, not just by its beginning.
    struct Case { const char* tag; bool dies, frozen, carried; };
    const Case cases[] = {
        {"Shark", true, true, false},  {"Octopus", true, true, false}, {"Bird", true, true, true},
        {"EnemyShip", true, true, true}, {"Finish", true, false, false}, {"Untagged", false, false, false},
        {"Sharks", false, false, false},
    };
    float x = -30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Each case gets its own place, from x -40 leftwards, away from the water and from the
        // characters left by earlier cases.
        x -= 10;
        deaths = 0;
        h.log().Clear();
        auto* thing = Box(c.tag, c.tag, {x, 0, 0}, {2, 1}, false);
        Pirate* p = Drop({x, 1.5f, 0});
        h.Step(60);
        EXPECT_EQ(p->isDead, c.dies);
        EXPECT_EQ(deaths, c.dies ? 1 : 0);
        EXPECT_EQ(p->body()->constraints() == eng::RigidbodyConstraints2D::FreezeAll, c.frozen);
        EXPECT_EQ(p->transform()->parent() == thing->transform(), c.carried);
        EXPECT_EQ(h.log().Contains("Pirate Dead At Bird."), std::string(c.tag) == "Bird");
        EXPECT_EQ(completed, 0);
    }
}

// A character already lost (eaten, drowned, or resting in the water) that later comes to rest
// on the land, in the middle or on an edge, never completes the level.
TEST_F(PirateTest, ALostCharacterNeverCompletesTheLevel) {
    struct Case { const char* name; bool reportedLost; bool inWater; Vec3 at; };
    const Case cases[] = {
        {"lost, then on the land", true, false, {-0.5f, 1.5f, 0}},
        {"lost, then on the edge", true, false, {1.7f, 1.0f, 0}},
        {"in the water, then on the edge", false, true, {1.7f, 1.0f, 0}},
        {"in the water, then on the land", false, true, {-0.5f, 1.5f, 0}},
    };
    // The reported rows get their one death from InvokePirateDead before the fall. The water rows
    // start with none, so theirs must come from touching the land while inWater is set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        completed = deaths = 0;
        Pirate* p = Drop(c.at);
        if (c.reportedLost) p->InvokePirateDead();
        p->inWater = c.inWater;
        h.Step(3 * 60);
        EXPECT_TRUE(p->stayOnIceland) << "it rests on the land";
        EXPECT_EQ(completed, 0);
        EXPECT_EQ(deaths, 1) << "lost once, and only once";
        EXPECT_FALSE(p->levelComplete);
        if (c.reportedLost) EXPECT_NE(LandingController::pirateObj.get(), p->gameObject()) << "not one to pick up";
        // Cases share landing spots, so a body left behind would lie in the way of the next one.
        eng::DestroyImmediate(p->gameObject());
    }
}

// Once its landing has counted, nothing the character meets on the landing area (a cannon ball
// on the enemy deck, a bird, the sea as the pillar slides under) makes it a loss.
TEST_F(PirateTest, ALandedCharacterIsNoLongerKilledByWhatReachesIt) {
    Pirate* p = Drop({-0.5f, 1.5f, 0});
    h.Step(60);
    ASSERT_EQ(completed, 1);
    // Bird and EnemyShip reparent a live character they kill, so an unchanged parent shows that
    // the contact was ignored.
    eng::Transform* carrier = p->transform()->parent();
    float x = -60;
    for (const char* tag : {"EnemyShip", "Shark", "Octopus", "Bird", "Finish", "Water", "PotBase", "SnakePot"}) {
        SCOPED_TRACE(tag);
        x -= 10;
        auto* thing = Box(tag, tag, {x, 0, 0}, {2, 1}, false);
        eng::Collision2D touch;
        touch.collider = thing->GetComponent<eng::BoxCollider2D>();
        touch.gameObject = thing;
        p->OnCollisionEnter2D(touch);
        h.Step(90);
        EXPECT_FALSE(p->isDead);
        EXPECT_FALSE(p->isThrowed);
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(p->transform()->parent(), carrier) << "still held by its landing area";
    }
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(LandingController::pirateObj.get(), p->gameObject());
}

// The second character falls at x 0.6, beside the landed one and short of the edge zone, and is
// reported lost before it touches the land.
TEST_F(PirateTest, ALostCharacterTouchingTheLandAfterALandingIsNotTheOnePickedUp) {
    Pirate* landed = Drop({-0.5f, 1.5f, 0});
    h.Step(60);
    ASSERT_EQ(completed, 1);
    Pirate* lost = Drop({0.6f, 2.5f, 0});
    lost->InvokePirateDead();
    h.Step(60);
    EXPECT_EQ(lost->transform()->parent(), land->transform()) << "it still moves with the area";
    EXPECT_EQ(LandingController::pirateObj.get(), landed->gameObject());
    EXPECT_EQ(completed, 1) << "and it completes nothing";
}

}  // namespace
