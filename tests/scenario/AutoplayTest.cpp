#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "launch/PlayerBot.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "services/DataManager.h"
#include "support/Harness.h"

using Tovarn::DataManager;

namespace {

struct Outcome {
    int exitCode = -1;
    int throws = 0, misses = 0, deaths = 0;
    double gameSeconds = 0;
};

// Plays the shipped play scene headless with the bot, as `--autoplay --until-level` does.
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
    r.throws = bot->throws();
    r.misses = bot->misses();
    r.deaths = h.log().Count("Generating New Baby");
    r.gameSeconds = h.world().clock().time;
    return r;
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

TEST(Autoplay, AGameWithOneCharacterEndsAtItsFirstLoss) {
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

}  // namespace
