#pragma once
// The menu's exit dialogue, opened by the back key on the main menu: yes leaves the game, no
// (or the back key again) closes the dialogue.
#include "ui/UIFragment.h"

namespace Tovarn {

class ExitDialogPanel : public UINavigationSystem::UIFragment {
public:
    void OnYesButton();
    void OnNoButton();
};

}  // namespace Tovarn
