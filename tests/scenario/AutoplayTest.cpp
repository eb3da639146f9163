#include <gtest/gtest.h>

#include <functional>

#include "core/GameManager.h"
#include "app/PlayerBot.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/ads/MobileAds.h"
#include "services/DataManager.h"
#include "support/Harness.h"

using Tovarn::DataManager;

namespace {

struct Outcome {
    int exitCode = -1;
    int throws = 0, misses = 0, deaths = 0;
    double gameSeconds = 0;
    int games = 0, flags = 0;
    float rockPeriod = 0, volleyPeriod = 0;  // what the bot learnt of an enemy ship
};

void OwnAllCharacters(eng::KeyValueStore& s);

// Plays the shipped play scene headless with the bot, as `--autoplay --until-level` does;
// `eachFrame` may change the bot's settings as the game goes.
Outcome Play(testing_support::Harness& h, int untilLevel, float missRate, unsigned seed, float maxSeconds,
             float dt = 1.f / 60.f, const std::function<void(PlayerBot&)>& eachFrame = {}) {
    eng::Screen::SetSize(1280, 720);
    h.world().random().Seed(seed);
    EXPECT_TRUE(h.Load("game")) << h.world().fatalMessage();
    eng::GameObject* go = h.world().CreateGameObject("PlayerBot");
    h.world().DontDestroyOnLoad(go);
    auto* bot = go->AddComponent<PlayerBot>();
    bot->missRate = missRate;
    bot->untilLevel = untilLevel;
    h.StepUntil(
        [&] {
            if (eachFrame) eachFrame(*bot);
            return h.world().quitRequested();
        },
        maxSeconds, dt);
    Outcome r;
    r.exitCode = h.world().quitRequested() ? h.world().exitCode() : -1;
    r.throws = bot->throws();
    r.misses = bot->misses();
    r.deaths = h.log().Count("Generating New Baby");
    r.gameSeconds = h.world().clock().time;
    r.games = bot->games();
    r.flags = bot->flagsPlanted();
    r.rockPeriod = bot->rockPeriod();
    r.volleyPeriod = bot->volleyPeriod();
    return r;
}

// A save that starts the game right at `level`, with every character owned.
void StartAt(testing_support::Harness& h, int level) {
    h.world().store().SetInt("LevelCheckPoint", level - 1);
    OwnAllCharacters(h.world().store());
    h.ReopenStore();
}

void OwnAllCharacters(eng::KeyValueStore& s) {
    for (int id = 1; id < 8; ++id) s.SetInt("CharacterPurchased" + std::to_string(id), 1);
    s.Flush();
}

TEST(Autoplay, PlaysLevelsOneToThreeThroughRealPhysicsWithADeath) {
    testing_support::Harness h;
    OwnAllCharacters(h.world().store());  // a deliberate miss must not end the game
    h.ReopenStore();
    Outcome r = Play(h, 3, 0.5f, 7, 400);
    ASSERT_EQ(r.exitCode, 0) << "throws " << r.throws << ", deaths " << r.deaths;
    EXPECT_GE(r.misses, 1);
    EXPECT_GE(r.deaths, 1) << "a throw into the sea must cost a character";
    EXPECT_EQ(r.throws, 3 + r.deaths);
    h.ReopenStore();  // what a restart would read
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(DataManager::RetrieveLevelCompleteFlag(n)) << "level " << n;
    EXPECT_FALSE(DataManager::RetrieveLevelCompleteFlag(4));
    EXPECT_EQ(DataManager::RetrieveJewel(), 10 + 3) << "one jewel for each of levels 1 to 3";
    EXPECT_EQ(GameManager::Instance()->jewelCount, 13);
    EXPECT_EQ(DataManager::RetrieveCheckpointLevel(), 0);
}

// Without a network no rewarded advertisement loads, so no revive is offered.
TEST(Autoplay, AGameWithOneCharacterEndsAtItsFirstLoss) {
    struct ClearAtEnd {
        ~ClearAtEnd() { eng::ads::Configure(""); }
    } clear;  // process-wide: never left to later tests
    ASSERT_EQ(eng::ads::Configure("off"), "");
    testing_support::Harness h;
    Outcome r = Play(h, 2, 1.0f, 3, 200);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.throws, 1);
    EXPECT_TRUE(h.log().Contains("isReviving True  HasRewardedAd False"));
}

