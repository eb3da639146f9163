/*
 * Fills whichever labels are bound each time the page is enabled, and turns a click on play into
 * the start of a game.
 */
#include "ui/MainmenuPanelController.h"

#include "platform/ui/Text.h"
#include "ui/ScreenManager.h"
#include "ui/UIManager.h"
#include "services/SoundManager.h"

void MainmenuPanelController::Visit(eng::FieldVisitor& v) {
    UIScreen::Visit(v);
    v("titleLabel", titleLabel);
    v("taglineLabel", taglineLabel);
    v("playLabel", playLabel);
}

void MainmenuPanelController::OnEnable() {
    const Texts& t = kEnglish;
    if (titleLabel) titleLabel->SetText(std::string(t.title));
    if (taglineLabel) taglineLabel->SetText(std::string(t.tagline));
    if (playLabel) playLabel->SetText(std::string(t.play));
}

void MainmenuPanelController::OnPlayButtonClick() {
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnButtonClick();
    // Flush must come before StartGamePlay, so that no menu page still answers the back key once
    // play is under way.
    UINavigationSystem::ScreenManager::Flush();
    Tovarn::UIManager::Instance()->StartGamePlay();
}
