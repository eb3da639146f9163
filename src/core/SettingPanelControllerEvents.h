#pragma once
// The developer panel's class-level events, apart from the panel: both launchers listen to them
// and sit below the interface folder. SettingPanelController inherits them, so
// SettingPanelController::LineChangeEvent is the same event.
#include "platform/Event.h"

struct SettingPanelControllerEvents {
    using SettingEvents = eng::Event<bool>;
    /// The cannon launcher's input method was chosen; true selects V1.
    static inline SettingEvents InputMethodEvent;
    /// The trajectory line was switched; true shows it.
    static inline SettingEvents LineChangeEvent;
};
