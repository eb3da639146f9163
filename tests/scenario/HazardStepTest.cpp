#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>

#include "app/PlayerBot.h"
#include "hazards/SharkController.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "support/BotPlay.h"
#include "support/Harness.h"

namespace {

struct StepCase {
    const char* name;
    int level;
    float dt;  // the frame step the game runs at
    unsigned seed;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class HazardAtFrameStep : public ::testing::TestWithParam<StepCase> {};

// From the level's start with every character owned, the bot must win the hazard level at a
// coarse frame step as at a fine one: a character lost to a hazard shows as an extra throw.
TEST_P(HazardAtFrameStep, WinsWithoutLosingACharacterToTheHazard) {
    const StepCase& c = GetParam();
    testing_support::Harness h;
    PlayerBot* bot = testing_support::StartBotAtLevel(h, c.level, c.seed);
    ASSERT_NE(bot, nullptr);
    h.StepUntil([&] { return h.world().quitRequested(); }, 300, c.dt);
    ASSERT_TRUE(h.world().quitRequested()) << "still playing after 300 s; throws " << bot->throws();
    EXPECT_EQ(h.world().exitCode(), 0);
    EXPECT_TRUE(h.log().Contains("Autoplay: throw 1 at level " + std::to_string(c.level)));
    EXPECT_EQ(h.log().Count("Generating New Baby"), 0) << "a character was lost; throws " << bot->throws();
    std::cout << "[ " << c.name << " ] throws " << bot->throws() << ", game seconds " << h.world().clock().time
              << "\n";
}

const StepCase kCases[] = {
    {"octopus level 11 at 20 Hz, seed 1", 11, 0.05f, 1},
    {"octopus level 11 at 20 Hz, seed 2", 11, 0.05f, 2},
    {"octopus level 27 at 20 Hz, seed 3", 27, 0.05f, 3},
    {"octopus level 27 at 60 Hz, seed 3", 27, 1.f / 60, 3},
    {"octopus level 27 at 144 Hz, seed 4", 27, 1.f / 144, 4},
};
INSTANTIATE_TEST_SUITE_P(Octopus, HazardAtFrameStep, ::testing::ValuesIn(kCases));

// Played into from a fresh game, the octopus level comes after a sinking-island level whose
// rhythm the bot keeps refining: a held throw is planned again, and its new moment must be
// judged against the arms as the first one was.
TEST(HazardAtCoarseStep, AFreshGameAtTwentyHertzLosesNoCharacterToTheOctopus) {
    for (unsigned seed : {1u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        testing_support::Harness h;
        PlayerBot* bot = testing_support::StartBotFromMenu(h, 11, seed);
        ASSERT_NE(bot, nullptr);
        h.StepUntil([&] { return h.world().quitRequested(); }, 600, 0.05f);
        ASSERT_TRUE(h.world().quitRequested()) << "still playing after 600 s; throws " << bot->throws();
        EXPECT_EQ(bot->lostAt(11), 0);
        EXPECT_EQ(h.world().exitCode(), 0);
    }
}

}  // namespace

namespace {

struct StrikeCase {
    const char* name;
    int level;
    float dt;
    unsigned seed;
};

void PrintTo(const StrikeCase& c, std::ostream* os) { *os << c.name; }

class StrikingShark : public ::testing::TestWithParam<StrikeCase> {};

// The shark only waits where the slingshot's preview meets the sea: a careful throw never arms
// it, since a landing that fails would then fall into its jaws.
TEST_P(StrikingShark, NoThrowArmsAStrike) {
    const StrikeCase& c = GetParam();
    testing_support::Harness h;
    PlayerBot* bot = testing_support::StartBotAtLevel(h, c.level, c.seed);
    ASSERT_NE(bot, nullptr);
    int armed = 0;
    bool seen = false;
    h.StepUntil(
        [&] {
            if (auto* shark = h.world().FindObjectOfType<SharkController>()) {
                seen = true;
                armed = std::max(armed, shark->strikesArmed());
            }
            return h.world().quitRequested();
        },
        300, c.dt);
    ASSERT_TRUE(h.world().quitRequested()) << "still playing after 300 s; throws " << bot->throws();
    EXPECT_EQ(h.world().exitCode(), 0);
    ASSERT_TRUE(seen) << "the level has its striking shark";
    EXPECT_EQ(armed, 0) << "throws " << bot->throws();
    EXPECT_EQ(bot->lostAt(c.level), 0);
}

const StrikeCase kStrikeCases[] = {
    {"level 5 at 20 Hz", 5, 0.05f, 1},          {"level 5 at 60 Hz", 5, 1.f / 60, 2},
    {"level 21 at 20 Hz", 21, 0.05f, 3},        {"level 21 at 60 Hz", 21, 1.f / 60, 4},
    {"level 25 at 20 Hz", 25, 0.05f, 5},        {"level 25 at 60 Hz", 25, 1.f / 60, 6},
    {"level 35 at 20 Hz", 35, 0.05f, 7},        {"level 35 at 60 Hz", 35, 1.f / 60, 8},
    {"level 33 at 20 Hz", 33, 0.05f, 9},        {"level 33 at 60 Hz", 33, 1.f / 60, 10},
    {"level 36 at 20 Hz", 36, 0.05f, 11},       {"level 36 at 60 Hz", 36, 1.f / 60, 12},
};
INSTANTIATE_TEST_SUITE_P(Levels, StrikingShark, ::testing::ValuesIn(kStrikeCases));

// The bot's judgement of the strike rests on where it expects the shark: a throw into the sea
// on purpose arms it, and the shark must wait where the bot read the held pull's preview.
TEST(StrikingSharkPlace, IsWhereTheBotReadsTheHeldPull) {
    for (float dt : {0.05f, 1.f / 60}) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        testing_support::Harness h;
        h.world().store().SetInt("LevelCheckPoint", 4);
        for (int id = 1; id < 8; ++id) h.world().store().SetInt("CharacterPurchased" + std::to_string(id), 1);
        h.world().store().Flush();
        h.ReopenStore();
        eng::Screen::SetSize(1280, 720);
        h.world().random().Seed(3);
        ASSERT_TRUE(h.Load("game")) << h.world().fatalMessage();
        eng::GameObject* go = h.world().CreateGameObject("PlayerBot");
        h.world().DontDestroyOnLoad(go);
        auto* bot = go->AddComponent<PlayerBot>();
        bot->untilLevel = 5;
        bot->missRate = 1;
        float predicted = 0;
        bool read = false;
        ASSERT_TRUE(h.StepUntil([&] { return h.log().Contains("Autoplay: throw 1 at level 5"); }, 60, dt));
        // Let go at the end of that frame: the pull still stands.
        read = bot->PredictedSeaPoint(predicted);
        ASSERT_TRUE(read);
        bot->missRate = 0;
        SharkController* shark = nullptr;
        ASSERT_TRUE(h.StepUntil(
            [&] {
                shark = h.world().FindObjectOfType<SharkController>();
                return shark && shark->strikesArmed() == 1;
            },
            2, dt))
            << "a throw into the sea before the island arms the strike";
        EXPECT_NEAR(shark->transform()->position().x + shark->offset.x, predicted, 0.02f);
    }
}

}  // namespace
