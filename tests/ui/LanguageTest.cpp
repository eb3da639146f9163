#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/text/ArabicShaper.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/DataManager.h"
#include "support/MenuScene.h"
#include "support/Subscription.h"
#include "ui/AutoCoorrectGameObj.h"
#include "ui/AutoImageCorrect.h"
#include "ui/AutoWordCorrect.h"
#include "ui/HUDPanelController.h"
#include "ui/InstructionController.h"
#include "ui/LanguageManager.h"
#include "ui/SettingsPanel.h"

using Tovarn::LanguageManager;
using Tovarn::Words;

namespace {

std::u32string Codes(const std::string& s) { return eng::Utf8::Decode(s); }

struct Language_ : testing_support::MenuScene {
    LanguageManager* lm() { return LanguageManager::Instance(); }

    /// Every widget of the loaded scene shows `lang`: words, font and size; sprites; objects.
    void ExpectEverything(Language lang) {
        bool ar = lang == Language::Arabic;
        auto words = h.world().FindObjectsOfType<Tovarn::AutoWordCorrect>(true);
        ASSERT_FALSE(words.empty());
        int checked = 0;
        for (auto* w : words) {
            if (!w->gameObject()->activeInHierarchy()) continue;  // corrected when next shown
            ++checked;
            auto* t = w->GetComponent<eng::Text>();
            const std::string& entry = (ar ? Words::arbDict() : Words::engDict()).at(w->word);
            std::string expected = ar ? eng::ArabicShaper::Shape(entry, false, false) : entry;
            EXPECT_EQ(t->text, w->extra + (w->newLineExtra ? "\n" : "") + expected) << w->gameObject()->name();
            EXPECT_EQ(t->font.path(), ar ? w->arabic.path() : w->english.path()) << w->gameObject()->name();
            EXPECT_EQ(t->fontSize, int(ar ? w->arabicSize : w->englishSize)) << w->gameObject()->name();
        }
        EXPECT_GT(checked, 0);
        for (auto* g : h.world().FindObjectsOfType<Tovarn::AutoCoorrectGameObj>(true)) {
            if (!g->isActiveAndEnabled() || g->forceHide) continue;
            EXPECT_EQ(g->arabicGameObj->activeSelf(), ar) << g->arabicGameObj->name();
            EXPECT_EQ(g->englishGameObj->activeSelf(), !ar) << g->englishGameObj->name();
        }
        for (auto* i : h.world().FindObjectsOfType<Tovarn::AutoImageCorrect>(true)) {
            if (!i->isActiveAndEnabled()) continue;
            EXPECT_EQ(i->myRenderer->sprite.path(), ar ? i->arabicSprite.path() : i->englishSprite.path());
        }
    }
};

// A few words of the table, shaped for a left-to-right renderer: joined forms, right to left,
// digits as written.
TEST_F(Language_, ArabicWordsComeJoinedInDisplayOrderWithTheirDigits) {
    lm()->SetLanguage(Language::Arabic, "test");
    // "تلميح": teh initial, lam and meem and yeh medial, hah final; drawn last letter first.
    EXPECT_EQ(Codes(lm()->GetText(Words::words::HINTS)), (std::u32string{0xFEA2, 0xFEF4, 0xFEE4, 0xFEE0, 0xFE97}));
    // "الأعدادات": lam with hamza-alef is one ligature, and nothing joins across alef and dal.
    std::u32string settings = Codes(lm()->GetText(Words::words::Settings));
    EXPECT_EQ(settings, (std::u32string{0xFE95, 0xFE8D, 0xFEA9, 0xFE8D, 0xFEAA, 0xFECB, 0xFEF7, 0xFE8D}));
    // The leading Eastern digit of a hint stays as it is, now at the right end.
    std::u32string hint1 = Codes(lm()->GetText(Words::words::Hint1));
    EXPECT_EQ(hint1.back(), U'\u0661');
    EXPECT_EQ(hint1.find(U'1'), std::u32string::npos);
    // The level count inside the instruction keeps its digits' own order: ٣ then ٦.
    std::u32string ins = Codes(lm()->GetText(Words::words::INS1));
    EXPECT_NE(ins.find(U"\u0663\u0666"), std::u32string::npos);
    // Numbers written into Arabic labels get Eastern digits.
    EXPECT_EQ(Codes(HUDPanelController::ArabicNumber(150)), U"\u0661\u0665\u0660");
    lm()->SetLanguage(Language::English, "test");
    EXPECT_EQ(lm()->GetText(Words::words::HINTS), "HINTS");
    EXPECT_EQ(lm()->GetText(Words::words{99}), "") << "a key without an entry gives nothing";
}

// The settings page's Arabic choice switches every label of the menu at once, the choice is
// stored, raised again when repeated, and comes back after a restart and in the play scene.
TEST_F(Language_, SwitchingSetsEveryLabelOfBothScenesAndLastsAcrossARestart) {
    int raised = 0;
    std::optional<testing_support::Subscription<Language>> heard;
    heard.emplace(LanguageManager::OnLanguageChange, [&](Language) { ++raised; });
    ExpectEverything(Language::English);
    Tap("MainMenu/SettingButton");
    Tap("Settings/Board/Arabic");
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Tovarn::DataManager::GetLanguage(), Language::Arabic);
    EXPECT_TRUE(Shown("Settings/Board/Arabic/Mark"));
    EXPECT_FALSE(Shown("Settings/Board/English/Mark"));
    ExpectEverything(Language::Arabic);
    EXPECT_EQ(Element("Menu", "Settings/Board/Heading/Label")->GetComponent<eng::Text>()->text,
              eng::ArabicShaper::Shape("الأعدادات", false, false));
    Tap("Settings/Board/Arabic");
    EXPECT_EQ(raised, 2) << "choosing the current language announces it again";
    PressBack();
    for (const char* door : {"MainMenu/MapButton", "MainMenu/CharacterButton", "MainMenu/CheckPointButton"}) {
        SCOPED_TRACE(door);
        Tap(door);
        ExpectEverything(Language::Arabic);  // pages shown later catch up on their enable
        PressBack();
    }
    heard.reset();

