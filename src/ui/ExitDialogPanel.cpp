#include "ui/ExitDialogPanel.h"

#include "platform/Application.h"
#include "services/ButtonClickCue.h"

namespace Tovarn {

void ExitDialogPanel::OnYesButton() {
    ButtonClickCue::Play();
    eng::Application::Quit(0);
}

// The dialogue closes the way the back key closes it, so the page gets the key back.
void ExitDialogPanel::OnNoButton() {
    ButtonClickCue::Play();
    UIFragment::OnBackPress();
}

}  // namespace Tovarn
