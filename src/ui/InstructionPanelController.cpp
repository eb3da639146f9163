/*
 * Each enabling starts the wait afresh, and since it counts unscaled time, a time scale of zero
 * cannot hold up the load.
 */
#include "ui/InstructionPanelController.h"

#include "platform/SceneManager.h"

void InstructionPanelController::OnEnable() { StartCoroutine(LoadGameScene(), "LoadGameScene"); }

eng::Routine InstructionPanelController::LoadGameScene() {
    co_await eng::WaitForSecondsRealtime(kLoadDelaySeconds);
    eng::SceneManager::LoadAsync("game");
}