// Every level can be finished: from a checkpoint just before it, with every character owned.
TEST(Autoplay, EveryLevelIsCompletable) {
    for (int n = 1; n <= 36; ++n) {
        testing_support::Harness h;
        h.world().store().SetInt("LevelCheckPoint", n - 1);
        OwnAllCharacters(h.world().store());
        Outcome r = Play(h, n, 0, 100 + unsigned(n), 400);
        EXPECT_EQ(r.exitCode, 0) << "level " << n << " after " << r.throws << " throws";
        EXPECT_TRUE(DataManager::RetrieveLevelCompleteFlag(n)) << "level " << n;
    }
}

// A moving or sinking island keeps its rhythm in game time; the bot must learn it and finish
// at a 240 Hz display's frame step as at one frame a second (where physics also falls behind).
TEST(Autoplay, FinishesMovingAndSinkingIslandsAtSmallAndLargeFrameSteps) {
    struct Case {
        int level;
        float dt;
        const char* what;
    };
    const Case cases[] = {
        {9, 0.0045f, "a drifting island whose turn outlasts 2,000 frames of 222 Hz"},
        {6, 0.004f, "a sinking island at 250 Hz"},
        {6, 0.9f, "a sinking island at frames longer than its rest at the top"},
        {6, 1.0f, "a sinking island at one frame a second"},
    };
    for (const Case& c : cases) {
        testing_support::Harness h;
        StartAt(h, c.level);
        Outcome r = Play(h, c.level, 0, 11, 400, c.dt);
        EXPECT_EQ(r.exitCode, 0) << c.what << ": level " << c.level << ", dt " << c.dt << ", " << r.throws
                                 << " throws, " << r.deaths << " lost, " << r.gameSeconds << " s";
        EXPECT_GT(r.throws, 0) << c.what;
    }
}

// Timed for the island's height at arrival and aimed for it too: with a single character every
// sinking-only island, slow to fast, is won at the first throw on every seed tried.
TEST(Autoplay, WinsSinkingIslandsWithOneCharacter) {
    for (int level : {6, 11, 16, 19, 23, 27, 34, 35}) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            testing_support::Harness h;
            h.world().store().SetInt("LevelCheckPoint", level - 1);
            h.ReopenStore();
            Outcome r = Play(h, level, 0, seed, 200);
            EXPECT_EQ(r.exitCode, 0) << "level " << level << ", seed " << seed << ", " << r.throws << " throws";
            EXPECT_EQ(r.throws, 1) << "level " << level << ", seed " << seed;
        }
    }
}

