#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/PlayerBot.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "platform/Transform.h"
#include "launch/CanonController.h"
#include "platform/Application.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/ads/MobileAds.h"
#include "services/DataManager.h"
#include "support/Harness.h"
#include "support/Subscription.h"

using Tovarn::DataManager;

namespace {

struct LauncherChoice {
    explicit LauncherChoice(LauncherKind kind) { CanonController::Choose(kind); }
    ~LauncherChoice() { CanonController::Choose(LauncherKind::Slingshot); }
};

struct Outcome {
    int exitCode = -1;
    int shots = 0, misses = 0, losses = 0;
};

// The shipped play scene headless, the bot firing the cannon through the pointer: drags or
// swipes to aim, then a tap on the HUD's fire button.
Outcome Play(testing_support::Harness& h, int untilLevel, float missRate, unsigned seed, float maxSeconds) {
    eng::Screen::SetSize(1280, 720);
    h.world().random().Seed(seed);
    EXPECT_TRUE(h.Load("game")) << h.world().fatalMessage();
    eng::GameObject* go = h.world().CreateGameObject("PlayerBot");
    h.world().DontDestroyOnLoad(go);
    auto* bot = go->AddComponent<PlayerBot>();
    bot->missRate = missRate;
    bot->untilLevel = untilLevel;
    h.StepUntil([&] { return h.world().quitRequested(); }, maxSeconds);
    Outcome r;
    r.exitCode = h.world().quitRequested() ? h.world().exitCode() : -1;
    r.shots = h.log().Count("Autoplay: cannon shot");
    r.misses = bot->misses();
    r.losses = h.log().Count("Loading the cannon");
    return r;
}

void OwnAllCharacters(testing_support::Harness& h, int startLevel = 1) {
    for (int id = 1; id < 8; ++id) h.world().store().SetInt("CharacterPurchased" + std::to_string(id), 1);
    if (startLevel > 1) h.world().store().SetInt("LevelCheckPoint", startLevel - 1);
    h.world().store().Flush();
    h.ReopenStore();
}

TEST(CannonAutoplay, DragAimedShotsWinLevelsOneToFourWithLossesOnTheWay) {
    LauncherChoice choice(LauncherKind::CannonV1);
    testing_support::Harness h;
    OwnAllCharacters(h);
    Outcome r = Play(h, 4, 0.4f, 7, 500);
    ASSERT_EQ(r.exitCode, 0) << "shots " << r.shots << ", losses " << r.losses;
    EXPECT_GE(r.misses, 1);
    EXPECT_EQ(r.losses, r.misses) << "every shot aimed at the sea costs a crew member, and only those";
    EXPECT_EQ(r.shots, 4 + r.losses);
    h.ReopenStore();
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(DataManager::RetrieveLevelCompleteFlag(n)) << "level " << n;
}

TEST(CannonAutoplay, SwipeAimedShotsWinTheRisingAndSinkingPillar) {
    LauncherChoice choice(LauncherKind::CannonV2);
    testing_support::Harness h;
    OwnAllCharacters(h, 8);
    Outcome r = Play(h, 8, 0, 3, 400);
    ASSERT_EQ(r.exitCode, 0) << "shots " << r.shots << ", losses " << r.losses;
    EXPECT_EQ(r.shots, 1 + r.losses);
    EXPECT_TRUE(DataManager::RetrieveLevelCompleteFlag(8));
}

// On the carpet the cannon waits for the pots; a shot lost to the sea must free it again for
// the next crew member, since no new shuffle follows a miss.
TEST(CannonAutoplay, ACarpetLevelIsWonAfterAShotLostToTheSea) {
    LauncherChoice choice(LauncherKind::CannonV1);
    testing_support::Harness h;
    OwnAllCharacters(h, 10);
    Outcome r = Play(h, 10, 0.5f, 4, 400);
    ASSERT_EQ(r.exitCode, 0) << "shots " << r.shots << ", losses " << r.losses;
    EXPECT_GE(r.misses, 1) << "the seed should throw one shot into the sea";
    EXPECT_TRUE(DataManager::RetrieveLevelCompleteFlag(10));
}

// The crew of one: a shot into the sea is the last, and the game ends there (no revive is
// offered without a network).
TEST(CannonAutoplay, ALostShotWithOneCrewMemberEndsTheGame) {
    struct ClearAtEnd {
        ~ClearAtEnd() { eng::ads::Configure(""); }
    } clear;
    ASSERT_EQ(eng::ads::Configure("off"), "");
    LauncherChoice choice(LauncherKind::CannonV1);
    testing_support::Harness h;
    Outcome r = Play(h, 2, 1.0f, 3, 200);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.shots, 1);
    EXPECT_EQ(r.losses, 1);
}

