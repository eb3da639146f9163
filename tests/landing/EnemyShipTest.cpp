/*
 * Plays level 1 as an enemy-ship level and checks the timing of the volleys, the flight and reuse
 * of the balls, contact with deck and hull, the rocking, and the messages for bad content. Start
 * writes the edited record to a content directory, builds a harness on that directory and loads
 * the game scene; a test then steps frames until the ship shows or the slingshot is loaded. The
 * GameController events are static and outlive a test, so handlers that capture the fixture or a
 * local must come off again. Tests that run several cases tear down by hand and empty the
 * directory before the next Start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameController.h"
#include "landing/EnemyShipController.h"
#include "launch/Pirate.h"
#include "launch/SlingshootController.h"
#include "platform/KeyValueStore.h"
#include "platform/Time.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/EditedContent.h"
#include "support/Harness.h"

namespace {

namespace fs = std::filesystem;

using EnemyContent = testing_support::EditedContent;

// The baseline is the quietest enemy ship: one cannon standing, no fire, no wind, zero waits. A
// test names just the fields it cares about.
nlohmann::json EnemyLevel(nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json l = {{"landType", "EnemyShip"}, {"distance", 18}, {"allowIcelandSink", false}, {"allowIcelandMove", false},
                        {"allowWind", false}, {"allowFire", false}, {"noOfCanon", 1}, {"fireRate", 0},
                        {"delayBWCanon", 0}, {"delayForEachFire", 0}, {"delayForFireRound", 0}, {"forceMultiplier", 1}};
    // A key in `extra` replaces the default and the others stay: {"noOfCanon", 2} still leaves
    // distance at 18. A key given as null would be removed from the record.
    l.merge_patch(extra);
    return l;
}

// Owns the content, the harness and one subscription to the load event. Members are destroyed in
// reverse order, so the content directory outlives the harness that reads it.
class EnemyShipTest : public ::testing::Test {
protected:
    EnemyContent content;
    std::unique_ptr<testing_support::Harness> h;
    // Counts level loads since it was last zeroed. A test that calls Start again zeroes it first,
    // or RunUntilReady would take the earlier load for the new one.
    int ready = 0;

    void TearDown() override {
        // The removal gives the same owner and number as the subscription, with no handler. A
        // handler left on the static event would keep a dangling `this`.
        GameController::OnLevelLoadComplete -= {this, 1, nullptr};
        h.reset();
    }
    /// Plays from level 1, whose record a test sets.
    void Start(nlohmann::json level1) {
        content.levels[1] = std::move(level1);
        content.Write();
        h = std::make_unique<testing_support::Harness>(content.dir.str());
        // Subscribed before the load, so that a completion raised while loading is counted too.
        GameController::OnLevelLoadComplete += {this, 1, [this] { ++ready; }};
        h->Load("game");
    }
    GameController* gc() { return GameController::Instance(); }
    // The ship's area is hidden until it is reached, so the lookup has to include inactive
    // objects.
    EnemyShipController* ship() { return h->world().FindObjectOfType<EnemyShipController>(true); }
    ShipLandController* deck() { return h->world().FindObjectOfType<ShipLandController>(true); }
    Tovarn::SlingshootController* sling() { return h->world().FindObjectOfType<Tovarn::SlingshootController>(); }
    // Gives false when the time runs out, which also happens when the load stopped on a fatal
    // message.
    bool StepUntilShown(float maxSeconds = 20) {
        return h->StepUntil([&] { return gc()->enemyShipObj->activeInHierarchy(); }, maxSeconds);
    }
    // Two waits in a row: up to 20 seconds for the load event, then up to 2 more for a character
    // in an idle slingshot. The second wait is skipped if the first fails.
    bool RunUntilReady() {
        return h->StepUntil([&] { return ready > 0; }, 20) &&
               h->StepUntil([&] { return sling()->baby && sling()->slingshotState == SlingshotState::Idle; }, 2);
    }
    /// A character set loose at `at`, carried by physics alone, as a thrown one is.
    Pirate* Loose(eng::Vec3 at, eng::Vec2 velocity) {
        // Made without a parent, so nothing but physics moves it. The velocity comes last, once
        // the body is dynamic.
        eng::GameObject* tmpl = h->world().LoadTemplate("prefabs/Pirates/Pirate0");
        auto* p = h->world().Instantiate(tmpl, at, 0, nullptr)->GetComponent<Pirate>();
        p->MyPrivateEnable();
        p->body()->SetBodyType(eng::RigidbodyType2D::Dynamic);
        p->body()->SetVelocity(velocity);
        return p;
    }
};

struct Volley {
    const char* name;
    // A float, because a record may ask for a fraction of a cannon.
    float noOfCanon;
    int fireRate;
    float delayBWCanon, delayForEachFire, delayForFireRound;
};

// When each ball should leave, counted from the ship's showing: one second, then the salvos.
std::vector<double> ExpectedShots(const Volley& v, size_t cannons, double until) {
    // With 2 cannons, 3 salvos and waits of 0.2, 0.5 and 2.0 the balls leave at 1.0 and 1.2, 1.9
    // and 2.1, 2.8 and 3.0; the next round opens at 5.7.
    std::vector<double> out;
    double t = 1;
    // The limit of 100 rounds ends the loop even when every wait is zero and `t` never advances.
    for (int round = 0; round < 100 && t < until; ++round) {
        for (int s = 0; s < v.fireRate; ++s) {
            // Comparing the index with the fraction rounds up: for 1.5, indices 0 and 1 pass and 2
            // does not. The ship's own number of cannons is the other bound.
            for (size_t j = 0; j < cannons && float(j) < v.noOfCanon; ++j) {
                if (t < until) out.push_back(t);
                // Added after the last cannon of a salvo as well, so the gap between salvos is
                // delayBWCanon plus delayForEachFire, 0.7 in the first case.
                t += v.delayBWCanon;
            }
            t += v.delayForEachFire;
        }
        t += v.delayForFireRound;
    }
    return out;
}

TEST_F(EnemyShipTest, VolleysFollowTheRecordOnRealTime) {
    const Volley cases[] = {
        {"two cannons, three volleys", 2, 3, 0.2f, 0.5f, 2.0f},
        {"three cannons, one volley", 3, 1, 0.3f, 0.4f, 1.0f},
        {"a fraction of a cannon counts as one more", 1.5f, 2, 0.25f, 0.25f, 1.5f},
        {"no cannon: the waits run, nothing fires", 0, 2, 0.2f, 0.2f, 0.5f},
    };
    for (const Volley& v : cases) {
        SCOPED_TRACE(v.name);
        ready = 0;
        Start(EnemyLevel({{"allowFire", true}, {"noOfCanon", v.noOfCanon}, {"fireRate", v.fireRate},
                          {"delayBWCanon", v.delayBWCanon}, {"delayForEachFire", v.delayForEachFire},
                          {"delayForFireRound", v.delayForFireRound}}));
        ASSERT_TRUE(StepUntilShown()) << h->world().fatalMessage();
        EnemyShipController* s = ship();
        // Game time slowed to a crawl: the volleys keep to real time.
        eng::Time::SetTimeScale(0.25f);
        // Zero of the measured times, read from the real-time clock because game time now runs at
        // a quarter of its speed.
        double shown = eng::Time::realtimeSinceStartup();
        std::vector<double> shots;
        // Starts from the current count, so that just the balls fired during the watch are timed.
        int fired = s->ballsFired();
        while (eng::Time::realtimeSinceStartup() - shown < 8.0) {
            h->Step();
            // One entry per ball, even if several leave within a single step; those share the same
            // time.
            for (; fired < s->ballsFired(); ++fired) shots.push_back(eng::Time::realtimeSinceStartup() - shown);
        }
        eng::Time::SetTimeScale(1);
        // Shots right at the end of the watch may fall either side of it.
        std::erase_if(shots, [](double t) { return t > 7.9; });
        std::vector<double> expected = ExpectedShots(v, s->canonTrans.size(), 7.9);
        ASSERT_EQ(shots.size(), expected.size());
        // The tolerance is two and a half frames, about 0.042 seconds, since a shot is noticed
        // only after the step that fired it.
        for (size_t i = 0; i < shots.size(); ++i) EXPECT_NEAR(shots[i], expected[i], 2.5 / 60) << "ball " << i;
        int active = 0;
        for (auto& c : s->canonTrans) active += c->gameObject()->activeSelf();
        // 1.5 shows two cannons and 0 shows none, the same rounding up as for the shots.
        EXPECT_EQ(active, int(std::ceil(v.noOfCanon))) << "cannons shown";
        // The harness goes first, then the files it read. The directory is made anew so that the
        // next case starts without this one's level.
        TearDown();
        content.levels.clear();
        fs::remove_all(content.dir.path());
        fs::create_directories(content.dir.path());
    }
}

TEST_F(EnemyShipTest, WithoutFireTheCannonsStandButNeverFire) {
    Start(EnemyLevel({{"allowFire", false}, {"noOfCanon", 2}, {"fireRate", 3}, {"delayBWCanon", 0.1}}));
    ASSERT_TRUE(StepUntilShown());
    // Six seconds, well past the one-second wait after which a firing ship sends its first ball.
    h->Step(6 * 60);
    EXPECT_EQ(ship()->ballsFired(), 0);
    EXPECT_TRUE(ship()->canonTrans[0]->gameObject()->activeSelf());
    EXPECT_TRUE(ship()->canonTrans[1]->gameObject()->activeSelf());
    EXPECT_FALSE(ship()->canonTrans[2]->gameObject()->activeSelf());
}

TEST(EnemyShipBall, ImpulseGrowsWithDistanceAndShrinksWithTheMultiplier) {
    // The expected values follow 1.1 * distance / forceMultiplier: 24 with multiplier 2 gives 26.4
    // / 2 = 13.2.
    struct Case { float distance, forceMultiplier, impulse; };
    for (const Case& c : {Case{18, 1, 19.8f}, Case{24, 2, 13.2f}, Case{10, 0.5f, 22.f}, Case{0, 1, 0}})
        EXPECT_NEAR(EnemyShipController::BallImpulse(c.distance, c.forceMultiplier), c.impulse, 1e-4f)
            << c.distance << " / " << c.forceMultiplier;
}

TEST_F(EnemyShipTest, ABallLeavesAlongTheMuzzleWithTheLevelsImpulse) {
    for (auto [distance, multiplier] : {std::pair{18.f, 1.f}, std::pair{24.f, 2.f}}) {
        SCOPED_TRACE(distance);
        ready = 0;
        // One salvo of one cannon, then a ten-second wait, so that a single ball is in the world
        // when it is measured.
        Start(EnemyLevel({{"distance", distance}, {"forceMultiplier", multiplier}, {"allowFire", true}, {"fireRate", 1},
                          {"delayForFireRound", 10}}));
        ASSERT_TRUE(StepUntilShown());
        ASSERT_TRUE(h->StepUntil([&] { return ship()->ballsFired() == 1; }, 2));
        auto balls = h->world().FindObjectsOfType<CanonBall>();
        ASSERT_EQ(balls.size(), 1u);
        auto* body = balls[0]->GetComponent<eng::Rigidbody2D>();
        eng::Vec3 up = ship()->ballSpawnTrans[0]->up();
        // An impulse on a body at rest gives it a speed of impulse divided by mass.
        float speed = EnemyShipController::BallImpulse(distance, multiplier) / body->mass();
        eng::Vec2 v = body->velocity();
        EXPECT_NEAR(v.x, up.x * speed, 0.25f);
        EXPECT_NEAR(v.y, up.y * speed, 0.25f) << "gravity takes a frame's worth at most";
        EXPECT_LT(v.x, 0) << "fired towards the player";
        // Every ball is gone a few seconds later, wherever it flew.
        h->Step(int(CanonBall::kLifetime * 60) + 2);
        EXPECT_TRUE(h->world().FindObjectsOfType<CanonBall>().empty());
        TearDown();
        content.levels.clear();
        fs::remove_all(content.dir.path());
        fs::create_directories(content.dir.path());
    }
}

// A ball that is gone is fired again rather than copied anew, so a long fight makes no more
// balls than fly at once; a ball still in the air when the ship is hidden is not shown with it.
TEST_F(EnemyShipTest, BallsThatAreGoneAreFiredAgain) {
    Start(EnemyLevel({{"allowFire", true}, {"noOfCanon", 2}, {"fireRate", 2}, {"delayBWCanon", 0.2},
                      {"delayForEachFire", 0.3}, {"delayForFireRound", 1.0}}));
    ASSERT_TRUE(StepUntilShown());
    // A reference to a destroyed object reads as null, so a new ball that reuses an old address is
    // not mistaken for one already seen.
    std::vector<eng::Ref<eng::GameObject>> seen;  // every ball object that showed, while it lives
    int made = 0;
    for (int i = 0; i < 20 * 60; ++i) {
        h->Step();
        for (CanonBall* b : h->world().FindObjectsOfType<CanonBall>()) {
            if (std::any_of(seen.begin(), seen.end(), [&](auto& r) { return r.get() == b->gameObject(); })) continue;
            seen.emplace_back(b->gameObject());
            ++made;
        }
    }
    EnemyShipController* s = ship();
    // A round lasts 2 * (0.4 + 0.3) + 1.0 = 2.4 seconds and fires 4 balls. Eight rounds start
    // between second 1 and second 20, so about 32 shots are due.
    ASSERT_GE(s->ballsFired(), 30);
    EXPECT_LE(made, 12) << s->ballsFired() << " shots";
    // Objects seen from outside must match the ship's own count, so none was made without showing.
    EXPECT_EQ(size_t(made), s->ballsMade());
    auto flying = h->world().FindObjectsOfType<CanonBall>();
    // At least one ball has to be in the air here, or the check after hiding the ship would prove
    // nothing.
    ASSERT_FALSE(flying.empty());
    for (CanonBall* b : flying)
        EXPECT_EQ(b->transform()->parent()->parent()->parent()->parent(), s->transform()) << "fired from a muzzle";
    // No step runs between hiding and showing, so the balls must be put away by the switch itself,
    // not by their lifetime running out.
    gc()->enemyShipObj->SetActive(false);
    gc()->enemyShipObj->SetActive(true);
    EXPECT_TRUE(h->world().FindObjectsOfType<CanonBall>().empty()) << "the last fight's balls stay gone";
}

TEST_F(EnemyShipTest, ABallKillsACharacterInFlightAndFliesOn) {
    // The baseline record does not fire, so the ball made below is the only one.
    Start(EnemyLevel());
    ASSERT_TRUE(RunUntilReady());
    int dead = 0;
    GameController::OnPirateDead += {this, 2, [&] { ++dead; }};
    eng::Vec3 at = gc()->enemyShipObj->transform()->position() + eng::Vec3(-8, 3, 0);
    Pirate* p = Loose(at, {6, 0});
    // The ball starts 1.2 to the right and the two close at 6 + 4 = 10 units a second, so they
    // meet within about 0.12 seconds; the 30 steps below leave ample room.
    eng::GameObject* ball = eng::Instantiate(h->world().LoadTemplate("prefabs/CanonBall"), at + eng::Vec3(1.2f, 0, 0), 0);
    eng::Ref<eng::GameObject> ballRef = ball;
    ball->GetComponent<eng::Rigidbody2D>()->SetVelocity({-4, 0});
    h->Step(30);
    // The handler writes to the local `dead`, so it has to be gone before the test returns.
    GameController::OnPirateDead -= {this, 2, nullptr};
    EXPECT_TRUE(p->isDead);
    EXPECT_EQ(dead, 1);
    EXPECT_TRUE(ballRef) << "a ball goes on through a character";
    // When the ball goes, the character it holds is tossed out rather than left in the air.
    ASSERT_TRUE(h->StepUntil([&] { return !ballRef; }, CanonBall::kLifetime + 1));
    EXPECT_TRUE(p->isThrowed);
}

TEST_F(EnemyShipTest, ACharacterLandingOnTheDeckCompletesTheLevel) {
    // Wind makes the deck rock, so the landing is tested on a moving surface.
    Start(EnemyLevel({{"allowWind", true}, {"windSpeed", 1.5}, {"rotationAngle", 3}}));
    ASSERT_TRUE(RunUntilReady());
    int completed = 0;
    GameController::OnLevelComplete += {this, 2, [&] { ++completed; }};
    eng::Vec3 top = deck()->transform()->position();
    // Released at rest 1.5 above the deck, so gravity alone brings it down.
    Pirate* p = Loose(top + eng::Vec3(-0.6f, 1.5f, 0), {0, 0});
    ASSERT_TRUE(h->StepUntil([&] { return completed > 0; }, 5))
        << "dead " << p->isDead << " on " << (p->transform()->parent() ? p->transform()->parent()->gameObject()->name() : "");
    GameController::OnLevelComplete -= {this, 2, nullptr};
    EXPECT_FALSE(p->isDead);
    EXPECT_EQ(p->transform()->parent(), deck()->transform()) << "carried by the rocking deck";
}

TEST_F(EnemyShipTest, ACharacterHittingTheHullIsThrownOff) {
    Start(EnemyLevel());
    ASSERT_TRUE(RunUntilReady());
    eng::Vec3 hull = ship()->transform()->position();
    // Starts 4.5 to the left and just above the ship's pivot, flying right at 8 units a second, so
    // it meets the side rather than the deck in little over half a second.
    Pirate* p = Loose(hull + eng::Vec3(-4.5f, 0.4f, 0), {8, 0});
    ASSERT_TRUE(h->StepUntil([&] { return p->isThrowed; }, 2));
    EXPECT_TRUE(p->isDead);
}

TEST_F(EnemyShipTest, IsShownAtTheLandingPositionUprightAndRocksWithinItsAngle) {
    Start(EnemyLevel({{"allowWind", true}, {"windSpeed", 1}, {"rotationAngle", 3}, {"noOfCanon", 2}}));
    ASSERT_TRUE(StepUntilShown());
    const Level& l = *gc()->levelDetail;
    // Only x and z come from the level; the height is fixed at 0.8.
    EXPECT_EQ(deck()->parentTrans->localPosition(), eng::Vec3(l.landingPos.x, 0.8f, l.landingPos.z));
    EXPECT_NEAR(ship()->transform()->localRotation(), 0.f, 0.05f) << "upright, one frame into its swing";
    // The hull's pivot is its waterline: the ship floats on the sea, as the player's does.
    EXPECT_NEAR(ship()->transform()->position().y, h->world().Find("Sea/Surface")->transform()->position().y, 0.01f);
    // Zero is a fair start for both extremes, as the ship has just been found upright.
    float lo = 0, hi = 0;
    for (int i = 0; i < 5 * 60; ++i) {
        h->Step();
        float a = ship()->transform()->localRotation();
        lo = std::min(lo, a);
        hi = std::max(hi, a);
        // A cannon turns against the hull by the same angle: with the hull at 3 degrees it stands
        // at -3, which leaves its aim in the world unchanged.
        ASSERT_NEAR(ship()->canonTrans[0]->localRotation(), -a, 1e-4f) << "the cannons keep their aim";
    }
    EXPECT_NEAR(hi, 3, 0.05f);
    EXPECT_NEAR(lo, -3, 0.05f);
}

TEST_F(EnemyShipTest, ARecordAskingForMoreCannonsThanTheShipHasStopsWithItsField) {
    Start(EnemyLevel({{"noOfCanon", 4}, {"allowFire", true}, {"fireRate", 1}}));
    // The result is not checked here: if the time runs out the message is still empty and the
    // comparison below fails.
    h->StepUntil([&] { return !h->world().fatalMessage().empty(); }, 20);
    EXPECT_EQ(h->world().fatalMessage(),
              "Levels/Level1.json: field 'noOfCanon': 4 is more than the 3 cannons of the enemy ship \"Ship\"");
}

TEST_F(EnemyShipTest, AShipWithAMuzzleMissingStopsTheLoadNamingTheField) {
    // Removes the third muzzle from the scene, leaving three cannons with two muzzles. It is set
    // before Start because Start writes the content.
    content.editScene = [](nlohmann::json& scene) {
        for (auto& o : scene["objects"])
            if (o["name"] == "Areas")
                for (auto& a : o["children"])
                    if (a["name"] == "EnemyShipArea")
                        for (auto& c : a["children"][0]["children"][0]["components"])
                            if (c["type"] == "EnemyShipController") c["ballSpawnTrans"].erase(2);
    };
    Start(EnemyLevel());
    // No frame is stepped after the load, so the error must come from loading and not from the
    // ship's first appearance.
    EXPECT_NE(h->world().fatalMessage().find("EnemyShipController.ballSpawnTrans"), std::string::npos)
        << h->world().fatalMessage();
    EXPECT_NE(h->world().fatalMessage().find("3 cannons, 2 muzzles"), std::string::npos);
}

}  // namespace
