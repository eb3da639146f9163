#pragma once
// The HUD's class-level events, apart from the HUD: the level flow and the thrown character
// listen to them and sit below the interface folder. HUDPanelController inherits them, so
// HUDPanelController::OnCheckPointClick is the same event.
#include "platform/Event.h"

struct HUDPanelControllerEvents {
    using OnFireClick = eng::Event<>;
    using OnCheckPoint = eng::Event<bool>;
    static inline OnFireClick onFireButtonClick;
    /// The checkpoint toggle changed; true when a flag is to be planted.
    static inline OnCheckPoint OnCheckPointClick;
};
