/*
 * Links the game-over event and the revive offer to the panels they open. While enabled, it
 * registers itself as the current RevivePanelPort, through which the revive panel can be switched
 * without knowing this class. The four Activate methods all end in Show, which passes over a panel
 * that is not set.
 */
#include "ui/ScreenController.h"

#include "core/GameController.h"
#include "platform/RequireRefs.h"

namespace {
// A panel left unset (a scene made on demand, or one the scene has no use for) stays as it is.
void Show(const eng::Ref<eng::GameObject>& panel, bool status) {
    if (panel) panel->SetActive(status);
}
}  // namespace

void ScreenController::Visit(eng::FieldVisitor& v) {
    Singleton::Visit(v);
    v("mainMenuPanel", mainMenuPanel);
    v("gameOverPanel", gameOverPanel);
    v("reviveAdPanel", reviveAdPanel);
    v("instructionPanel", instructionPanel);
}

void ScreenController::Validate() { eng::RequireRefs(*this, {"gameOverPanel", "reviveAdPanel"}); }

void ScreenController::OnEnable() {
    GameController::OnGameOverEvent += {this, &ScreenController::OnGameOver};
    RevivePanelPort::SetCurrent(this);
}

void ScreenController::OnDisable() {
    // The event is static and can outlive this scene, so a handler left on it would point to a
    // controller that is gone.
    GameController::OnGameOverEvent -= {this, &ScreenController::OnGameOver};
    // Cleared only while it still names this controller. If another one was enabled first, its
    // registration has to stay.
    if (RevivePanelPort::current() == this) RevivePanelPort::SetCurrent(nullptr);
}

void ScreenController::OnGameOver() { ActivateGameOverPanel(true); }

void ScreenController::ActivateGameOverPanel(bool status) {
    eng::Debug::Log("ACTIVATEING GAME OVER");
    Show(gameOverPanel, status);
}

void ScreenController::ActivateRewarePanel(bool status) { Show(reviveAdPanel, status); }

void ScreenController::ActivateMainMenuPanel(bool status) { Show(mainMenuPanel, status); }

void ScreenController::ActivateInstructionPanel(bool status) { Show(instructionPanel, status); }
