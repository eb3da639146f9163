/*
 * Chooses which of two parallel sets of map objects is visible, from the selected language and the
 * completion flag of the last level. Both are read in OnEnable alone, so this code picks up a
 * later change only when the page is enabled again.
 */
#include "ui/MapControlPanel.h"

#include "core/Extensions.h"
#include "platform/RequireRefs.h"
#include "services/DataManager.h"
#include "ui/LanguageManager.h"

using Tovarn::Extensions;

void MapControlPanel::Visit(eng::FieldVisitor& v) {
    UIScreen::Visit(v);
    v("arablicDarkPanel", arablicDarkPanel);
    v("englishDarkPanel", englishDarkPanel);
    v("arabicIcon", arabicIcon);
    v("arabicBlack", arabicBlack);
    v("englishIcon", englishIcon);
    v("englishBlack", englishBlack);
    v("arabicPanel", arabicPanel);
    v("englishPanel", englishPanel);
}

void MapControlPanel::Validate() {
    eng::RequireRefs(*this, {"arablicDarkPanel", "englishDarkPanel", "arabicIcon", "arabicBlack", "englishIcon",
                             "englishBlack", "arabicPanel", "englishPanel"});
}

void MapControlPanel::OnEnable() {
    // Every language other than Arabic counts as English, so exactly one of the two sets is
    // switched on.
    bool english = Tovarn::LanguageManager::Instance()->selectedLanguage != Language::Arabic;
    for (eng::GameObject* go : {englishPanel.get(), englishIcon.get(), englishBlack.get()})
        Extensions::ToggleGameObject(go, english);
    for (eng::GameObject* go : {arabicPanel.get(), arabicBlack.get(), arabicIcon.get()})
        Extensions::ToggleGameObject(go, !english);
    // At most one cover is on. In English with the last level open, englishDarkPanel shows and
    // arablicDarkPanel is off; once the level is complete, both are off.
    bool covered = !Tovarn::DataManager::RetrieveLevelCompleteFlag(Tovarn::DataManager::kLevelCount);
    Extensions::ToggleGameObject(englishDarkPanel, english && covered);
    Extensions::ToggleGameObject(arablicDarkPanel, !english && covered);
}
