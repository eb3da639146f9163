#pragma once
// The menu's loading panel: shown when play starts, it tells the player what the voyage is for
// (its labels carry their own words), then after two seconds of real time loads the play scene.
#include "platform/Component.h"

class InstructionPanelController : public eng::Component {
public:
    /// Real seconds the panel stays before the play scene starts to load, whatever the time scale.
    static constexpr float kLoadDelaySeconds = 2;

    void OnEnable() override;

    eng::Routine LoadGameScene();
};
