/*
 * Walks through the pages behind the main menu by tapping their buttons, and checks what each
 * shows, stores and sends to the device. The MenuScene fixture supplies the taps, the back key and
 * lookups by path; results are read from the screen stack, DataManager, the audio mixer and the
 * log. Most tests open a page from its door and leave by the back key, so that the next round
 * starts on the main menu again. The table of doors and pages is shared by the navigation test and
 * the layout test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "platform/Application.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/DataManager.h"
#include "services/SoundManager.h"
#include "services/VolumeSettings.h"
#include "platform/audio/AudioMixer.h"
#include "support/MenuScene.h"
#include "ui/LanguageManager.h"
#include "ui/SettingsPanel.h"
#include "ui/ShopNotice.h"
#include "ui/UIManager.h"

using Tovarn::DataManager;
using Tovarn::UIManager;
using UINavigationSystem::ScreenManager;

namespace {

struct MenuPages : testing_support::MenuScene {
    // Null when no screen is up, since back() on an empty stack is undefined.
    UINavigationSystem::UIScreen* Top() const {
        return ScreenManager::screenStack.empty() ? nullptr : ScreenManager::screenStack.back().get();
    }
};

struct PageCase {
    const char* door;  // the main menu's button
    const char* page;  // the page's object under the canvas
};
const PageCase kPages[] = {
    {"MainMenu/MapButton", "Map"},
    {"MainMenu/CharacterButton", "Characters"},
    {"MainMenu/CheckPointButton", "Checkpoints"},
    {"MainMenu/SettingButton", "Settings"},
};

// Every page opens from its door on the main menu and closes again both by the back key and by
// its own back button, with one back handler subscribed at every step.
TEST_F(MenuPages, EveryPageOpensFromTheMainMenuAndClosesByBackKeyOrBackButton) {
    for (const PageCase& c : kPages) {
        // Both ways of closing are tried on each page, and each round must end with the stack at
        // one screen, or the next door could not be tapped.
        for (bool byKey : {true, false}) {
            SCOPED_TRACE(std::string(c.page) + (byKey ? " by the back key" : " by its back button"));
            Tap(c.door);
            ASSERT_TRUE(Shown(c.page));
            EXPECT_FALSE(Shown("MainMenu")) << "one page at a time";
            EXPECT_EQ(Top()->gameObject()->name(), c.page);
            // Opening a page moves the back key from the menu to the page. Two subscribers here
            // would let one press close the page and open the exit dialogue as well.
            EXPECT_EQ(UIManager::OnBackPress.SubscriberCount(), 1u);
            if (byKey) PressBack();
            else Tap(std::string(c.page) + "/Board/Back");
            EXPECT_FALSE(Shown(c.page));
            EXPECT_TRUE(Shown("MainMenu"));
            EXPECT_FALSE(Shown("ExitDialog")) << "closing a page never opens the exit dialogue";
            EXPECT_EQ(ScreenManager::screenStack.size(), 1u);
            EXPECT_EQ(UIManager::OnBackPress.SubscriberCount(), 1u);
        }
    }
    PressBack();
    EXPECT_TRUE(Shown("ExitDialog")) << "on the bottom page the back key opens the exit dialogue";
    PressBack();
    EXPECT_FALSE(Shown("ExitDialog"));
    EXPECT_FALSE(h.world().quitRequested());
}

// The back key closes the reset confirmation first, without resetting; only its yes resets.
TEST_F(MenuPages, TheResetConfirmationClosesBeforeThePageAndOnlyYesResets) {
    DataManager::StoreCheckpointLevel(12);
    DataManager::StoreCheckpointPurchase(1, 1);
    // The live count and the stored one both start at zero, so the 5 flags checked at the end can
    // only come from the reset.
    GameManager::Instance()->checkpointCount = 0;
    DataManager::StoreCheckPointCount(0);
    Tap("MainMenu/SettingButton");
    Tap("Settings/Board/ResetButton");
    ASSERT_TRUE(Shown("Settings/ResetDialogue"));
    PressBack();
    EXPECT_FALSE(Shown("Settings/ResetDialogue"));
    EXPECT_TRUE(Shown("Settings")) << "the page stays open";
    // Level 12 is still stored, so closing the confirmation by the back key changed nothing; No is
    // held to the same rule below.
    EXPECT_EQ(DataManager::RetrieveCheckpointLevel(), 12);

    Tap("Settings/Board/ResetButton");
    Tap("Settings/ResetDialogue/Card/No");
    EXPECT_FALSE(Shown("Settings/ResetDialogue"));
    EXPECT_EQ(DataManager::RetrieveCheckpointLevel(), 12);

    Tap("Settings/Board/ResetButton");
    Tap("Settings/ResetDialogue/Card/Yes");
    EXPECT_FALSE(Shown("Settings/ResetDialogue"));
    EXPECT_EQ(DataManager::RetrieveCheckpointLevel(), 0) << "the next game starts at level 1";
    // The reset clears the progress but keeps what was bought: pack 1, stored as purchased above,
    // adds its 2 flags to the starting 3.
    EXPECT_EQ(GameManager::Instance()->checkpointCount, 3 + 2) << "3 flags and the 2 of pack 1";
    PressBack();
    EXPECT_FALSE(Shown("Settings"));
}

// Two things decide what the map shows: the language picks one of two sets of panels, and the flag
// of level 36 decides whether that language's dark panel covers it. The four cases are all their
// combinations.
TEST_F(MenuPages, TheMapStaysDarkUntilTheLastLevelInTheLanguageOfThePage) {
    struct Case {
        Language lang;
        bool level36;
        const char* darkShown;  // the one dark panel shown, or null
    };
    const Case cases[] = {{Language::English, false, "EnglishDarkPanel"},
                          {Language::Arabic, false, "ArabicDarkPanel"},
                          {Language::English, true, nullptr},
                          {Language::Arabic, true, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.lang)) + (c.level36 ? ", level 36 done" : ", level 36 not done"));
        // Set while the map is still closed, so the page has to pick its panels by language as it
        // opens.
        Tovarn::LanguageManager::Instance()->SetLanguage(c.lang, "test");
        DataManager::StoreLevelCompleteFlag(36, c.level36 ? 1 : 0);
        // Level 35 is marked done in each case, so a map that opened one level too early would
        // fail the first two.
        DataManager::StoreLevelCompleteFlag(35, 1);
        Tap("MainMenu/MapButton");
        bool ar = c.lang == Language::Arabic;
        for (const char* en : {"englishPanel", "englishIcon", "englishBlack"}) EXPECT_EQ(Shown(std::string("Map/Board/") + en), !ar) << en;
        for (const char* a : {"arabicPanel", "arabicIcon", "arabicBlack"}) EXPECT_EQ(Shown(std::string("Map/Board/") + a), ar) << a;
        // Both dark panels are checked each time; with level 36 done darkShown is null and neither
        // may show.
        for (const char* dark : {"EnglishDarkPanel", "ArabicDarkPanel"})
            EXPECT_EQ(Shown(std::string("Map/Board/") + dark), c.darkShown && std::string(c.darkShown) == dark) << dark;
        PressBack();
    }
}

TEST_F(MenuPages, TheSlidersStoreWholeDecibelsSilenceBelowMinus51AndSetTheMixer) {
    struct Case {
        float dragged;
        int stored;
    };
    // Decimals are cut toward zero, then anything below -51 becomes -80. So -51.7 is cut to -51
    // and stays audible, while -52 falls to -80; -12.9 gives -12, where rounding down would give
    // -13.
    const Case cases[] = {{-51.7f, -51}, {-52.f, -80}, {-0.4f, 0}, {-12.9f, -12}, {-200.f, -80}};
    Tap("MainMenu/SettingButton");
    auto* page = h.world().FindObjectOfType<Tovarn::SettingsPanel>();
    ASSERT_TRUE(page);
    eng::AudioMixer* mixer = Tovarn::VolumeSettings::Mixer();
    ASSERT_TRUE(mixer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragged);
        page->SoundToggleClick(c.dragged);
        // Music gets half the value, so the two levels differ in most cases and a mix-up of the
        // two mixer parameters shows. For -52 the effects go to -80 and the music to -26.
        page->MusicToggleClick(c.dragged / 2);
        EXPECT_EQ(DataManager::GetSFXMode(), c.stored);
        EXPECT_EQ(DataManager::GetMusicMode(), Tovarn::SoundManager::LevelFor(c.dragged / 2));
        // Starts at 1, a level that none of the cases produces, so a value left unwritten cannot
        // pass for a real 0.
        float sfx = 1, music = 1;
        ASSERT_TRUE(mixer->GetFloat(Tovarn::VolumeSettings::kSfxParameter, sfx));
        ASSERT_TRUE(mixer->GetFloat(Tovarn::VolumeSettings::kMusicParameter, music));
        EXPECT_EQ(sfx, float(c.stored)) << "what is stored is what is heard";
        EXPECT_EQ(music, float(DataManager::GetMusicMode()));
    }
    // A drag on the real slider goes the same way, through the scene's binding.
    page->soundSlider->SetValue(-30.6f);
    // The slider's value is cut the same way, from -30.6 to -30.
    EXPECT_EQ(DataManager::GetSFXMode(), -30);
    // Shown again, the page puts the manager's levels back on the sliders without storing anew.
    Tovarn::SoundManager::Active()->SetSFX(-80);
    PressBack();
    Tap("MainMenu/SettingButton");
    // Silence puts the handle at the slider's lowest point. Moving it there must not count as a
    // drag, so the stored -80 is checked again after it.
    EXPECT_EQ(page->soundSlider->value(), page->soundSlider->minValue());
    EXPECT_EQ(DataManager::GetSFXMode(), -80);
}

// Share and rate go through the device; what a phone would show is caught here.
TEST_F(MenuPages, ShareRateAndTheMakersPageGoThroughTheDevice) {
    std::vector<std::string> opened, shared;
    // Each action records its text and, through the comma operator, returns true, which tells the
    // caller that the device accepted it.
    eng::Application::SetDeviceActions({[&](const std::string& u) { return opened.push_back(u), true; },
                                        [&](const std::string& t) { return shared.push_back(t), true; }});
    EXPECT_FALSE(Shown("MainMenu/Corner/SharedNotice"));
    Tap("MainMenu/Corner/ShareButton");
    // What was shared shows for a moment: on a desktop it went to the clipboard unseen.
    EXPECT_TRUE(Shown("MainMenu/Corner/SharedNotice"));
    eng::GameObject* label = Element("Menu", "MainMenu/Corner/SharedNotice/Label");
    auto* said = label ? label->GetComponent<eng::Text>() : nullptr;
    EXPECT_EQ(said ? said->text : "<none>", "Sling Ahoy https://www.instagram.com/");
    // Steps through the notice's whole display time at 60 frames a second, plus ten frames of
    // margin.
    h.Step(int(Tovarn::ShopNotice::kShowSeconds * 60) + 10);
    EXPECT_FALSE(Shown("MainMenu/Corner/SharedNotice"));
    Tap("MainMenu/Corner/RateButton");
    Tap("MainMenu/Corner/InstaButton");
    // A share the system refuses says nothing was shared.
    eng::Application::SetDeviceActions({nullptr, [](const std::string&) { return false; }});
    Tap("MainMenu/Corner/ShareButton");
    EXPECT_FALSE(Shown("MainMenu/Corner/SharedNotice"));
    // The actions are static, so they are emptied here for the tests that follow.
    eng::Application::SetDeviceActions({});
    EXPECT_TRUE(h.log().Contains("Share"));
    EXPECT_TRUE(h.log().Contains("Rate Us"));
    // Two shares were tapped, but the second went to the refusing action, which records nothing.
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0], "Sling Ahoy https://www.instagram.com/") << "the game's name and its page";
    ASSERT_EQ(opened.size(), 1u) << "rating opens an empty address, which opens nothing";
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
    EXPECT_FALSE(eng::Application::OpenURL("")) << "an empty address never reaches the system";
}

// The pages fit the canvas at phone and tablet shapes: every button lies inside the screen.
TEST_F(MenuPages, EveryPageFitsPhonesAndTablets) {
    struct Shape {
        int w, h;
    };
    // The shapes run from 2:1, as on a long phone, to 4:3, as on a tablet; the last has the same
    // 4:3 shape as 960x720 at a higher resolution.
    for (Shape s : {Shape{1280, 720}, Shape{1440, 720}, Shape{960, 720}, Shape{2048, 1536}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        eng::Screen::SetSize(s.w, s.h);
        // The canvas needs a step to lay itself out for the new size; before that the taps would
        // aim at the old positions.
        h.Step(2);
        for (const PageCase& c : kPages) {
            Tap(c.door);
            std::vector<eng::GameObject*> stack{Element("Menu", c.page)};
            // Walks the page's tree with a stack of its own. An inactive object is dropped
            // together with everything below it, since none of that is on screen.
            while (!stack.empty()) {
                eng::GameObject* go = stack.back();
                stack.pop_back();
                if (!go->activeInHierarchy()) continue;
                // Children are pushed before the check for a Selectable, so that buttons under a
                // plain panel are reached too.
                for (int i = 0; i < go->transform()->childCount(); ++i) stack.push_back(go->transform()->GetChild(i)->gameObject());
                if (!go->GetComponent<eng::Selectable>()) continue;
                auto corners = static_cast<eng::RectTransform*>(go->transform())->worldCorners();
                // Corner 0 holds the smallest x and y and corner 2 the largest, so these two bound
                // the whole element.
                EXPECT_GE(corners[0].x, 0) << c.page << " " << go->name();
                EXPECT_GE(corners[0].y, 0) << c.page << " " << go->name();
                EXPECT_LE(corners[2].x, float(s.w)) << c.page << " " << go->name();
                EXPECT_LE(corners[2].y, float(s.h)) << c.page << " " << go->name();
            }
            PressBack();
        }
    }
}

}  // namespace
