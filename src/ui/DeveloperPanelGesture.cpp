/*
 * Adds up unscaled frame time while the element is pressed, so a changed time scale does not alter
 * the hold, and opens the panel at two seconds.
 */
#include "ui/DeveloperPanelGesture.h"

#include "platform/RequireRefs.h"
#include "platform/Time.h"
#include "ui/SettingPanelController.h"

void DeveloperPanelGesture::Visit(eng::FieldVisitor& v) {
    eng::Selectable::Visit(v);
    v("developerPanel", developerPanel);
}

void DeveloperPanelGesture::Validate() { eng::RequireRefs(*this, {"developerPanel"}); }

void DeveloperPanelGesture::Update() {
    eng::Selectable::Update();
    if (!isPressed()) {
        held_ = 0;
        opened_ = false;
        return;
    }
    held_ += eng::Time::unscaledDeltaTime();
    // Without opened_, every further frame of the same press would open the panel again; only a
    // release clears it.
    if (!opened_ && held_ >= kHoldSeconds) {
        opened_ = true;
        developerPanel->OpenPanel();
    }
}
