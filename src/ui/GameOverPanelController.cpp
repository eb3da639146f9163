/*
 * Plays the click cue when a sound manager is active, then loads the play scene for a restart or
 * the main menu for an exit.
 */
#include "ui/GameOverPanelController.h"

#include "platform/SceneManager.h"
#include "ui/MenuScene.h"
#include "services/SoundManager.h"

void GameOverPanelController::OnRestertButtonClick() {
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnButtonClick();
    eng::SceneManager::LoadAsync("game");
}

void GameOverPanelController::OnExitButtonClick() {
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnButtonClick();
    menu_scene::LoadMainMenu();
}