// The enemy ships and the rising and sinking pillar, each played with a fresh save's crew from a
// checkpoint just before it: the bot reads the hull's swing and the cannons' round from what it
// sees (the rhythms the records give) and wins without losing the game, on every seed tried.
TEST(Autoplay, WinsEnemyShipAndPillarLevelsWithItsOwnCrew) {
    struct Case {
        int level;
        float rock, volley;  // 2 x (3 - windSpeed + 0.1); fireRate x (noOfCanon x delayBWCanon + delayForEachFire) + delayForFireRound
        int waits;           // waits in a round of the cannons: fireRate x (noOfCanon + 1) + 1
        const char* what;
    };
    const Case cases[] = {
        {7, 2 * 2.1f, 2 * (2 * 0.4f + 0.8f) + 2.5f, 7, "two cannons"},
        {12, 2 * 1.8f, 3 * (3 * 0.25f + 0.5f) + 2.0f, 13, "three cannons, three volleys"},
        {20, 2 * 1.15f, 3 * (3 * 0.2f + 0.4f) + 1.5f, 13, "three cannons, quicker"},
        {8, 0, 0, 0, "a pillar rising and sinking"},
    };
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            testing_support::Harness h;
            h.world().store().SetInt("LevelCheckPoint", c.level - 1);
            h.ReopenStore();
            Outcome r = Play(h, c.level, 0, seed, 300);
            EXPECT_EQ(r.exitCode, 0) << c.what << ": level " << c.level << ", seed " << seed << ", " << r.throws
                                     << " throws, " << r.deaths << " lost";
            EXPECT_EQ(r.games, 1) << c.what << ", seed " << seed;
            // Frames of 60 Hz end each wait late, by at most a frame.
            EXPECT_NEAR(r.rockPeriod, c.rock, c.rock > 0 ? 0.1f : 0.f) << c.what << ", seed " << seed;
            EXPECT_NEAR(r.volleyPeriod, c.volley, float(c.waits + 2) / 60) << c.what << ", seed " << seed;
        }
    }
}

// The quicker cannons are what the timing is for: let go at any moment rather than between
// the salvos, many throws at them are lost (about half, where the timed bot loses none).
TEST(Autoplay, UntimedThrowsAtTheQuickerCannonsAreOftenLost) {
    int throws = 0, lost = 0;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        testing_support::Harness h;
        h.world().store().SetInt("LevelCheckPoint", 19);
        OwnAllCharacters(h.world().store());
        h.ReopenStore();
        Outcome r = Play(h, 20, 0, seed, 300, 1.f / 60.f, [](PlayerBot& bot) { bot.timeAgainstCannons = false; });
        throws += r.throws;
        lost += r.deaths;
    }
    EXPECT_GE(lost * 3, throws) << lost << " of " << throws << " throws lost";
}

// After losing level 4 the bot plays on from its flag at 2 and taps the checkpoint toggle at
// level 3, so the next loss at 4 would start right there; it costs one flag.
TEST(Autoplay, PlantsAFlagBeforeALevelItLost) {
    testing_support::Harness h;
    h.world().store().SetInt("LevelCheckPoint", 2);
    h.ReopenStore();
    ASSERT_EQ(DataManager::RetriveCheckPointCount(), 3) << "a fresh save's flags";
    // The first game throws its only character into the sea at level 4.
    Outcome r = Play(h, 4, 0, 5, 400, 1.f / 60.f, [](PlayerBot& bot) {
        bot.missRate = bot.games() == 1 && GameManager::Instance()->currentLevel == 4 ? 1.f : 0.f;
    });
    ASSERT_EQ(r.exitCode, 0) << r.throws << " throws, " << r.games << " games";
    EXPECT_EQ(r.games, 2);
    EXPECT_EQ(r.flags, 1);
    EXPECT_TRUE(h.log().Contains("Autoplay: a checkpoint flag at level 3"));
    EXPECT_TRUE(h.log().Contains("Autoplay: a new game from the checkpoint after level 2"));
    h.ReopenStore();  // what a restart would read
    EXPECT_EQ(DataManager::RetrieveCheckpointLevel(), 3);
    EXPECT_EQ(DataManager::RetriveCheckPointCount(), 2);
}

// Playing on from a flag is not for ever: a level that keeps beating the bot ends the run.
TEST(Autoplay, GivesUpOnALevelThatKeepsBeatingIt) {
    testing_support::Harness h;
    h.world().store().SetInt("LevelCheckPoint", 2);
    h.ReopenStore();
    Outcome r = Play(h, 5, 1.0f, 3, 400);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.games, 3) << "three tries at level 3";
    EXPECT_TRUE(h.log().Contains("Autoplay: the game ended at level 3 before level 5 was completed"));
}

}  // namespace
