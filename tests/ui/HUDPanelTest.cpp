/*
 * Starts play scenes with chosen saved values and checks that the counters, checkpoint toggle,
 * jewel award and banners of the HUD follow the game. The function given to PlayScene plants
 * values in the store for the scene to start from. Levels are completed by calling LevelComplete
 * directly after setting the static LandingController::pirateObj, without a real shot. Fades and
 * awards then advance only as frames are stepped.
 */
#include <gtest/gtest.h>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "landing/LandingController.h"
#include "launch/Pirate.h"
#include "launch/SlingshootController.h"
#include "platform/KeyValueStore.h"
#include "platform/text/ArabicShaper.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "services/DataManager.h"
#include "support/PlayScene.h"
#include "ui/HUDPanelController.h"

using Tovarn::DataManager;

namespace {

// The scene owns the result, so it is valid only while `play` lives.
HUDPanelController* Hud(testing_support::PlayScene& play) {
    return play.world().FindObjectOfType<HUDPanelController>();
}

TEST(HUDPanel, CountersShowTheBalancesAndLevelsLeftInBothLanguages) {
    testing_support::PlayScene play([](eng::KeyValueStore& s) {
        s.SetInt("JewelCount", 24);
        // A stored checkpoint of 35 starts play one level later, at 36, as the labels below show.
        s.SetInt("LevelCheckPoint", 35);
    });
    auto* hud = Hud(play);
    EXPECT_EQ(hud->jewelText->text, "24");
    EXPECT_EQ(hud->jewelTextAR->text, eng::ArabicShaper::Shape("24", false, true));
    EXPECT_EQ(hud->jewelTextAR->text, "\u0662\u0664") << "Eastern Arabic digits, in reading order";
    EXPECT_EQ(hud->checkpointText->text, "3");
    EXPECT_EQ(hud->wyrloText->text, "1") << "at level 36 one level is left";
    EXPECT_EQ(hud->nextLevelText->text, "LEVEL - 36");
    // The number is shaped by itself first and then again as part of the whole line, so the
    // expected text nests the two calls in the same way.
    EXPECT_EQ(hud->nextLevelTextAR->text,
              eng::ArabicShaper::Shape("المستوى - " + eng::ArabicShaper::Shape("36", false, true), false, true));
}

TEST(HUDPanel, WithNoFlagsTheToggleSwitchesItselfOffAndStaysDisabled) {
    std::vector<bool> raised;
    // Subscribed before any scene exists, so a change raised while the HUD starts up is caught
    // too. The address and the number 1 identify the handler, and the removal at the end repeats
    // them with no function.
    HUDPanelController::OnCheckPointClick += {&raised, 1, [&](bool on) { raised.push_back(on); }};
    {
        testing_support::PlayScene play([](eng::KeyValueStore& s) { s.SetInt("CheckPointCount", 0); });
        auto* hud = Hud(play);
        EXPECT_FALSE(hud->checkPointToggle->isOn());
        EXPECT_FALSE(hud->checkPointToggle->interactable());
        ASSERT_FALSE(raised.empty());
        EXPECT_FALSE(raised.back());
    }
    raised.clear();
    {
        // Planting the last flag takes the count to 0 through the change event.
        testing_support::PlayScene play([](eng::KeyValueStore& s) { s.SetInt("CheckPointCount", 1); });
        auto* hud = Hud(play);
        ASSERT_TRUE(play.RunUntilReady());
        EXPECT_TRUE(hud->checkPointToggle->interactable());
        hud->checkPointToggle->SetIsOn(true);
        EXPECT_TRUE(play.gc()->isCheckpointFlag) << "the level flow follows the toggle";
        // No pirate has landed here, so the test supplies this scene's own before completing the
        // level. The variable is static and would otherwise keep its value from earlier.
        LandingController::pirateObj = play.sling()->baby->gameObject();
        play.gc()->LevelComplete();
        // No frame is stepped after the completion: the flag count, stored level and toggle must
        // all be up to date when the call returns.
        EXPECT_EQ(DataManager::RetriveCheckPointCount(), 0);
        EXPECT_EQ(DataManager::RetrieveCheckpointLevel(), 1);
        EXPECT_FALSE(hud->checkPointToggle->isOn());
        EXPECT_FALSE(hud->checkPointToggle->interactable());
    }
    HUDPanelController::OnCheckPointClick -= {&raised, 1, nullptr};
}

TEST(HUDPanel, ALevelCompletionShowsTheRewardAndPaysItWhenTheAnimationEnds) {
    testing_support::PlayScene play;
    auto* hud = Hud(play);
    ASSERT_TRUE(play.RunUntilReady());
    // Switched on so that the clearing checked below is a visible change.
    hud->checkPointToggle->SetIsOn(true);
    LandingController::pirateObj = play.sling()->baby->gameObject();
    play.gc()->LevelComplete();
    EXPECT_EQ(hud->currentLevelText->text, "1");
    EXPECT_EQ(hud->levelJewelText->text, "1");
    EXPECT_TRUE(hud->jewelAnimator->activeSelf());
    // The balance starts at 10 and level 1 pays 1, so it reads 11 only after the animation.
    EXPECT_EQ(play.gm()->jewelCount, 10) << "not yet: the award animation has to end first";
    play.h().Step(12);
    EXPECT_FALSE(hud->checkPointToggle->isOn()) << "every completion clears the checkpoint choice";
    EXPECT_TRUE(play.h().StepUntil([&] { return !hud->jewelAnimator->activeSelf(); }, 3));
    EXPECT_EQ(play.gm()->jewelCount, 11);
    // The payment must reach the stored balance as well as the one in memory.
    EXPECT_EQ(DataManager::RetrieveJewel(), 11);
    EXPECT_EQ(hud->jewelText->text, "11");
}

TEST(HUDPanel, BannersFadeByFrames) {
    testing_support::PlayScene play;
    auto* hud = Hud(play);
    ASSERT_TRUE(play.RunUntilReady());
    // After the stop, both level parts vanish at once.
    EXPECT_EQ(hud->nextGroup->alpha, 0.f);
    EXPECT_EQ(hud->currentGroup->alpha, 0.f);
    LandingController::pirateObj = play.sling()->baby->gameObject();
    play.gc()->LevelComplete();
    // The fade-in adds 0.025 a frame and stops once at or above 1: 41 frames, the first in the call.
    play.h().Step(39);
    // The call and 39 frames make 40 steps. Their exact sum would be 1, but adding 0.025
    // repeatedly in floating point ends just below it, so a 41st step is needed.
    EXPECT_LT(hud->gameCompleteGroup->alpha, 1.f);
    play.h().Step(1);
    EXPECT_GE(hud->gameCompleteGroup->alpha, 1.f);
    // The final value is 1.025: the last step is not clamped to 1.
    EXPECT_FLOAT_EQ(hud->gameCompleteGroup->alpha, 41 * 0.025f);
}

TEST(HUDPanel, TheFirstStopOfAPlaySceneShowsNoLevelCompleteBanner) {
    testing_support::PlayScene play;
    auto* hud = Hud(play);
    // The highest value over all frames is kept, so even a brief flash of the banner is caught.
    float brightest = 0;
    ASSERT_TRUE(play.h().StepUntil([&] {
        brightest = std::max(brightest, hud->gameCompleteGroup->alpha);
        return play.gm()->isGameRunning;
    }, 20));
    EXPECT_EQ(brightest, 0.f) << "no level has been completed yet";
}

TEST(HUDPanel, AFadeStartsFromTheOpacityTheGroupHas) {
    testing_support::PlayScene play;
    auto* hud = Hud(play);
    // Waits until the opening banners are done, so their fades do not mix with those started here.
    ASSERT_TRUE(play.RunUntilReady());
    // The first step of a fade is applied in the call: 0.05 down, or 0.025 up.
    for (float from : {0.5f, 0.f, 1.f}) {
        hud->gameCompleteGroup->SetAlpha(from);
        hud->HideLevelText();  // fades the level-complete banner out
        // Not clamped either: from 0 the first step gives -0.05, and the fade-in below gives 1.025
        // from 1.
        EXPECT_FLOAT_EQ(hud->gameCompleteGroup->alpha, from - 0.05f) << "out from " << from;
        play.h().Step(45);
        EXPECT_LE(hud->gameCompleteGroup->alpha, 0.f) << "out from " << from;
        hud->nextGroup->SetAlpha(from);
        hud->ShowLevelText();  // fades the next-level banner in
        EXPECT_FLOAT_EQ(hud->nextGroup->alpha, from + 0.025f) << "in from " << from;
        // The longest fade-in, from 0, needs 41 steps, one of them in the call. 45 frames finish
        // it before the next round sets a new opacity.
        play.h().Step(45);
        EXPECT_GE(hud->nextGroup->alpha, 1.f) << "in from " << from;
    }
}

}  // namespace
