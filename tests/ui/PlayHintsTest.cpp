/*
 * Checks the hints shown during play, first with the hint controller on its own and its events
 * raised by hand, then through the developer panel of the loaded "game" scene, driven by pointer
 * input. The hint tests read three plain objects as a string of ones and zeros and compare it with
 * the counts kept through DataManager. The panel tests follow a control's change out to the clock,
 * the GameManager, the slingshot and, by way of the start button, a newly loaded scene. Time
 * passes only by stepping the harness, counted as 60 steps to the second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/ShipControllerEvents.h"
#include "launch/SlingshootController.h"
#include "platform/Time.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "services/DataManager.h"
#include "support/MenuScene.h"
#include "support/Subscription.h"
#include "ui/InstructionController.h"
#include "ui/SettingPanelController.h"

using Tovarn::DataManager;
using Tovarn::InstructionController;
using Tovarn::SlingshootController;

namespace {

// The hint controller on its own, fed the ship's and the slingshot's events.
struct Hints : ::testing::Test {
    void SetUp() override {
        // The order here fixes the digits of ShownHints: "100" is Land, "010" is Drag and "001" is
        // Checkpoint.
        for (const char* n : {"Land", "Drag", "Checkpoint"}) hints.push_back(h.world().CreateGameObject(n));
        eng::GameObject* go = h.world().CreateGameObject("Hints");
        // The object is off while the component is added and its list filled, so the controller is
        // first switched on with all three hints in place.
        go->SetActive(false);
        ic = go->AddComponent<InstructionController>();
        for (auto* hint : hints) ic->inss.emplace_back(hint);
        go->SetActive(true);
    }
    std::string ShownHints() const {
        std::string s;
        for (auto* hint : hints) s += hint->activeSelf() ? "1" : "0";
        return s;
    }
    // Changes only the number, without loading a level, so a test can move to another level
    // between two events.
    void Level(int n) { GameManager::Instance()->currentLevel = n; }
    void Arrive() { ShipControllerEvents::DestinationReach.Raise(); }
    void Drag() { SlingshootController::BabyDrag.Raise(); }
    void Throw() { SlingshootController::onBabyFire.Raise({}, 0, 0); }

    testing_support::Harness h;
    std::vector<eng::GameObject*> hints;
    InstructionController* ic = nullptr;
};

TEST_F(Hints, LevelOneHintsStopAfterTwoThrowsThere) {
    struct Case {
        int throwsBefore;
        const char* onArrival;
        const char* onDrag;
    };
    // Flag 0 counts throws made on level 1. With one throw stored the hints still show; with two
    // they do not.
    const Case cases[] = {{0, "100", "010"}, {1, "100", "010"}, {2, "000", "000"}, {5, "000", "000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.throwsBefore);
        DataManager::SetInstructionFlag(c.throwsBefore, 0);
        ic->gameObject()->SetActive(false);
        ic->gameObject()->SetActive(true);  // a new play scene
        Level(1);
        Arrive();
        EXPECT_EQ(ShownHints(), c.onArrival);
        Drag();
        EXPECT_EQ(ShownHints(), c.onDrag);
        Throw();
        EXPECT_EQ(ShownHints(), "000");
        EXPECT_EQ(DataManager::GetInstructionFlag(0), c.throwsBefore + 1);
        Arrive();
        Drag();
        // From 0 stored throws the count is now 1, so the landing hint returns, but the second
        // drag does not swap it for the drag hint. From 1 it is now 2 and nothing shows.
        EXPECT_EQ(ShownHints(), c.throwsBefore + 1 <= 1 ? "100" : "000") << "the drag hint once per scene";
    }
    // The last case began at 5 and threw once, so 6 is stored, and a throw on level 3 must leave
    // it there.
    Level(3);
    Throw();
    EXPECT_EQ(DataManager::GetInstructionFlag(0), 6) << "throws elsewhere do not count";
}

TEST_F(Hints, TheLevelTwoHintShowsThreeSecondsOnTheFirstTwoArrivals) {
    Level(2);
    for (int showing = 0; showing < 3; ++showing) {
        SCOPED_TRACE(showing);
        Arrive();
        EXPECT_EQ(ShownHints(), showing < 2 ? "001" : "000");
        Drag();
        EXPECT_EQ(ShownHints(), showing < 2 ? "001" : "000") << "dragging outside level 1 changes nothing";
        if (showing == 1) {
            Throw();  // hides it at once; the timed close still counts the showing
            EXPECT_EQ(ShownHints(), "000");
        }
        // Stops ten steps short of the closing time, then goes ten past it. For three seconds that
        // is 170 steps, then 190, which leaves slack for a frame or two of rounding.
        h.Step(int(InstructionController::kLevel2HintSeconds * 60) - 10);
        EXPECT_EQ(ShownHints(), showing == 0 ? "001" : "000");
        h.Step(20);
        EXPECT_EQ(ShownHints(), "000");
        // The stored count runs 1, 2, 2: the third arrival shows nothing and adds nothing.
        EXPECT_EQ(DataManager::GetInstructionFlag(1), std::min(showing + 1, 2));
    }
}

// The developer panel of the shipped play scene, reached the hidden way.
struct DeveloperPanel : testing_support::MenuScene {
    void SetUp() override {
        eng::Input::Reset();
        eng::Screen::SetSize(1280, 720);
        ASSERT_TRUE(h.Load("game")) << h.world().fatalMessage();
        h.Step(3);
        dev = h.world().FindObjectOfType<SettingPanelController>();
        ASSERT_TRUE(dev);
    }
    void Hold(const std::string& path, float seconds) {
        eng::Vec2 at = Centre(path, "HUD");
        eng::Input::PointerDown(at);
        // A hold of 2.2 seconds is 132 steps. The extra step after the release lets the scene
        // handle the pointer going up.
        h.Step(int(seconds * 60));
        eng::Input::PointerUp(at);
        h.Step();
    }
    bool PanelShown() { return dev->panel->activeSelf(); }
    SettingPanelController* dev = nullptr;
};

TEST_F(DeveloperPanel, OnlyALongPressOnTheLevelCounterOpensIt) {
    EXPECT_FALSE(PanelShown());
    Tap(Centre("TopRight", "HUD"));
    Hold("TopRight", 1.0f);
    EXPECT_FALSE(PanelShown()) << "a tap or a short press is a player's";
    Hold("TopRight", 2.2f);
    EXPECT_TRUE(PanelShown());
    Tap("Panel/Close", "DeveloperPanel");
    EXPECT_FALSE(PanelShown());
}

TEST_F(DeveloperPanel, ItsControlsReachTheGameAndTheLaunchers) {
    // Opens the panel directly, since the long press has its own test.
    dev->OpenPanel();
    EXPECT_EQ(dev->speedText->text, "1");
    auto* speed = Element("DeveloperPanel", "Panel/Speed")->GetComponent<eng::Slider>();
    speed->SetValue(0.5f);
    EXPECT_EQ(eng::Time::timeScale(), 0.5f);
    EXPECT_EQ(dev->speedText->text, "0.5");

    std::vector<bool> lines, methods;
    testing_support::Subscription<bool> line(SettingPanelController::LineChangeEvent, [&](bool on) { lines.push_back(on); });
    testing_support::Subscription<bool> method(SettingPanelController::InputMethodEvent, [&](bool v1) { methods.push_back(v1); });
    auto* sling = h.world().FindObjectOfType<SlingshootController>();
    ASSERT_TRUE(sling);
    ASSERT_TRUE(dev->drawLineToggle->isOn());
    Tap("Panel/Line", "DeveloperPanel");
    EXPECT_EQ(lines, std::vector<bool>{false});
    EXPECT_FALSE(GameManager::Instance()->showLine);
    EXPECT_FALSE(sling->allowTrajectory) << "the slingshot hears the switch";
    Tap("Panel/Line", "DeveloperPanel");
    EXPECT_TRUE(sling->allowTrajectory);
    Tap("Panel/V2", "DeveloperPanel");
    Tap("Panel/V1", "DeveloperPanel");
    // The event carries true for V1 and false for V2, so tapping V2 and then V1 gives false, true.
    EXPECT_EQ(methods, (std::vector<bool>{false, true}));
}

TEST_F(DeveloperPanel, StartJumpsToTheLevelAfterTheChosenOneOrBackToTheCheckpoint) {
    struct Case {
        float slider;
        int storedCheckpoint;
        int startsAt;
    };
    // Slider 4 starts level 5 and 35 starts 36. At -1 the stored checkpoint is used instead, so 7
    // starts level 8.
    for (Case c : {Case{4, 0, 5}, Case{-1, 7, 8}, Case{35, 0, 36}}) {
        SCOPED_TRACE(c.slider);
        DataManager::StoreCheckpointLevel(c.storedCheckpoint);
        dev->OpenPanel();
        auto* level = Element("DeveloperPanel", "Panel/Level")->GetComponent<eng::Slider>();
        // Moves off the value and back, so the panel sees a change even if the slider already
        // stood there.
        level->SetValue(c.slider + 1);
        level->SetValue(c.slider);
        EXPECT_EQ(dev->selectedLevel, int(c.slider));
        Tap("Panel/Start", "DeveloperPanel");
        // Start replaces the scene. The old panel's pointer is only compared here, not followed,
        // because its object may already be gone.
        ASSERT_TRUE(h.StepUntil([&] { return !h.world().FindObjectOfType<SettingPanelController>() ||
                                             h.world().FindObjectOfType<SettingPanelController>() != dev; }, 5));
        h.Step(3);
        // The next case works on the panel of the new scene, so the pointer must be fetched again.
        dev = h.world().FindObjectOfType<SettingPanelController>();
        ASSERT_TRUE(dev);
        EXPECT_EQ(GameManager::Instance()->currentLevel, c.startsAt);
        EXPECT_EQ(GameManager::Instance()->JumperLevel, -1);
    }
}

}  // namespace
