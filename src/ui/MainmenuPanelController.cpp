#include "ui/MainmenuPanelController.h"

#include "platform/Application.h"
#include "services/ButtonClickCue.h"
#include "ui/ScreenManager.h"
#include "ui/UIManager.h"

using Tovarn::ButtonClickCue;
using Tovarn::UIManager;

void MainmenuPanelController::Visit(eng::FieldVisitor& v) {
    UIScreen::Visit(v);
    v("socialPageAddress", socialPageAddress);
}

void MainmenuPanelController::OnPlayButtonClick() {
    ButtonClickCue::Play();
    UINavigationSystem::ScreenManager::Flush();
    UIManager::Instance()->StartGamePlay();
}

void MainmenuPanelController::OnMapButtonClick() {
    ButtonClickCue::Play();
    UIManager::Instance()->ActivateMapScreen();
}

void MainmenuPanelController::OnSettingButtonClick() {
    ButtonClickCue::Play();
    UIManager::Instance()->ActivateSettingScreen();
}

void MainmenuPanelController::OnCharacterButtonClick() {
    ButtonClickCue::Play();
    UIManager::Instance()->ActivateCharacterSelectionScreen();
}

void MainmenuPanelController::OnCheckPointButtonClick() {
    ButtonClickCue::Play();
    UIManager::Instance()->ActivateCheckPointScreen();
}

void MainmenuPanelController::OnInstaButtonClick() { eng::Application::OpenURL(socialPageAddress); }
