#pragma once
// The panel of an ended game: play again from the checkpoint, or leave for the menu.
#include "platform/Component.h"

class GameOverPanelController : public eng::Component {
public:
    /// A new game in a fresh play scene; it starts after the checkpoint level.
    void OnRestertButtonClick();
    void OnExitButtonClick();
};
