#pragma once
// Switches the play scene's panels on and off: the game-over panel when a game ends, the revive
// panel when the level flow offers one, and the main menu and instruction panels where the
// scene binds them. It keeps no stack; the back key of the play scene belongs to GameExitPanel.
#include "core/RevivePanelPort.h"
#include "core/base/Singleton.h"

class ScreenController : public Singleton<ScreenController>, public RevivePanelPort {
public:
    /// Each play scene has its own; one made on demand goes with the scene too.
    static constexpr bool kLivesWithScene = true;

    eng::Ref<eng::GameObject> mainMenuPanel;
    eng::Ref<eng::GameObject> gameOverPanel;
    eng::Ref<eng::GameObject> reviveAdPanel;
    eng::Ref<eng::GameObject> instructionPanel;

    void Visit(eng::FieldVisitor& v) override;
    /// The two panels the level flow opens must be set in a scene that holds this component.
    void Validate() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnGameOver();
    void ActivateGameOverPanel(bool status);
    /// The level flow opens it with true to offer a revive.
    void ActivateRewarePanel(bool status) override;
    void ActivateMainMenuPanel(bool status);
    void ActivateInstructionPanel(bool status);
};
