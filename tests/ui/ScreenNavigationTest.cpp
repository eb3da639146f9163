/*
 * Drives the menu's stack of pages with the back key and checks who hears it. Apart from the last
 * test, each builds a menu of counting pages under a real UIManager, steps once so the manager
 * starts, then opens pages or presses Escape. Results are read from the pages' own counts, from
 * ScreenManager's stacks and from the number of subscribers to UIManager's back event. Those
 * stacks, the back lock and the event are static and outlive a menu, so a test that builds a
 * second one either flushes first or checks what the first left behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GameManager.h"
#include "platform/Input.h"
#include "support/Harness.h"
#include "ui/ScreenManager.h"
#include "ui/UIManager.h"

using Tovarn::UIManager;
using UINavigationSystem::ScreenManager;
using UINavigationSystem::UIFragment;
using UINavigationSystem::UIScreen;

namespace {

// Pages and a dialogue that count the back presses they receive, so a test sees which one
// holds the back key, not only how many handlers there are.
struct CountingPage : UIScreen {
    int backs = 0;
    void OnBackPress() override {
        // Counts first and then passes the press on, so the real navigation still takes place
        // under test.
        ++backs;
        UIScreen::OnBackPress();
    }
};

// Has a count of its own, so a press taken by the open dialogue can be told from one taken by the
// page beneath it.
struct CountingDialogue : UIFragment {
    int backs = 0;
    void OnBackPress() override {
        ++backs;
        UIFragment::OnBackPress();
    }
};

// A menu made of test pages: the main menu (with the exit dialogue), a map and a settings
// page, and the loading panel, held by a UIManager that starts on the next frame.
class Menu {
public:
    explicit Menu(testing_support::Harness& h) : h_(h) {
        mainMenu = Page("MainMenu", true);
        map = Page("Map", false);
        settings = Page("Settings", false);
        eng::GameObject* d = h.world().CreateGameObject("ExitDialog");
        dialogue = d->AddComponent<CountingDialogue>();
        d->SetActive(false);
        loading = h.world().CreateGameObject("Loading");
        loading->SetActive(false);
        eng::GameObject* go = h.world().CreateGameObject("UIManager");
        // The fields below can be filled after the component is added because the manager does not
        // start until the next step. Until Start() is called the pages exist but are not on the
        // stack.
        manager = go->AddComponent<UIManager>();
        manager->mainMenuScreen = mainMenu;
        manager->mapScreen = map;
        manager->settingScreen = settings;
        manager->gameExitFragment = dialogue;
        manager->instructionPanel = loading;
    }
    ~Menu() {
        // Destroys everything at once rather than at the end of a frame, so a second Menu in the
        // same world does not meet the old pages. The casts give the list a single element type;
        // the loading panel is an object, not a component, and goes separately.
        for (eng::Component* c : {static_cast<eng::Component*>(mainMenu), static_cast<eng::Component*>(map),
                                  static_cast<eng::Component*>(settings), static_cast<eng::Component*>(dialogue),
                                  static_cast<eng::Component*>(manager)})
            eng::DestroyImmediate(c->gameObject());
        eng::DestroyImmediate(loading);
    }

    void Start() { h_.Step(); }
    // The key is down for one step, in which the manager sees it. It is released without a further
    // step, so the next call counts as a new press.
    void PressBack() {
        eng::Input::KeyDown(eng::KeyCode::Escape);
        h_.Step();
        eng::Input::KeyUp(eng::KeyCode::Escape);
    }
    bool Shown(eng::Component* c) const { return c->gameObject()->activeSelf(); }
    // The sum over all pages and the dialogue. Checked beside one page's own count, it shows that
    // no other page heard the key.
    int backs() const { return mainMenu->backs + map->backs + settings->backs + dialogue->backs; }

    CountingPage* mainMenu;
    CountingPage* map;
    CountingPage* settings;
    CountingDialogue* dialogue;
    eng::GameObject* loading;
    UIManager* manager;

private:
    CountingPage* Page(const std::string& name, bool exitDialogue) {
        eng::GameObject* go = h_.world().CreateGameObject(name);
        auto* p = go->AddComponent<CountingPage>();
        // The flag also marks the main menu, the one page created with it set.
        p->hasExitDialouge = exitDialogue;
        // Only the main menu is up when the scene loads.
        if (!exitDialogue) go->SetActive(false);
        return p;
    }
    testing_support::Harness& h_;
};

class ScreenNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Input::Reset();
        // Drops pages and handlers an earlier test may have left in the static stacks. The log is
        // cleared afterwards, so the tests count only their own lines.
        ScreenManager::Flush();
        h.log().Clear();
    }
    void TearDown() override { eng::Input::Reset(); }
    // The rule behind most checks here: one subscriber while a menu is running, whichever page or
    // dialogue is on top, and none after Flush. Two would mean that one press reaches two pages.
    static size_t Handlers() { return UIManager::OnBackPress.SubscriberCount(); }

    testing_support::Harness h;
};

TEST_F(ScreenNavigation, BackTwiceOnTheBareMainMenuOpensThenClosesTheExitDialogue) {
    Menu m(h);
    m.Start();
    ASSERT_EQ(ScreenManager::screenStack.size(), 1u);
    ASSERT_EQ(ScreenManager::exitDialougeFragment.size(), 1u);
    EXPECT_FALSE(m.Shown(m.dialogue));
    EXPECT_EQ(Handlers(), 1u);

    m.PressBack();
    EXPECT_EQ(m.mainMenu->backs, 1);
    EXPECT_TRUE(m.Shown(m.dialogue)) << "the first press opens the dialogue";
    EXPECT_TRUE(m.Shown(m.mainMenu)) << "over the main menu, which stays";
    EXPECT_EQ(Handlers(), 1u);

    m.PressBack();
    EXPECT_EQ(m.dialogue->backs, 1) << "the open dialogue holds the back key, not the page";
    EXPECT_EQ(m.mainMenu->backs, 1);
    EXPECT_FALSE(m.Shown(m.dialogue));
    EXPECT_TRUE(m.Shown(m.mainMenu));
    EXPECT_EQ(ScreenManager::screenStack.size(), 1u) << "the main menu is never popped";
    EXPECT_EQ(Handlers(), 1u);

    m.PressBack();
    EXPECT_EQ(m.mainMenu->backs, 2) << "the page has the key back once the dialogue closed";
    EXPECT_TRUE(m.Shown(m.dialogue));
    EXPECT_EQ(h.log().Count("Back Called"), 0) << "no page was closed";
    // Three presses log the lock once each, giving 3, and the stack count twice each, giving 6.
    // The count reads 1 every time because the dialogue is kept in a list of its own.
    EXPECT_EQ(h.log().Count("Back Lock :: False"), 3);
    EXPECT_EQ(h.log().Count("<color=red> Stat --> ScreenStack Count : 1</color>"), 6)
        << "the counts are logged before and after each back";
}

TEST_F(ScreenNavigation, MapThenSettingsThenBackTwiceReturnsToTheMainMenuWithOneHandlerEachStep) {
    Menu m(h);
    m.Start();
    m.manager->ActivateMapScreen();
    EXPECT_EQ(Handlers(), 1u);
    EXPECT_TRUE(m.Shown(m.map));
    EXPECT_FALSE(m.Shown(m.mainMenu)) << "a page hides the one below";
    m.manager->ActivateSettingScreen();
    EXPECT_EQ(Handlers(), 1u);
    EXPECT_TRUE(m.Shown(m.settings));
    EXPECT_FALSE(m.Shown(m.map));
    // The main menu, the map and the settings are stacked, and each back press below takes one
    // off: 3, 2, 1.
    ASSERT_EQ(ScreenManager::screenStack.size(), 3u);

    m.PressBack();
    EXPECT_EQ(m.settings->backs, 1);
    // The settings page has 1 and the total is 1, so neither the map nor the main menu heard this
    // press.
    EXPECT_EQ(m.backs(), 1) << "exactly one page heard the key";
    EXPECT_EQ(Handlers(), 1u);
    EXPECT_TRUE(m.Shown(m.map));
    EXPECT_FALSE(m.Shown(m.settings));

    m.PressBack();
    EXPECT_EQ(m.map->backs, 1);
    EXPECT_EQ(m.backs(), 2);
    EXPECT_EQ(Handlers(), 1u);
    EXPECT_TRUE(m.Shown(m.mainMenu));
    EXPECT_FALSE(m.Shown(m.map));
    EXPECT_FALSE(m.Shown(m.dialogue)) << "closing pages does not touch the exit dialogue";
    EXPECT_EQ(ScreenManager::screenStack.size(), 1u);
    // One line for each page closed. The press on the bare main menu comes after this check.
    EXPECT_EQ(h.log().Count("Back Called"), 2);

    m.PressBack();
    EXPECT_EQ(m.mainMenu->backs, 1) << "back on the main menu now reaches the main menu";
    EXPECT_TRUE(m.Shown(m.dialogue));
}

// Returning from the last level: the map opens over the main menu, and only that once.
TEST_F(ScreenNavigation, TheCompletedGameOpensTheMapOnceOverTheMainMenu) {
    // Must be set before the menu starts, because the manager looks at it then. Opening the map
    // turns it to Over, which is why the second menu below opens none.
    GameManager::Instance()->gameState = GameState::Completed;
    {
        Menu m(h);
        m.Start();
        EXPECT_EQ(h.log().Count("Activating MAP Screen"), 1);
        ASSERT_EQ(ScreenManager::screenStack.size(), 2u);
        EXPECT_EQ(ScreenManager::screenStack.back().get(), m.map);
        EXPECT_TRUE(m.Shown(m.map));
        EXPECT_FALSE(m.Shown(m.mainMenu));
        EXPECT_EQ(Handlers(), 1u);
        EXPECT_EQ(GameManager::Instance()->gameState, GameState::Over);
        m.PressBack();
        EXPECT_EQ(m.map->backs, 1);
        EXPECT_TRUE(m.Shown(m.mainMenu));
        ScreenManager::Flush();  // what the play button does before the next game
    }
    Menu again(h);
    again.Start();
    // The log was not cleared in between, so the 1 is still the line from the first menu.
    EXPECT_EQ(h.log().Count("Activating MAP Screen"), 1) << "the next start of the menu opens no map";
    EXPECT_EQ(ScreenManager::screenStack.size(), 1u);
    EXPECT_FALSE(again.Shown(again.map));
}

TEST_F(ScreenNavigation, AfterFlushTheBackKeyHasNoHandlerWhateverWasOpen) {
    struct Case {
        const char* name;
        bool mapOpen, dialogueOpen;
    };
    for (Case c : {Case{"main menu", false, false}, Case{"map on top", true, false}, Case{"dialogue open", false, true}}) {
        SCOPED_TRACE(c.name);
        Menu m(h);
        m.Start();
        if (c.mapOpen) m.manager->ActivateMapScreen();
        if (c.dialogueOpen) m.PressBack();
        // Read after the set-up, since opening the dialogue was itself a back press and has
        // already been counted.
        int before = m.backs();
        ScreenManager::Flush();
        EXPECT_EQ(Handlers(), 0u);
        EXPECT_TRUE(ScreenManager::screenStack.empty());
        EXPECT_TRUE(ScreenManager::exitDialougeFragment.empty());
        EXPECT_FALSE(m.Shown(m.dialogue)) << "the dialogue goes with its page";
        // Tries both ways in: the key as the manager polls it, and a direct call to its back
        // method.
        m.PressBack();
        m.manager->OnBackButtonPress();
        EXPECT_EQ(m.backs(), before) << "nothing hears the back key after Flush";
    }
}

TEST_F(ScreenNavigation, BackLockHoldsUntilTheNextPageOrFlush) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing and are
        // handed the menu.
        void (*release)(Menu&);
    };
    const Case cases[] = {
        {"AddScreen", [](Menu& m) { m.manager->ActivateMapScreen(); }},
        {"Flush", [](Menu& m) {
             // Flush releases the lock but also empties both stacks, so the page and its dialogue
             // are put back by hand to give the next press a receiver.
             ScreenManager::Flush();
             ScreenManager::AddScreen(m.mainMenu, true);
             ScreenManager::AddExitFragment(m.dialogue, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.log().Clear();
        Menu m(h);
        m.Start();
        ScreenManager::SetBackLock(true);
        m.PressBack();
        EXPECT_EQ(m.mainMenu->backs, 1) << "the page still hears the key";
        EXPECT_FALSE(m.Shown(m.dialogue)) << "but Back does nothing while locked";
        EXPECT_EQ(h.log().Count("Back Lock :: True"), 1);
        EXPECT_EQ(h.log().Count("<color=red> Stat --> ScreenStack Count : 1</color>"), 0) << "it stops before the counts";
        c.release(m);
        EXPECT_FALSE(ScreenManager::backLock);
        m.PressBack();
        // One press while locked and one after. In the AddScreen case the second goes to the map,
        // in the Flush case to the main menu again; the total is 2 either way.
        EXPECT_EQ(m.backs(), 2);
        EXPECT_EQ(h.log().Count("Back Lock :: False"), 1);
        EXPECT_EQ(Handlers(), 1u);
        // Empties the static stacks while the pages still exist, before this menu is destroyed and
        // the next case builds its own.
        ScreenManager::Flush();
    }
}

// A page that went with its scene while still stacked (the menu left some other way than the
// play button) never receives the key, and the next menu starts from a clean stack.
TEST_F(ScreenNavigation, PagesGoneWithTheirSceneLeaveNoHandlerAndNoStaleEntry) {
    {
        // Leaves the scope with two pages stacked and no Flush, so only the destruction of the
        // pages can remove the handler.
        Menu m(h);
        m.Start();
        m.manager->ActivateMapScreen();
        EXPECT_EQ(Handlers(), 1u);
    }
    EXPECT_EQ(Handlers(), 0u) << "a destroyed page drops its handler";
    Menu again(h);
    again.Start();
    // Leftover entries would show here as a size above 1.
    EXPECT_EQ(ScreenManager::screenStack.size(), 1u);
    EXPECT_EQ(ScreenManager::exitDialougeFragment.size(), 1u);
    again.PressBack();
    EXPECT_EQ(again.mainMenu->backs, 1);
    EXPECT_TRUE(again.Shown(again.dialogue));
}

TEST_F(ScreenNavigation, EmptyStacksLeaveBackAndTheDialogueToggleAlone) {
    // No menu is built, and SetUp has flushed, so all three calls meet empty stacks and must
    // return without touching a page.
    ScreenManager::Back();
    ScreenManager::BackExitFragment();
    ScreenManager::BackScreen();
    EXPECT_TRUE(ScreenManager::screenStack.empty());
    EXPECT_EQ(Handlers(), 0u);
    EXPECT_EQ(h.log().Count("Back Called"), 0);
}

}  // namespace
