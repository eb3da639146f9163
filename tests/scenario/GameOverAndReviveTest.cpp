/*
 * Plays a losing run with the bot and checks the order of what the player sees: a revive offer, a
 * rewarded advertisement, a game over, then a fresh game. The fixture sets the screen, the network
 * state and the advertisement settings, which are shared by the whole process. The test steps the
 * game with a predicate that samples the panels and the advertisement page, and appends an entry
 * when a panel opens or a page comes or goes. The closing checks compare that list, the bot's
 * counts, the manager's state and the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "app/PlayerBot.h"
#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/TestAdNetwork.h"
#include "platform/ads/TestAdPage.h"
#include "services/DataManager.h"
#include "support/Harness.h"
#include "support/Subscription.h"
#include "ui/ScreenController.h"

namespace {

// The shipped play scene and the real advertising controller over the test network, played by
// the bot through injected pointer input: every character goes into the sea.
struct WholeGame : ::testing::Test {
    void SetUp() override {
        eng::Screen::SetSize(1280, 720);
        eng::Input::Reset();
        eng::Application::SetReachabilityOverride(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
        // Loads at once and a short advertisement, so the run stays short.
        ASSERT_EQ(eng::ads::Configure("fill=1,delay=0,fail-show=0,countdown=0.5"), "");
    }
    // These settings are static and outlive the harness, which is local to the test body. gtest
    // runs this even after a fatal assertion, so later tests do not inherit them.
    void TearDown() override {
        eng::ads::Configure("");
        eng::Application::SetReachabilityOverride(std::nullopt);
        eng::Input::Reset();
    }
};

TEST_F(WholeGame, LostRevivedThroughTheAdvertisementLostAgainWithoutAnOfferAndRestarted) {
    testing_support::Harness h;
    h.world().random().Seed(5);
    ASSERT_TRUE(h.Load("game")) << h.world().fatalMessage();
    eng::GameObject* go = h.world().CreateGameObject("PlayerBot");
    // The bot must outlive a scene load, because the run ends on its own count of games reaching
    // 2.
    h.world().DontDestroyOnLoad(go);
    auto* bot = go->AddComponent<PlayerBot>();
    bot->missRate = 1;

    // What happened, in order, as the player saw it.
    std::vector<std::string> seen;
    // One entry per panel opening, so the offer and the later game over give two.
    std::vector<int> lostAt;
    int finals = 0;
    testing_support::Subscription onFinal(GameController::OnGameOverEvent, [&] { ++finals; });
    bool pageWasUp = false, pagePaid = false;
    auto* network = dynamic_cast<eng::ads::TestAdNetwork*>(&eng::ads::MobileAds::network());
    ASSERT_NE(network, nullptr);
    bool offerWasUp = false, gameOverWasUp = false;
    int jewels = -1;
    ASSERT_TRUE(h.StepUntil([&] {
        GameManager* gm = GameManager::Instance();
        // Taken once, at the first poll; -1 marks it as not yet read. A later reading could
        // already include a payment and hide it.
        if (jewels < 0) jewels = gm->jewelCount;
        ScreenController* sc = ScreenController::Instance();
        bool offer = sc->reviveAdPanel->activeSelf(), over = sc->gameOverPanel->activeSelf();
        // A panel stays up over many polls, so only the change from hidden to shown counts.
        if (offer && !offerWasUp) {
            seen.push_back("offer");
            lostAt.push_back(gm->currentLevel);
        }
        if (over && !gameOverWasUp) {
            seen.push_back("game over");
            lostAt.push_back(gm->currentLevel);
        }
        offerWasUp = offer;
        gameOverWasUp = over;
        if (eng::ads::TestAdPage* page = network->page()) {
            if (!pageWasUp) seen.push_back(page->rewarded() ? "rewarded page" : "interstitial page");
            pageWasUp = true;
            // Latched while the page exists, because once it is gone there is nothing left to ask
            // whether it paid.
            pagePaid = pagePaid || page->paid();
        } else if (pageWasUp) {
            seen.push_back(pagePaid ? "page closed after paying" : "page closed early");
            pageWasUp = pagePaid = false;
        }
        // The restarted game is under way once its first level is ready to play.
        return bot->games() == 2 && gm->isGameRunning;
    }, 120)) << testing::PrintToString(seen);

    const std::vector<std::string> expected = {"offer", "rewarded page", "page closed after paying", "game over"};
    // Later entries are allowed, but the slice below needs at least four.
    ASSERT_GE(seen.size(), expected.size()) << testing::PrintToString(seen);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 4), expected) << testing::PrintToString(seen);
    // A second offer would make this three.
    ASSERT_EQ(lostAt.size(), 2u);
    EXPECT_EQ(lostAt[0], 1);
    EXPECT_EQ(lostAt[1], 1) << "the revive replayed the lost level";
    EXPECT_EQ(bot->revives(), 1);
    EXPECT_EQ(finals, 1) << "only the second loss ends the game";
    EXPECT_EQ(GameManager::Instance()->jewelCount, jewels) << "a revive pays no jewels";
    EXPECT_EQ(GameManager::Instance()->currentLevel, 1) << "the restart begins again at level 1";
    EXPECT_FALSE(GameManager::Instance()->isRewardRevive) << "so its first loss offers a revive again";
    // The level flow saw it the same way.
    EXPECT_TRUE(h.log().Contains("isReviving True  HasRewardedAd True  internetReachability"));
    EXPECT_TRUE(h.log().Contains("Reward Registered : True"));
    EXPECT_TRUE(h.log().Contains("Proceesing reward in GC Life"));
    EXPECT_TRUE(h.log().Contains("isReviving False  HasRewardedAd True"));
    EXPECT_TRUE(h.log().Contains("Autoplay: a new game from the checkpoint after level 0"));
}

}  // namespace
