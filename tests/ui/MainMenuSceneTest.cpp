/*
 * Loads the shipped menu scene in a harness and drives it by pointer and key, then reads the
 * screen stack, the back-key subscribers, the active scene and the quit request. The fixture finds
 * the UI objects once the scene has settled, and its helpers turn an element's path into a tap at
 * its centre. Input, screen stacks, screen size and time scale are static state shared between
 * tests, so they are set or cleared around them. The last two tests run on into the play scene or
 * come back from it.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "app/PlayerBot.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/DatabaseManager.h"
#include "support/FakeAds.h"
#include "support/Harness.h"
#include "ui/ExitDialogPanel.h"
#include "ui/InstructionPanelController.h"
#include "ui/MainmenuPanelController.h"
#include "ui/ScreenManager.h"
#include "ui/UIManager.h"

using Tovarn::UIManager;
using UINavigationSystem::ScreenManager;

namespace {

// The shipped menu scene, headless, driven through injected pointer and key input.
class MainMenuScene : public ::testing::Test {
protected:
    // Input and the screen stacks are cleared before the load, since the menu pushes its own
    // screen while it starts and the tests count the entries. The two steps let the scene's
    // objects start before they are looked up.
    void SetUp() override {
        eng::Input::Reset();
        ScreenManager::Flush();
        eng::Screen::SetSize(1280, 720);
        ASSERT_TRUE(h.Load("Main")) << h.world().fatalMessage();
        h.Step(2);
        ui = h.world().FindObjectOfType<UIManager>();
        ASSERT_TRUE(ui);
        menu = h.world().FindObjectOfType<MainmenuPanelController>();
        // The dialogue starts hidden, so the search has to include inactive objects.
        dialogue = h.world().FindObjectOfType<Tovarn::ExitDialogPanel>(true);
        ASSERT_TRUE(menu && dialogue);
    }
    void TearDown() override {
        eng::Input::Reset();
        // The time scale is static, and a test that slowed it would slow the next one too.
        eng::Time::SetTimeScale(1);
    }

    /// The centre of the element at `path` under the menu canvas, in screen pixels.
    eng::Vec2 Centre(const std::string& path) {
        eng::GameObject* canvas = h.world().Find("Menu");
        eng::Transform* t = canvas ? canvas->transform()->Find(path) : nullptr;
        auto* rt = dynamic_cast<eng::RectTransform*>(t);
        EXPECT_TRUE(rt) << path;
        // EXPECT_TRUE records a failure but goes on, so this return keeps a wrong path from ending
        // in a null dereference.
        if (!rt) return {};
        auto c = rt->worldCorners();
        // Corners 0 and 2 lie opposite each other, so their mean is the centre: (100, 50) and
        // (300, 150) give (200, 100).
        return (c[0] + c[2]) * 0.5f;
    }
    // Press and release each get a step of their own, so the UI sees the pointer down in one frame
    // and up in a later one.
    void Tap(eng::Vec2 at) {
        eng::Input::PointerDown(at);
        h.Step();
        eng::Input::PointerUp(at);
        h.Step();
    }
    void PressBack() {
        eng::Input::KeyDown(eng::KeyCode::Escape);
        h.Step();
        eng::Input::KeyUp(eng::KeyCode::Escape);
        h.Step();
    }
    bool DialogueShown() const { return dialogue->gameObject()->activeSelf(); }
    eng::GameObject* Loading() const { return ui->instructionPanel.get(); }

    testing_support::Harness h;
    UIManager* ui = nullptr;
    MainmenuPanelController* menu = nullptr;
    Tovarn::ExitDialogPanel* dialogue = nullptr;
};

TEST_F(MainMenuScene, LoadsWithTheMainMenuUpAndTheOverlaysHidden) {
    EXPECT_EQ(h.world().scenes().activeSceneName(), "Main");
    ASSERT_EQ(ScreenManager::screenStack.size(), 1u);
    EXPECT_EQ(ScreenManager::screenStack.back().get(), menu);
    EXPECT_TRUE(menu->hasExitDialouge);
    EXPECT_EQ(ScreenManager::exitDialougeFragment.size(), 1u);
    // With one subscriber a press of the back key is answered once; a second would act on the same
    // press.
    EXPECT_EQ(UIManager::OnBackPress.SubscriberCount(), 1u);
    EXPECT_FALSE(DialogueShown());
    ASSERT_TRUE(Loading());
    EXPECT_FALSE(Loading()->activeSelf());
    // The long-lived managers start here now, kept for the play scene.
    EXPECT_TRUE(h.world().FindObjectOfType<GameManager>());
    EXPECT_TRUE(h.world().FindObjectOfType<DatabaseManager>());
}

// The play button empties the stacks, shows the loading panel and, two real seconds later
// whatever the time scale, the play scene starts.
TEST_F(MainMenuScene, ThePlayButtonStartsTheGameSceneAfterTheLoadingPanel) {
    for (float timeScale : {1.f, 0.25f}) {
        SCOPED_TRACE(timeScale);
        // The first pass ended in the play scene, so the menu is loaded again and ui is looked up
        // anew, because Loading() reads the panel through it.
        if (timeScale != 1) {
            ASSERT_TRUE(h.Load("Main"));
            h.Step(2);
            ui = h.world().FindObjectOfType<UIManager>();
        }
        eng::Time::SetTimeScale(timeScale);
        Tap(Centre("MainMenu/PlayButton"));
        EXPECT_TRUE(ScreenManager::screenStack.empty());
        EXPECT_EQ(UIManager::OnBackPress.SubscriberCount(), 0u) << "the back key reaches nothing now";
        ASSERT_TRUE(Loading()->activeSelf());
        // Measured on the unscaled clock: at scale 0.25 a two-second wait in scaled time would
        // last 8 real seconds and break the upper bound below.
        double pressed = h.world().clock().unscaledTime;
        PressBack();
        EXPECT_TRUE(Loading()->activeSelf()) << "the back key does not cancel the start";
        ASSERT_TRUE(h.StepUntil([&] { return h.world().scenes().activeSceneName() == "game"; }, 5));
        double waited = h.world().clock().unscaledTime - pressed;
        EXPECT_GE(waited, InstructionPanelController::kLoadDelaySeconds);
        EXPECT_LT(waited, InstructionPanelController::kLoadDelaySeconds + 0.2);
        EXPECT_EQ(h.world().FindObjectsOfType<GameManager>().size(), 1u) << "one game state for both scenes";
    }
}

TEST_F(MainMenuScene, StartingPlayAsksForAnInterstitialOnlyWhenTheRemoteSettingsAllowIt) {
    struct Case {
        const char* name;
        bool readRecord;
        int allowOnPlay;
        int interstitials;
    };
    // With no record read, allowOnPlay is ignored and the ad is asked for. Once there is a record,
    // 1 allows it, while 0 and 2 do not, so the setting is not a plain zero or non-zero flag.
    for (Case c : {Case{"before any read", false, 0, 1}, Case{"Allow_On_Play 1", true, 1, 1},
                   Case{"Allow_On_Play 0", true, 0, 0}, Case{"Allow_On_Play 2", true, 2, 0}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(h.Load("Main"));
        h.Step(2);
        ui = h.world().FindObjectOfType<UIManager>();
        // Made anew in each case, so the count covers this one press of play.
        testing_support::FakeAds ads;
        auto* db = DatabaseManager::Instance();
        if (c.readRecord) {
            DatabaseManager::Data d;
            d.Allow_On_Play = c.allowOnPlay;
            db->data = d;
        } else {
            db->data.reset();
        }
        Tap(Centre("MainMenu/PlayButton"));
        EXPECT_EQ(ads.interstitials, c.interstitials);
        EXPECT_TRUE(Loading()->activeSelf()) << "the loading panel shows either way";
    }
}

TEST_F(MainMenuScene, TheBackKeyOpensTheExitDialogueWhoseNoClosesItAndYesQuits) {
    PressBack();
    ASSERT_TRUE(DialogueShown());
    // The shade in front of the menu takes presses meant for the play button.
    Tap(Centre("MainMenu/PlayButton"));
    // The tap above landed on the play button's own centre, so a hidden loading panel shows that
    // the dialogue's shade caught it.
    EXPECT_FALSE(Loading()->activeSelf());
    EXPECT_EQ(ScreenManager::screenStack.size(), 1u);

    Tap(Centre("ExitDialog/Card/No"));
    EXPECT_FALSE(DialogueShown());
    EXPECT_FALSE(h.world().quitRequested());
    // Closing by No has to hand the back key back to the menu; the next press proves it by opening
    // the dialogue again.
    EXPECT_EQ(UIManager::OnBackPress.SubscriberCount(), 1u);
    PressBack();
    EXPECT_TRUE(DialogueShown()) << "the main menu owns the back key again";
    PressBack();
    EXPECT_FALSE(DialogueShown()) << "the back key closes it too";
    EXPECT_EQ(ScreenManager::screenStack.size(), 1u);

    PressBack();
    ASSERT_TRUE(DialogueShown());
    Tap(Centre("ExitDialog/Card/Yes"));
    EXPECT_TRUE(h.world().quitRequested());
    EXPECT_EQ(h.world().exitCode(), 0);
}

// Past the last level the play scene opens the menu, which opens the treasure map on top of the
// main menu, once, and marks the game over.
TEST(MainMenuAfterTheLastLevel, TheCompletedGameReturnsToTheMenu) {
    eng::Input::Reset();
    ScreenManager::Flush();
    testing_support::Harness h;
    // The progress is stored and flushed before the play scene loads, and no level is played: the
    // stored 36 alone sends the game back to the menu.
    h.world().store().SetInt("LevelCheckPoint", 36);
    h.world().store().Flush();
    ASSERT_TRUE(h.Load("game")) << h.world().fatalMessage();
    ASSERT_TRUE(h.StepUntil([&] { return h.world().scenes().activeSceneName() == "Main"; }, 5));
    EXPECT_FALSE(h.world().quitRequested());
    // Checked before the next steps, because the menu then reacts to Completed by opening the map
    // and moves the state on to Over.
    EXPECT_EQ(GameManager::Instance()->gameState, GameState::Completed);
    h.Step(2);
    EXPECT_EQ(h.log().Count("Activating MAP Screen"), 1);
    EXPECT_EQ(GameManager::Instance()->gameState, GameState::Over);
    ASSERT_EQ(ScreenManager::screenStack.size(), 2u) << "the main menu and the map above it";
    EXPECT_EQ(ScreenManager::screenStack.back()->gameObject()->name(), "Map");
    EXPECT_EQ(UIManager::OnBackPress.SubscriberCount(), 1u);
}

// The bot of --autoplay starts on the menu like a player: it presses the real play button.
TEST_F(MainMenuScene, TheBotPressesPlayAndPlaysTheFirstLevel) {
    eng::GameObject* go = h.world().CreateGameObject("PlayerBot");
    // Play replaces the menu scene, and without this the bot would be destroyed with it before the
    // first level.
    h.world().DontDestroyOnLoad(go);
    auto* bot = go->AddComponent<PlayerBot>();
    // The bot asks to quit once this level is done, which is what ends the wait below.
    bot->untilLevel = 1;
    ASSERT_TRUE(h.StepUntil([&] { return h.world().quitRequested(); }, 120));
    EXPECT_EQ(h.world().exitCode(), 0);
    EXPECT_EQ(h.log().Count("Autoplay: pressing play on the menu"), 1);
    EXPECT_EQ(h.world().scenes().activeSceneName(), "game");
    // At least one throw shows that the level was really played, not just loaded.
    EXPECT_GE(bot->throws(), 1);
}

}  // namespace
