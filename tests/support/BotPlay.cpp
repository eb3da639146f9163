/*
 * Starts a game scene and adds a bot object that is kept across scene loads, so it can play on up
 * to the requested level. Both entry points set the screen size and seed the world's random source
 * before loading, so what the scene draws at random while loading follows the seed.
 */
#include "support/BotPlay.h"

#include <gtest/gtest.h>

#include <string>

#include "app/PlayerBot.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/Screen.h"

namespace testing_support {

namespace {
PlayerBot* AddBot(Harness& h, int untilLevel) {
    eng::GameObject* go = h.world().CreateGameObject("PlayerBot");
    h.world().DontDestroyOnLoad(go);
    auto* bot = go->AddComponent<PlayerBot>();
    bot->untilLevel = untilLevel;
    return bot;
}
}  // namespace

PlayerBot* StartBotAtLevel(Harness& h, int level, unsigned seed) {
    // For level 5 the stored checkpoint is 4. Flushing and then reopening makes the scene read it
    // from the file.
    h.world().store().SetInt("LevelCheckPoint", level - 1);
    for (int id = 1; id < 8; ++id) h.world().store().SetInt("CharacterPurchased" + std::to_string(id), 1);
    h.world().store().Flush();
    h.ReopenStore();
    eng::Screen::SetSize(1280, 720);
    h.world().random().Seed(seed);
    if (!h.Load("game")) {
        ADD_FAILURE() << h.world().fatalMessage();
        return nullptr;
    }
    return AddBot(h, level);
}

PlayerBot* StartBotFromMenu(Harness& h, int untilLevel, unsigned seed) {
    eng::Screen::SetSize(1280, 720);
    h.world().random().Seed(seed);
    if (!h.Load("Main")) {
        ADD_FAILURE() << h.world().fatalMessage();
        return nullptr;
    }
    return AddBot(h, untilLevel);
}

}  // namespace testing_support
