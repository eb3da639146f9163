#include "ui/GameOverPanelController.h"

#include "platform/SceneManager.h"
#include "ui/MenuScene.h"

void GameOverPanelController::OnRestertButtonClick() { eng::SceneManager::LoadAsync("game"); }

void GameOverPanelController::OnExitButtonClick() { menu_scene::LoadMainMenu(); }