// The same loss with a revive advertisement ready: watched to its end, the level is played
// again with the cannon loaded.
TEST(CannonAutoplay, ARevivedGameReplaysTheLevelWithTheCannonLoaded) {
    struct Restore {
        ~Restore() {
            eng::ads::Configure("");
            eng::Application::SetReachabilityOverride(std::nullopt);
        }
    } restore;
    eng::Application::SetReachabilityOverride(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    ASSERT_EQ(eng::ads::Configure("fill=1,delay=0,fail-show=0,countdown=0.5"), "");
    LauncherChoice choice(LauncherKind::CannonV1);
    testing_support::Harness h;
    eng::Screen::SetSize(1280, 720);
    h.world().random().Seed(5);
    ASSERT_TRUE(h.Load("game")) << h.world().fatalMessage();
    eng::GameObject* go = h.world().CreateGameObject("PlayerBot");
    h.world().DontDestroyOnLoad(go);
    auto* bot = go->AddComponent<PlayerBot>();
    bot->missRate = 1;
    ASSERT_TRUE(h.StepUntil([&] { return bot->revives() >= 1; }, 120)) << "no revive was watched";
    bot->missRate = 0;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            auto* c = h.world().FindObjectOfType<CanonController>();
            return c && c->loaded() && c->allowFire && GameManager::Instance()->isGameRunning;
        },
        60))
        << "the revived game has no cannon ready";
    EXPECT_EQ(GameManager::Instance()->currentLevel, 1);
    int completed = 0;
    testing_support::Subscription onDone(GameController::OnLevelComplete, [&] { ++completed; });
    EXPECT_TRUE(h.StepUntil([&] { return completed > 0; }, 60)) << "the replayed level was not won";
}

// With its one crew member the cannon must hit the first time: it waits for the enemy ship's
// deck between its cannons' rounds and for the hazards to clear the flight.
TEST(CannonAutoplay, WinsEnemyShipAndHazardLevelsWithOneShot) {
    struct Case {
        const char* what;
        int level;
        LauncherKind kind;
    } cases[] = {
        {"enemy ship", 7, LauncherKind::CannonV1},
        {"enemy ship with quicker cannons", 20, LauncherKind::CannonV2},
        {"jump shark", 6, LauncherKind::CannonV2},
        {"octopus", 11, LauncherKind::CannonV1},
        {"bird", 14, LauncherKind::CannonV2},
    };
    for (const Case& c : cases)
        for (unsigned seed : {2u, 9u}) {
            LauncherChoice choice(c.kind);
            testing_support::Harness h;
            h.world().store().SetInt("LevelCheckPoint", c.level - 1);
            h.world().store().Flush();
            h.ReopenStore();
            Outcome r = Play(h, c.level, 0, seed, 300);
            EXPECT_EQ(r.exitCode, 0) << c.what << ": level " << c.level << ", seed " << seed;
            EXPECT_EQ(r.shots, 1) << c.what << ": level " << c.level << ", seed " << seed;
        }
}

// After a revive the play scene is loaded afresh and the level laid out again: every shot
// must go at the enemy ship where it now is.
TEST(CannonAutoplay, ARevivedEnemyShipLevelIsAimedAtTheShipItHasNow) {
    struct Restore {
        ~Restore() {
            eng::ads::Configure("");
            eng::Application::SetReachabilityOverride(std::nullopt);
        }
    } restore;
    eng::Application::SetReachabilityOverride(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    ASSERT_EQ(eng::ads::Configure("fill=1,delay=0,fail-show=0,countdown=0.5"), "");
    LauncherChoice choice(LauncherKind::CannonV1);
    testing_support::Harness h;
    h.world().store().SetInt("LevelCheckPoint", 6);
    h.world().store().Flush();
    h.ReopenStore();
    eng::Screen::SetSize(1280, 720);
    h.world().random().Seed(5);
    ASSERT_TRUE(h.Load("game")) << h.world().fatalMessage();
    eng::GameObject* go = h.world().CreateGameObject("PlayerBot");
    h.world().DontDestroyOnLoad(go);
    auto* bot = go->AddComponent<PlayerBot>();
    bot->missRate = 1;
    bot->untilLevel = 7;
    ASSERT_TRUE(h.StepUntil([&] { return bot->revives() >= 1; }, 200)) << "no revive was watched";
    bot->missRate = 0;
    // Each shot's target, against the ship in play as it is fired.
    int seen = h.log().Count("Autoplay: cannon shot");
    int checked = 0;
    h.StepUntil(
        [&] {
            int now = h.log().Count("Autoplay: cannon shot");
            if (now > seen) {
                seen = now;
                std::string line;
                for (const std::string& l : h.log().lines())
                    if (l.find("Autoplay: cannon shot") != std::string::npos) line = l;
                float x = std::stof(line.substr(line.find("towards (") + 9));
                eng::Transform* area = GameController::Instance()->GetLandingAreaTransform();
                EXPECT_TRUE(area);
                if (area) EXPECT_NEAR(x, area->position().x, 4) << line;
                ++checked;
            }
            return h.world().quitRequested();
        },
        300);
    EXPECT_GE(checked, 1) << "no shot after the revive";
    EXPECT_EQ(h.world().exitCode(), 0) << "the revived level was not won";
    h.ReopenStore();
    EXPECT_TRUE(DataManager::RetrieveLevelCompleteFlag(7));
}

}  // namespace
