/*
 * Buys characters and checkpoint packs through the shipped menu and checks that the places holding
 * the outcome agree: GameManager in memory, the store behind DataManager and the labels and
 * buttons on the page. A purchase test sets the balance, opens a page from the main menu, taps a
 * buy button and compares the results. The last two tests make the purchase in a forked child that
 * ends abruptly, after which the parent reads the store file to see whether price and goods were
 * saved together.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>

#include "core/GameManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/DataManager.h"
#include "support/MenuScene.h"
#include "support/SaveFiles.h"
#include "support/Subscription.h"
#include "ui/CharacterSelectionPanel.h"
#include "ui/CheckpointPurchasePanel.h"
#include "ui/LanguageManager.h"

using Tovarn::DataManager;

namespace {

struct Shop : testing_support::MenuScene {
    // Sets the balance both in memory and in the store; with only one set, the two would disagree
    // before anything was bought.
    void SetJewels(int n) {
        GameManager::Instance()->jewelCount = n;
        DataManager::StoreJewel(n);
    }
    // Reads the copy in memory. Tests compare it with DataManager::RetrieveJewel() to see that the
    // store kept up.
    int Jewels() const { return GameManager::Instance()->jewelCount; }
    std::string Label(const std::string& path) {
        eng::GameObject* go = Element("Menu", path);
        auto* t = go ? go->GetComponent<eng::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    /// The stored rows as they are in the file on disk.
    std::string OnDisk() { return testing_support::DumpRows(h.storePath()); }
};

TEST_F(Shop, BuyingACharacterSpendsOnlyWhatIsCoveredAndSaysSoWhenNot) {
    struct Case {
        const char* name;
        int id;
        int jewels;
        bool ownedBefore;
        int jewelsAfter;
        bool ownedAfter;
        bool notice;
    };
    // Character 1 costs 20 and character 7 150 in the shipped scene.
    const Case cases[] = {
        {"exactly the price", 1, 20, false, 0, true, false},
        {"one jewel short", 1, 19, false, 19, false, true},
        {"plenty", 7, 400, false, 250, true, false},
        {"already owned", 1, 50, true, 50, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reload();
        // Clears the purchases of earlier cases from the store, then reloads the characters so
        // that memory matches. Character 0 is left out because it is owned without a purchase.
        for (int id = 1; id < 8; ++id) h.world().store().DeleteKey("CharacterPurchased" + std::to_string(id));
        GameManager::Instance()->LoadCharacters();
        if (c.ownedBefore) DataManager::StoreCharacterPurchase(c.id);
        SetJewels(c.jewels);
        // Cleared after the set-up, so a line about insufficient funds can only come from this
        // case.
        h.log().Clear();
        Tap("MainMenu/CharacterButton");
        std::string entry = "Characters/Board/Grid/Character" + std::to_string(c.id);
        EXPECT_EQ(Shown(entry + "/BuyButton"), !c.ownedBefore);
        EXPECT_EQ(Shown(entry + "/Owned"), c.ownedBefore);
        // An owned card shows no buy button to tap, so the handler is called directly. It must
        // leave the 50 jewels alone.
        if (c.ownedBefore) h.world().FindObjectOfType<Tovarn::CharacterSelectionPanel>()->OnPurchaseButtonClick(c.id);
        else Tap(entry + "/BuyButton");
        EXPECT_EQ(Jewels(), c.jewelsAfter);
        EXPECT_EQ(DataManager::RetrieveJewel(), c.jewelsAfter);
        EXPECT_EQ(Label("Characters/Board/Jewels/Count/EN"), std::to_string(c.jewelsAfter));
        EXPECT_EQ(DataManager::RetrieveCharacterPurchase(c.id), c.ownedAfter);
        EXPECT_EQ(Shown(entry + "/Owned"), c.ownedAfter);
        EXPECT_EQ(Shown(entry + "/BuyButton"), !c.ownedAfter);
        EXPECT_EQ(Shown("Characters/Board/Notice"), c.notice);
        EXPECT_EQ(h.log().Contains("Insufficient Fund"), c.notice);
        const auto& owned = GameManager::Instance()->currentCharacters;
        // Asks for exactly one entry, so a character added twice fails as well as one that is
        // missing.
        EXPECT_EQ(std::count(owned.begin(), owned.end(), c.id) == 1, c.ownedAfter) << "the crew on deck follows";
        PressBack();
    }
}

// The page sets the cards before they have woken on its first showing; owned ones must not
// keep the locked background until the page is opened again.
TEST_F(Shop, OwnedCardsShowTheOwnedBackgroundFromTheFirstOpening) {
    for (int id = 1; id < 8; ++id) h.world().store().DeleteKey("CharacterPurchased" + std::to_string(id));
    // Stored before LoadCharacters, so that character 5 is already owned when the page first
    // opens.
    DataManager::StoreCharacterPurchase(5);
    GameManager::Instance()->LoadCharacters();
    auto background = [&](int id) {
        eng::GameObject* go = Element("Menu", "Characters/Board/Grid/Character" + std::to_string(id));
        auto* image = go ? go->GetComponent<eng::Image>() : nullptr;
        return image ? image->sprite.path() : std::string("<none>");
    };
    // Both openings are checked because the first sets the cards before they wake, while the
    // second finds them awake.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        Tap("MainMenu/CharacterButton");
        ASSERT_TRUE(Shown("Characters"));
        for (int id = 0; id < 8; ++id) {
            bool owned = id == 0 || id == 5;
            EXPECT_EQ(background(id), owned ? "sprites/hud/card_unlocked.svg" : "sprites/hud/card_locked.svg")
                << "character " << id;
        }
        PressBack();
    }
}

// Reopening the page does not bind its buy buttons again: one tap, one purchase.
TEST_F(Shop, OneTapBuysOnceHoweverOftenThePageWasOpened) {
    SetJewels(100);
    for (int i = 0; i < 3; ++i) {
        Tap("MainMenu/CharacterButton");
        PressBack();
    }
    Tap("MainMenu/CharacterButton");
    Tap("Characters/Board/Grid/Character2/BuyButton");
    // Character 2 costs 30, so one purchase leaves 70. A second charge from a handler bound twice
    // would leave 40.
    EXPECT_EQ(Jewels(), 70);
}

TEST_F(Shop, APackIsBoughtOnceAddsItsFlagsAndStaysLocked) {
    // The first pack costs 15, so 15 jewels remain after it, enough to pay for it again. The
    // refusals further down therefore come from the lock and not from a lack of jewels.
    SetJewels(30);
    GameManager::Instance()->checkpointCount = 3;
    DataManager::StoreCheckPointCount(3);
    Tap("MainMenu/CheckPointButton");
    auto* page = h.world().FindObjectOfType<CheckpointPurchasePanel>();
    ASSERT_TRUE(page);
    auto* buy = page->products[0]->purchaseButton.get();
    Tap("Checkpoints/Board/Packs/Pack0/BuyButton");
    EXPECT_EQ(Jewels(), 15);
    EXPECT_EQ(GameManager::Instance()->checkpointCount, 4);
    EXPECT_EQ(Label("Checkpoints/Board/Flags/Count/EN"), "4");
    EXPECT_EQ(Label("Checkpoints/Board/Jewels/Count/EN"), "15");
    // The Arabic label writes the same 15 in Arabic-Indic digits.
    EXPECT_EQ(Label("Checkpoints/Board/Jewels/Count/AR"), "١٥");
    EXPECT_FALSE(buy->interactable()) << "locked";
    EXPECT_FALSE(Shown("Checkpoints/Board/Packs/Pack0/BuyButton/Jewel")) << "the price contents go";
    EXPECT_FALSE(Shown("Checkpoints/Board/Packs/Pack0/Amount/EN"));
    EXPECT_FALSE(Shown("Checkpoints/Board/Packs/Pack0/Amount/AR"));

    Tap("Checkpoints/Board/Packs/Pack0/BuyButton");
    page->OnPurchaseButtonClick(0);  // even a stray call does not sell it twice
    EXPECT_EQ(Jewels(), 15);
    EXPECT_EQ(GameManager::Instance()->checkpointCount, 4);

    Tap("Checkpoints/Board/Packs/Pack2/BuyButton");  // 35 jewels: not covered
    EXPECT_EQ(Jewels(), 15);
    EXPECT_EQ(GameManager::Instance()->checkpointCount, 4);
    EXPECT_FALSE(DataManager::RetrieveCheckpointPurchase(2));
    EXPECT_TRUE(Shown("Checkpoints/Board/Notice"));

    PressBack();
    Reload();
    Tap("MainMenu/CheckPointButton");
    // Reload builds a new scene, so the earlier page and button pointers must not be used past
    // that point. Pack 1 was not bought and stays open, which shows that the lock belongs to each
    // pack.
    page = h.world().FindObjectOfType<CheckpointPurchasePanel>();
    EXPECT_FALSE(page->products[0]->purchaseButton->interactable()) << "still locked in a new menu";
    EXPECT_TRUE(page->products[1]->purchaseButton->interactable());
}

// A price not covered: the notice shows how many jewels are missing in the page's language,
// and never covers a buy button, whichever row it is on.
TEST_F(Shop, TheNoticeSaysHowManyJewelsAreMissingAndLeavesEveryBuyButtonFree) {
    struct Case {
        const char* name;
        const char* door;
        const char* page;
        const char* buy;
        int jewels;
        Language lang;
        const char* shown;  // the shortfall label that shows, and its text
        const char* text;
    };
    // Character 7 costs 150 and the third pack 35.
    const Case cases[] = {
        {"character, English", "MainMenu/CharacterButton", "Characters", "Grid/Character7/BuyButton", 100,
         Language::English, "EN", "50"},
        {"character, Arabic", "MainMenu/CharacterButton", "Characters", "Grid/Character7/BuyButton", 149,
         Language::Arabic, "AR", "١"},
        {"pack, English", "MainMenu/CheckPointButton", "Checkpoints", "Packs/Pack2/BuyButton", 10, Language::English,
         "EN", "25"},
        {"pack, Arabic", "MainMenu/CheckPointButton", "Checkpoints", "Packs/Pack2/BuyButton", 13, Language::Arabic,
         "AR", "٢٢"},
    };
    auto box = [&](eng::GameObject* go) {
        auto c = static_cast<eng::RectTransform*>(go->transform())->worldCorners();
        // Corners 0 and 2 lie diagonally opposite, so the array holds left, bottom, right, top.
        return std::array<float, 4>{c[0].x, c[0].y, c[2].x, c[2].y};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reload();
        for (int id = 1; id < 8; ++id) h.world().store().DeleteKey("CharacterPurchased" + std::to_string(id));
        GameManager::Instance()->LoadCharacters();
        Tovarn::LanguageManager::Instance()->SetLanguage(c.lang, "test");
        SetJewels(c.jewels);
        Tap(c.door);
        std::string board = std::string(c.page) + "/Board/";
        Tap(board + c.buy);
        EXPECT_EQ(Jewels(), c.jewels);
        ASSERT_TRUE(Shown(board + "Notice"));
        EXPECT_TRUE(Shown(board + "Notice/Shortfall/" + c.shown));
        EXPECT_FALSE(Shown(board + "Notice/Shortfall/" + (c.lang == Language::Arabic ? "EN" : "AR")));
        EXPECT_EQ(Label(board + "Notice/Shortfall/" + c.shown), c.text);
        auto n = box(Element("Menu", board + "Notice"));
        int buttons = 0;
        for (auto* b : h.world().FindObjectsOfType<eng::Button>()) {
            // Leaves out buttons on closed pages and those hidden on owned cards, which the notice
            // cannot cover.
            if (!b->gameObject()->activeInHierarchy() || b->gameObject()->name() != "BuyButton") continue;
            ++buttons;
            auto r = box(b->gameObject());
            // Two boxes are apart when one ends before the other begins on either axis. Touching
            // edges pass: a button whose top is at 140 and a notice whose bottom is at 140 do not
            // overlap.
            bool apart = r[2] <= n[0] || n[2] <= r[0] || r[3] <= n[1] || n[3] <= r[1];
            EXPECT_TRUE(apart) << b->gameObject()->path();
        }
        // Without this the loop could pass by finding no buttons at all.
        EXPECT_GE(buttons, 3);
        PressBack();
        // The language is put back so that it does not carry over into the next case.
        Tovarn::LanguageManager::Instance()->SetLanguage(Language::English, "test");
    }
}

// The game is killed the moment the purchase is made: the file on disk has the price paid and
// the goods, both or neither.
TEST_F(Shop, APurchaseSurvivesAKillRightAfterIt) {
    struct Case {
        const char* name;
        const char* tap;
        const char* page;
        const char* goodsRow;
    };
    const Case cases[] = {{"character", "Characters/Board/Grid/Character3/BuyButton", "MainMenu/CharacterButton",
                           "CharacterPurchased3|integer|1"},
                          {"pack", "Checkpoints/Board/Packs/Pack1/BuyButton", "MainMenu/CheckPointButton",
                           "CheckpointPurchased1|integer|1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reload();
        SetJewels(100);
        Tap(c.page);
        // The child gets its own copy of the game's memory but shares the file on disk. The
        // purchase therefore changes the file, while the parent's GameManager still holds 100
        // jewels.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Tap(c.tap);
            // _exit runs no destructors or exit handlers, so only what the purchase itself wrote
            // can be in the file. The status is 1 if no jewels were spent, which the parent
            // reports as a failure.
            _exit(Jewels() == 100 ? 1 : 0);  // no flush, no clean-up: a kill
        }
        int status = 0;
        // The file is read only after the child has ended. A child that crashed fails the
        // WIFEXITED check below.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the purchase happened in the killed run";
        std::string rows = OnDisk();
        EXPECT_NE(rows.find(c.goodsRow), std::string::npos) << rows;
        // The newline ends the number, so the pattern matches 100 exactly and not 1000.
        EXPECT_EQ(rows.find("JewelCount|integer|100\n"), std::string::npos) << rows;
        // The parent's store and memory date from before the child's purchase. Both are read again
        // from the file, as a restarted game would do.
        h.ReopenStore();
        GameManager::Instance()->LoadData();
        EXPECT_LT(Jewels(), 100);
        EXPECT_EQ(DataManager::RetrieveJewel(), Jewels());
        PressBack();
    }
}

// Killed halfway, between paying and receiving (the change event in between is the moment): the
// file has neither, so no jewels are lost for nothing.
TEST_F(Shop, APurchaseKilledHalfwayLeavesTheSaveAsItWas) {
    struct Case {
        const char* name;
        const char* page;
        const char* tap;
        // The event raised between payment and delivery: unlocking for a character, the checkpoint
        // change for a pack.
        eng::Event<>* midway;
        const char* goodsKey;
    };
    const Case cases[] = {{"character", "MainMenu/CharacterButton", "Characters/Board/Grid/Character3/BuyButton",
                           &DataManager::CharacterUnlockEvent, "CharacterPurchased3|"},
                          {"pack", "MainMenu/CheckPointButton", "Checkpoints/Board/Packs/Pack1/BuyButton",
                           &DataManager::CheckpointChangeEvent, "CheckpointPurchased1|"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reload();
        SetJewels(100);
        Tap(c.page);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The listener ends the child from inside the event, while the purchase is still on
            // the call stack. Status 0 means the midpoint was reached; returning from the tap
            // gives 1. It is subscribed after the fork, so the parent does not have it.
            testing_support::Subscription<> kill(*c.midway, [] { _exit(0); });
            Tap(c.tap);
            _exit(1);  // the purchase never reached its middle
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::string rows = OnDisk();
        // The 100 written by SetJewels before the fork must still be there, although the child had
        // already begun to pay.
        EXPECT_NE(rows.find("JewelCount|integer|100\n"), std::string::npos) << rows;
        // The key ends at the bar, so a row for these goods fails the check whatever value it
        // holds.
        EXPECT_EQ(rows.find(c.goodsKey), std::string::npos) << rows;
    }
}

}  // namespace