    h.ReopenStore();
    Reload();
    lm()->OnEnable();  // a manager that starts again reads the stored choice
    ExpectEverything(Language::Arabic);
    ASSERT_TRUE(h.Load("game")) << h.world().fatalMessage();
    h.Step(3);
    // The hints' words are what the play scene shows through the widget; put them up.
    auto* hints = h.world().FindObjectOfType<Tovarn::InstructionController>();
    ASSERT_TRUE(hints);
    for (auto& hint : hints->inss) hint->SetActive(true);
    ExpectEverything(Language::Arabic);
    EXPECT_TRUE(Shown("TopLeft/JewelCountAR", "HUD"));
    EXPECT_FALSE(Shown("TopLeft/JewelCount", "HUD"));
    lm()->EnglishToggleChange();
    ExpectEverything(Language::English);
    EXPECT_FALSE(Shown("TopLeft/JewelCountAR", "HUD"));
}

// A widget woken in a scene without a manager: asking for the language makes one, which
// reads the stored choice and announces it.
TEST(LanguageCurrent, WithoutAManagerOneIsMadeThatReadsTheStoredChoice) {
    testing_support::Harness h;
    Tovarn::DataManager::SetLanguage(Language::Arabic);
    ASSERT_TRUE(h.world().FindObjectsOfType<LanguageManager>(true).empty());
    std::vector<Language> heard;
    testing_support::Subscription<Language> sub(LanguageManager::OnLanguageChange,
                                                [&](Language l) { heard.push_back(l); });
    EXPECT_EQ(LanguageManager::Current(), Language::Arabic);
    EXPECT_EQ(h.world().FindObjectsOfType<LanguageManager>(true).size(), 1u);
    EXPECT_EQ(heard, std::vector<Language>{Language::Arabic});
    Tovarn::DataManager::SetLanguage(Language::English);
    EXPECT_EQ(LanguageManager::Current(), Language::Arabic) << "the manager now holds the language";
    EXPECT_EQ(h.world().FindObjectsOfType<LanguageManager>(true).size(), 1u) << "and no second one is made";
}

TEST_F(Language_, ForceHideKeepsAPackLabelHiddenUntilItIsReleased) {
    auto* go = h.world().CreateGameObject("Pair");
    auto* en = h.world().CreateGameObject("EN");
    auto* ar = h.world().CreateGameObject("AR");
    en->transform()->SetParent(go->transform(), false);
    ar->transform()->SetParent(go->transform(), false);
    go->SetActive(false);
    auto* w = go->AddComponent<Tovarn::AutoCoorrectGameObj>();
    w->englishGameObj = en;
    w->arabicGameObj = ar;
    w->ForceHide(false);
    go->SetActive(true);
    EXPECT_FALSE(en->activeSelf());
    EXPECT_FALSE(ar->activeSelf());
    lm()->SetLanguage(Language::Arabic, "test");
    EXPECT_FALSE(ar->activeSelf()) << "a force-hidden widget did not subscribe";
    w->ForceHide(true);
    EXPECT_FALSE(ar->activeSelf()) << "released, it still waits for its next enable";
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(ar->activeSelf());
    EXPECT_FALSE(en->activeSelf());
    lm()->SetLanguage(Language::English, "test");
    EXPECT_TRUE(en->activeSelf());
}

}  // namespace
