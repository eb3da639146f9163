/*
 * Loses games in a real play scene and checks which panel follows, what each way out of the revive
 * offer pays, and how restart and the exit panel behave. Buttons are found by the handler they
 * call and tapped through pointer input, so the scene's own wiring is exercised. The advertisement
 * is played by the test: FakeAds says whether one is loaded and records what was shown, while the
 * test raises the class-level received and closed events by hand. Waits are counted in frames or
 * world time.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/SceneManager.h"
#include "platform/text/ArabicShaper.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AdMobAdsController.h"
#include "support/FakeAds.h"
#include "support/PlayScene.h"
#include "support/Subscription.h"
#include "ui/GameExitPanel.h"
#include "ui/ReviveAdPanel.h"
#include "ui/ScreenController.h"

namespace {

using testing_support::PlayScene;

// Presses and releases the pointer on the middle of `b`, a frame each, as a finger would.
void Tap(testing_support::Harness& h, eng::Button* b) {
    // A fatal assertion leaves only this helper. The calling test is marked as failed but runs on.
    ASSERT_NE(b, nullptr);
    auto c = static_cast<eng::RectTransform*>(b->transform())->worldCorners();
    // The mean of two opposite corners is the centre: (100, 200) and (300, 260) give (200, 230).
    eng::Vec2 at = (c[0] + c[2]) * 0.5f;
    eng::Input::PointerMove(at);
    eng::Input::PointerDown(at);
    h.Step();
    eng::Input::PointerUp(at);
    h.Step();
}

// Searches by the method a click calls, so a button whose wiring is lost comes back as null, which
// Tap reports as a failure. The first match wins.
eng::Button* ButtonFor(eng::GameObject* root, const std::string& handler) {
    for (eng::Button* b : root->GetComponentsInChildren<eng::Button>(true))
        for (const eng::PersistentCall& call : b->onClick.calls)
            if (call.method == handler) return b;
    return nullptr;
}

struct GameOverPanels : ::testing::Test {
    std::unique_ptr<PlayScene> play;
    std::unique_ptr<testing_support::FakeAds> ads;

    // Runs before each test, and again by hand for each row of the tests that loop over cases, so
    // TearDown and SetUp have to work as a repeatable pair.
    void SetUp() override {
        // The override outlives the scene because it belongs to the application. It is set before
        // the scene loads, and TearDown clears it so that later tests do not inherit it.
        eng::Application::SetReachabilityOverride(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
        play = std::make_unique<PlayScene>();
        ads = std::make_unique<testing_support::FakeAds>();  // after the scene's own controller
        play->gm()->maxGameCount = 1000;
    }
    void TearDown() override {
        // Reverse order of creation: the fake goes while the scene it was added to still exists.
        ads.reset();
        play.reset();
        eng::Application::SetReachabilityOverride(std::nullopt);
    }
    testing_support::Harness& h() { return play->h(); }
    ScreenController* screens() { return ScreenController::Instance(); }
    eng::GameObject* revivePanel() { return screens()->reviveAdPanel.get(); }
    eng::GameObject* gameOverPanel() { return screens()->gameOverPanel.get(); }
    ReviveAdPanel* revive() { return revivePanel()->GetComponent<ReviveAdPanel>(); }
    // A lost game with an advertisement ready: the offer opens one real second later.
    void OpenOffer() {
        // Set before the loss, so the level flow finds an advertisement whenever it asks during
        // the delay.
        ads->loaded = true;
        play->gc()->GameOver();
        // The limit leaves half a second of slack over the one-second delay.
        ASSERT_TRUE(h().StepUntil([&] { return revivePanel()->activeSelf(); }, 1.5f));
    }
};

TEST_F(GameOverPanels, TheScreenControllerSwitchesPanelsAndFollowsTheGameOverEvent) {
    ASSERT_NE(gameOverPanel(), nullptr);
    ASSERT_NE(revivePanel(), nullptr);
    EXPECT_FALSE(gameOverPanel()->activeSelf()) << "hidden while playing";
    EXPECT_FALSE(revivePanel()->activeSelf());
    // Raised directly, without a lost game, so there is no delay: the panel has to be open when
    // the call returns, with no frame stepped.
    GameController::OnGameOverEvent.Raise();
    EXPECT_TRUE(gameOverPanel()->activeSelf());
    EXPECT_TRUE(h().log().Contains("ACTIVATEING GAME OVER"));
    screens()->ActivateGameOverPanel(false);
    EXPECT_FALSE(gameOverPanel()->activeSelf());
    screens()->ActivateRewarePanel(true);
    EXPECT_TRUE(revivePanel()->activeSelf());
    screens()->ActivateRewarePanel(false);
    EXPECT_FALSE(revivePanel()->activeSelf());
    // Unsubscribed while disabled.
    screens()->SetEnabled(false);
    // The panel was hidden again above, so if it showed now, only this raise could have opened it.
    GameController::OnGameOverEvent.Raise();
    EXPECT_FALSE(gameOverPanel()->activeSelf());
}

// The level flow opens one panel or the other one real second after the loss.
TEST_F(GameOverPanels, ALostGameOpensTheReviveOfferOrTheGameOverPanelAfterOneSecond) {
    struct Case {
        bool adLoaded;
        bool alreadyRevived;
        bool offer;
    };
    // The offer needs both a loaded advertisement and a game not yet revived. The second and third
    // rows each break one of these conditions.
    const Case cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        // The framework has already run SetUp once, so each round first drops the scene it finds.
        // The last round's scene is left to the framework's own TearDown.
        TearDown();
        SetUp();
        ads->loaded = c.adLoaded;
        play->gm()->isRewardRevive = c.alreadyRevived;
        play->gc()->GameOver();
        // At 60 frames a second this is 54 frames, or 0.9 s. The 12 frames stepped below bring the
        // total to 66, or 1.1 s, so the two checks lie on either side of the one-second mark.
        h().Step(int(0.9f * 60));
        EXPECT_FALSE(revivePanel()->activeSelf() || gameOverPanel()->activeSelf()) << "not before the second is up";
        h().Step(int(0.2f * 60));
        EXPECT_EQ(revivePanel()->activeSelf(), c.offer) << "ad " << c.adLoaded << ", revived " << c.alreadyRevived;
        EXPECT_EQ(gameOverPanel()->activeSelf(), !c.offer);
    }
}

TEST_F(GameOverPanels, TheOfferShowsTenJewelsInBothLanguagesAndItsOfferView) {
    OpenOffer();
    EXPECT_EQ(revive()->jewelText->text, "10");
    EXPECT_EQ(revive()->jewelTextArabic->text, eng::ArabicShaper::Shape("10", false, true));
    // The line above compares with the shaper's own output and would still pass if the shaper
    // changed. This one pins the characters: Arabic-Indic one, then zero.
    EXPECT_EQ(revive()->jewelTextArabic->text, "\u0661\u0660");
    EXPECT_TRUE(revive()->rewardPanel->activeSelf());
    EXPECT_FALSE(revive()->jewelPanel->activeSelf());
    EXPECT_FALSE(revive()->rewarded);
}

// Each way out of the offer, through the panel's buttons and the advertisement's callbacks.
TEST_F(GameOverPanels, EachOutcomeOfTheOfferIsHandedBackAsItShouldBe) {
    enum class Tapped { NoThanks, Jewels, Revive };
    struct Case {
        const char* what;
        Tapped tap;
        bool earned;          // the advertisement paid before it closed
        const char* handedBack;  // the level flow's log line
        int jewels;           // jewels added
        bool reloads;         // the play scene starts again at the lost level
        bool flagAfter;       // isRewardRevive
    };
    // The log line tells the kind of reward handed back, not whether it was paid: declining gives
    // the same Gems line as a watched jewels advertisement. The jewels, reload and flag columns
    // tell the outcomes apart.
    const Case cases[] = {
        {"declining", Tapped::NoThanks, false, "Proceesing reward in GC Gems", 0, false, false},
        {"a jewels advertisement closed early", Tapped::Jewels, false, "Proceesing reward in GC Gems", 0, false, false},
        {"a revive advertisement closed early", Tapped::Revive, false, "Proceesing reward in GC Life", 0, false, false},
        {"a jewels advertisement watched", Tapped::Jewels, true, "Proceesing reward in GC Gems", 10, false, true},
        {"a revive advertisement watched", Tapped::Revive, true, "Proceesing reward in GC Life", 0, true, true},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        OpenOffer();
        // Level and balance are read before the tap, because the checks below compare against
        // them.
        int level = play->gm()->currentLevel;
        int jewels = play->gm()->jewelCount;
        int gameOvers = 0;
        // Subscribed once the offer is open, so only game-over events caused by the way out are
        // counted. It is declared after the counter it writes to, and is therefore removed before
        // that counter goes.
        testing_support::Subscription counted(GameController::OnGameOverEvent, [&] { ++gameOvers; });
        eng::GameObject* offer = revive()->rewardPanel.get();
        const char* handler = c.tap == Tapped::NoThanks ? "OnNoThanksButtonClick"
                              : c.tap == Tapped::Jewels ? "OnGetGemButtonClick"
                                                        : "OnRewardButtonClick";
        Tap(h(), ButtonFor(offer, handler));
        if (c.tap != Tapped::NoThanks) {
            RewardType type = c.tap == Tapped::Jewels ? RewardType::Gems : RewardType::Life;
            // Comparing the whole list also rules out a second show or one of the other type.
            ASSERT_EQ(ads->shown, std::vector<RewardType>{type}) << c.what;
            EXPECT_TRUE(revivePanel()->activeSelf()) << c.what << ": the offer waits for the advertisement";
            // The order matters: the panel notes the reward on the first event and decides on the
            // second. A close with no reward noted counts as closed early.
            if (c.earned) AdMobAdsController::OnRewaredReceived.Raise(type);
            AdMobAdsController::OnRewaredClosed.Raise(type);
        }
        if (!c.earned) {
            // At once: no wait, no award view.
            EXPECT_TRUE(h().log().Contains(c.handedBack)) << c.what;
            EXPECT_FALSE(revivePanel()->activeSelf()) << c.what;
        }
        // A watched jewels advertisement pays only when the award animation has ended.
        double awardShownAt = -1;
        bool paidEarly = false;
        // The condition also samples each frame: it stamps when the award view first appears and
        // remembers if the balance moves while that view is up. A stamp left at -1 means the view
        // never appeared.
        ASSERT_TRUE(h().StepUntil([&] {
            if (revive()->jewelPanel->activeInHierarchy()) {
                if (awardShownAt < 0) awardShownAt = h().world().clock().time;
                paidEarly = paidEarly || play->gm()->jewelCount != jewels;
            }
            // A revive ends in a scene change, so stepping stops while the switch is still
            // pending. Going further would let it happen, and the pending check below would fail.
            return !revivePanel()->activeSelf() || h().world().scenes().switchPending();
        }, 5)) << c.what;
        EXPECT_FALSE(paidEarly) << c.what;
        if (c.jewels > 0) {
            ASSERT_GE(awardShownAt, 0) << c.what << ": the jewels-earned view was shown";
            EXPECT_GE(h().world().clock().time - awardShownAt, 2.1) << c.what << ": the whole animation played";
        } else {
            EXPECT_LT(awardShownAt, 0) << c.what;
        }
        EXPECT_TRUE(h().log().Contains(c.handedBack)) << c.what;
        EXPECT_EQ(play->gm()->jewelCount, jewels + c.jewels) << c.what;
        EXPECT_EQ(play->gm()->isRewardRevive, c.flagAfter) << c.what;
        // Only the watched revive reloads the scene. It must also raise no game-over event, while
        // the other four rows raise exactly one.
        EXPECT_EQ(h().world().scenes().switchPending(), c.reloads) << c.what;
        if (c.reloads) {
            EXPECT_TRUE(h().log().Contains("Reward Type == life"));
            // JumperLevel is one below the level to play: a loss at level 1 leaves 0.
            EXPECT_EQ(play->gm()->JumperLevel, level - 1) << "the lost level is played again";
            EXPECT_EQ(gameOvers, 0) << c.what;
        } else {
            EXPECT_EQ(gameOvers, 1) << c.what;
            EXPECT_TRUE(gameOverPanel()->activeSelf()) << c.what << ": the game-over panel follows";
        }
        // Hidden, it hears no more advertisements.
        int closes = h().log().Count("REward Ad cLosed");
        AdMobAdsController::OnRewaredClosed.Raise(RewardType::Gems);
        EXPECT_EQ(h().log().Count("REward Ad cLosed"), closes) << c.what;
    }
}

TEST_F(GameOverPanels, AnAdvertisementThatIsNotReadyLeavesTheOfferAsItIs) {
    OpenOffer();
    // The advertisement is lost after the offer has opened, which the level flow's check at the
    // loss cannot catch.
    ads->loaded = false;
    Tap(h(), ButtonFor(revive()->rewardPanel.get(), "OnRewardButtonClick"));
    // The fake is new for this test, so a count of one also shows that opening the offer requested
    // nothing.
    EXPECT_EQ(ads->rewardedRequests, 1) << "a new load starts";
    // Two seconds, twice the delay of the level flow, to catch a panel that would change late.
    h().Step(120);
    EXPECT_TRUE(revivePanel()->activeSelf());
    EXPECT_TRUE(revive()->rewardPanel->activeSelf());
    EXPECT_FALSE(gameOverPanel()->activeSelf());
}

TEST_F(GameOverPanels, ReopeningTheOfferForgetsARewardEarnedBefore) {
    OpenOffer();
    // The reward is noted but no close follows, so it is still pending when the offer is hidden
    // and shown again.
    AdMobAdsController::OnRewaredReceived.Raise(RewardType::Gems);
    EXPECT_TRUE(revive()->rewarded);
    EXPECT_TRUE(h().log().Contains("Reward Registered : True"));
    screens()->ActivateRewarePanel(false);
    screens()->ActivateRewarePanel(true);
    EXPECT_FALSE(revive()->rewarded);
    int jewels = play->gm()->jewelCount;
    AdMobAdsController::OnRewaredClosed.Raise(RewardType::Gems);  // closed early this time
    EXPECT_FALSE(revivePanel()->activeSelf());
    EXPECT_FALSE(h().log().Contains("Processing rEward"));
    // 200 frames are over 3.3 s, longer than the 2.1 s award animation, so a late payment would
    // show in the balance.
    h().Step(200);
    EXPECT_EQ(play->gm()->jewelCount, jewels);
    EXPECT_TRUE(gameOverPanel()->activeSelf());
}

TEST_F(GameOverPanels, RestartLoadsAFreshPlayScene) {
    play->gc()->GameOver();
    ASSERT_TRUE(h().StepUntil([&] { return gameOverPanel()->activeSelf(); }, 1.5f));
    // Kept only to compare addresses. The object may be gone after the reload, so it must not be
    // dereferenced.
    GameController* before = play->gc();
    Tap(h(), ButtonFor(gameOverPanel(), "OnRestertButtonClick"));
    ASSERT_TRUE(h().StepUntil([&] { return play->gc() != before; }, 1));
    EXPECT_EQ(h().world().scenes().activeSceneName(), "game");
    // The accessor asks the current ScreenController again, so this is the new scene's panel.
    EXPECT_FALSE(gameOverPanel()->activeSelf()) << "a fresh scene starts with its panels hidden";
    EXPECT_TRUE(play->RunUntilReady()) << "and plays its first level";
}

TEST_F(GameOverPanels, TheBackKeyOpensAndClosesTheExitPanel) {
    ASSERT_TRUE(play->RunUntilReady());
    eng::GameObject* exitPanel = h().world().FindObjectOfType<Tovarn::GameExitPanel>()->gameExitPanel.get();
    ASSERT_NE(exitPanel, nullptr);
    EXPECT_FALSE(exitPanel->activeSelf());
    // Each round releases the key and steps a frame, so the next KeyDown is a new press. The odd
    // number of presses leaves the panel open for the No button below.
    for (bool shown : {true, false, true}) {
        eng::Input::KeyDown(eng::KeyCode::Escape);
        h().Step();
        eng::Input::KeyUp(eng::KeyCode::Escape);
        h().Step();
        EXPECT_EQ(exitPanel->activeSelf(), shown);
    }
    Tap(h(), ButtonFor(exitPanel, "OnNOButtonClick"));
    EXPECT_FALSE(exitPanel->activeSelf());
    EXPECT_FALSE(h().world().quitRequested());
}

}  // namespace
