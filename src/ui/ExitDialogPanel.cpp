/*
 * Fills the dialogue's labels from the English texts on each enable and answers its two buttons.
 * Yes ends the application; no goes through the base class's back handling.
 */
#include "ui/ExitDialogPanel.h"

#include "platform/Application.h"
#include "platform/ui/Text.h"
#include "services/SoundManager.h"

namespace Tovarn {

void ExitDialogPanel::Visit(eng::FieldVisitor& v) {
    UIFragment::Visit(v);
    v("titleLabel", titleLabel);
    v("questionLabel", questionLabel);
    v("yesLabel", yesLabel);
    v("noLabel", noLabel);
}

void ExitDialogPanel::OnEnable() {
    const Texts& t = kEnglish;
    // Each label is optional, and a missing one is skipped.
    if (titleLabel) titleLabel->SetText(std::string(t.title));
    if (questionLabel) questionLabel->SetText(std::string(t.question));
    if (yesLabel) yesLabel->SetText(std::string(t.yes));
    if (noLabel) noLabel->SetText(std::string(t.no));
}

void ExitDialogPanel::OnYesButton() {
    // With no active sound manager the click is silent, and the answer still takes effect.
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnButtonClick();
    eng::Application::Quit(0);
}

// The dialogue closes the way the back key closes it, so the page gets the key back.
void ExitDialogPanel::OnNoButton() {
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnButtonClick();
    UIFragment::OnBackPress();
}

}  // namespace Tovarn
