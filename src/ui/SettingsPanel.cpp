/*
 * Keeps two volume sliders, the language marks and a reset dialogue in step with the stored
 * settings. OnEnable fills the page from the active sound manager, or from the stored levels when
 * there is none. After that each slider move is stored first and then applied to the mixer. The
 * back key closes an open dialogue before it leaves the page.
 */
#include "ui/SettingsPanel.h"

#include "core/Extensions.h"
#include "platform/RequireRefs.h"
#include "platform/text/ArabicShaper.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/ButtonClickCue.h"
#include "services/DataManager.h"
#include "services/SoundManager.h"
#include "ui/LanguageManager.h"
#include "ui/ScreenManager.h"

namespace Tovarn {

void SettingsPanel::Visit(eng::FieldVisitor& v) {
    UIScreen::Visit(v);
    v("soundSlider", soundSlider);
    v("musicSlider", musicSlider);
    v("englishToggle", englishToggle);
    v("arabicToggle", arabicToggle);
    v("resetDialogue", resetDialogue);
    v("arabicNameLabel", arabicNameLabel);
}

void SettingsPanel::Validate() {
    eng::RequireRefs(*this, {"soundSlider", "musicSlider", "englishToggle", "arabicToggle", "resetDialogue"});
}

void SettingsPanel::Awake() {
    if (arabicNameLabel) arabicNameLabel->SetText(eng::ArabicShaper::Shape(kArabicName, false, false));
}

void SettingsPanel::OnEnable() {
    // The dialogue may have been left open when the page was last hidden, so it is closed on each
    // opening.
    Extensions::ToggleGameObject(resetDialogue, false);
    // Setting a slider can call the same handlers as a drag does. While this flag is up both
    // return at once, so it may drop only after the second slider is set.
    refreshing_ = true;
    // The manager's levels are the ones heard; without one the stored levels stand in.
    SoundManager* sound = SoundManager::Active();
    soundSlider->SetValue(float(sound ? sound->isSFX : DataManager::GetSFXMode()));
    musicSlider->SetValue(float(sound ? sound->isMusic : DataManager::GetMusicMode()));
    refreshing_ = false;
    ShowMarks(LanguageManager::Instance()->selectedLanguage == Language::Arabic);
}

void SettingsPanel::SoundToggleClick(float status) {
    if (refreshing_) return;
    // The manager takes the level SetSFXMode returns, not the raw slider position. Without a
    // manager the level is just stored, and OnEnable reads it back from there.
    int sfx = DataManager::SetSFXMode(SoundManager::LevelFor(status));
    if (SoundManager* sound = SoundManager::Active()) {
        sound->isSFX = sfx;
        sound->SetMixerVolumes();
    }
}

void SettingsPanel::MusicToggleClick(float status) {
    if (refreshing_) return;
    int music = DataManager::SetMusicMode(SoundManager::LevelFor(status));
    if (SoundManager* sound = SoundManager::Active()) {
        sound->isMusic = music;
        sound->SetMixerVolumes();
    }
}

void SettingsPanel::OnEnglishToggleClick() {
    ButtonClickCue::Play();
    ShowMarks(false);
    LanguageManager::Instance()->EnglishToggleChange();
}

void SettingsPanel::OnArabicToggleClick() {
    ButtonClickCue::Play();
    ShowMarks(true);
    LanguageManager::Instance()->ArabicToggleChange();
}

void SettingsPanel::OnResetGameButtonClick() { Extensions::ToggleGameObject(resetDialogue, true); }

void SettingsPanel::OnPopYesButtonClick() {
    ButtonClickCue::Play();
    // Progress is reset on this path alone; the No button and the back key merely hide the
    // dialogue.
    DataManager::ResetData();
    Extensions::ToggleGameObject(resetDialogue, false);
}

void SettingsPanel::OnPopNoButtonClick() { Extensions::ToggleGameObject(resetDialogue, false); }

void SettingsPanel::OnBackPress() {
    if (resetDialogue && resetDialogue->activeSelf()) {
        Extensions::ToggleGameObject(resetDialogue, false);
        return;
    }
    UIScreen::OnBackPress();
}

// One flag drives both marks in opposite directions, so a language change can't leave the two lit
// together.
void SettingsPanel::ShowMarks(bool arabic) {
    if (arabicToggle) Extensions::ToggleGameObject(arabicToggle->gameObject(), arabic);
    if (englishToggle) Extensions::ToggleGameObject(englishToggle->gameObject(), !arabic);
}

}  // namespace Tovarn
