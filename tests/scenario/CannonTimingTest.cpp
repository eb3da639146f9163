#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "app/PlayerBot.h"
#include "launch/CanonController.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "support/BotPlay.h"
#include "support/Harness.h"

namespace {

struct CannonCase {
    const char* name;
    LauncherKind launcher;
    int level;
    float dt;
    unsigned seed;
};

void PrintTo(const CannonCase& c, std::ostream* os) { *os << c.name; }

class CannonTiming : public ::testing::TestWithParam<CannonCase> {
protected:
    void TearDown() override { CanonController::Choose(LauncherKind::Slingshot); }
};

// From the level's start with every character owned, the cannon bot wins with its first shot:
// none lost to a pot's side, to the octopus's arms, or to a ball while it stands on the deck.
TEST_P(CannonTiming, WinsWithItsFirstShot) {
    const CannonCase& c = GetParam();
    CanonController::Choose(c.launcher);
    testing_support::Harness h;
    PlayerBot* bot = testing_support::StartBotAtLevel(h, c.level, c.seed);
    ASSERT_NE(bot, nullptr);
    h.StepUntil([&] { return h.world().quitRequested(); }, 300, c.dt);
    ASSERT_TRUE(h.world().quitRequested()) << "still playing after 300 s; shots " << bot->throws();
    EXPECT_EQ(h.world().exitCode(), 0);
    EXPECT_TRUE(h.log().Contains("Autoplay: cannon shot 1 at level " + std::to_string(c.level)));
    EXPECT_EQ(bot->throws(), 1) << "every shot fired should land";
    std::cout << "[ " << c.name << " ] shots " << bot->throws() << ", game seconds " << h.world().clock().time
              << "\n";
}

const CannonCase kCases[] = {
    {"carpet 26, drag cannon, 60 Hz, seed 8", LauncherKind::CannonV1, 26, 1.f / 60, 8},
    {"carpet 26, drag cannon, 60 Hz, seed 10", LauncherKind::CannonV1, 26, 1.f / 60, 10},
    {"carpet 26, drag cannon, 20 Hz", LauncherKind::CannonV1, 26, 0.05f, 2},
    {"carpet 31 with birds, drag cannon, 20 Hz, seed 6", LauncherKind::CannonV1, 31, 0.05f, 6},
    {"carpet 31 with birds, drag cannon, 20 Hz, seed 7", LauncherKind::CannonV1, 31, 0.05f, 7},
    {"carpet 18, swipe cannon, 60 Hz", LauncherKind::CannonV2, 18, 1.f / 60, 4},
    {"octopus 33, swipe cannon, 60 Hz", LauncherKind::CannonV2, 33, 1.f / 60, 5},
    {"finale 36, swipe cannon, 60 Hz", LauncherKind::CannonV2, 36, 1.f / 60, 6},
    {"finale 36, swipe cannon, 20 Hz", LauncherKind::CannonV2, 36, 0.05f, 7},
    {"enemy ship 25, swipe cannon, 20 Hz", LauncherKind::CannonV2, 25, 0.05f, 8},
    {"enemy ship 32, swipe cannon, 20 Hz", LauncherKind::CannonV2, 32, 0.05f, 9},
};
INSTANTIATE_TEST_SUITE_P(Levels, CannonTiming, ::testing::ValuesIn(kCases));

}  // namespace

namespace {

// Played into from a fresh game at 20 Hz with the swipe cannon: on the enemy ship with the jump
// shark a character that came down stands on the deck, where every ball starts, until the ship
// picks it up; the bot comes down away from the muzzles.
TEST(CannonTimingOnTheDeck, AFreshSwipeCannonGameAtTwentyHertzLosesNoneOnTheEnemyShips) {
    for (unsigned seed : {1u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CanonController::Choose(LauncherKind::CannonV2);
        testing_support::Harness h;
        PlayerBot* bot = testing_support::StartBotFromMenu(h, 32, seed);
        ASSERT_NE(bot, nullptr);
        h.StepUntil([&] { return h.world().quitRequested(); }, 1500, 0.05f);
        CanonController::Choose(LauncherKind::Slingshot);
        ASSERT_TRUE(h.world().quitRequested()) << "still playing; shots " << bot->throws();
        EXPECT_EQ(h.world().exitCode(), 0);
        for (int level : {7, 12, 20, 25, 32}) EXPECT_EQ(bot->lostAt(level), 0) << "level " << level;
    }
}

}  // namespace
