#include <gtest/gtest.h>

#include <iostream>

#include "app/PlayerBot.h"
#include "core/GameController.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "support/BotPlay.h"
#include "support/Harness.h"

namespace {

struct BotCase {
    const char* name;
    int level;  // a shipped level with that hazard
    unsigned seed;
};

void PrintTo(const BotCase& c, std::ostream* os) { *os << c.name; }

class HazardBot : public ::testing::TestWithParam<BotCase> {};

// The bot plays the shipped level from its start, through the real input path and physics,
// with as many characters as a player who owns them all.
TEST_P(HazardBot, WinsTheLevelThroughTheRealInput) {
    const BotCase& c = GetParam();
    testing_support::Harness h;
    PlayerBot* bot = testing_support::StartBotAtLevel(h, c.level, c.seed);
    ASSERT_NE(bot, nullptr);
    ASSERT_GT(GameController::Instance()->levelDetail ? 1 : 0, 0);
    h.StepUntil([&] { return h.world().quitRequested(); }, 400);
    ASSERT_TRUE(h.world().quitRequested()) << "still playing after 400 s; throws " << bot->throws();
    EXPECT_EQ(h.world().exitCode(), 0) << h.world().fatalMessage();
    EXPECT_LE(bot->throws(), 4) << "a careful player needs few throws";
    EXPECT_TRUE(h.log().Contains("Autoplay: throw 1 at level " + std::to_string(c.level)))
        << "the level was played, not skipped";
    std::cout << "[ level " << c.level << " ] throws " << bot->throws() << ", game seconds "
              << h.world().clock().time << "\n";
}

const BotCase kCases[] = {
    {"striking shark, level 5", 5, 1},
    {"jump shark, level 6", 6, 2},
    {"octopus, level 11", 11, 3},
    {"birds, level 14", 14, 4},
    {"attack birds, level 16", 16, 5},
};
INSTANTIATE_TEST_SUITE_P(Levels, HazardBot, ::testing::ValuesIn(kCases));

}  // namespace
