#pragma once
// The button-click cue of the interface, apart from the sound manager: pages raise it, the
// sound manager listens and plays its click, so no page needs the sound folder.
#include "platform/Event.h"

namespace Tovarn {

struct ButtonClickCue {
    static inline eng::Event<> OnButtonClick;
    static void Play() { OnButtonClick.Raise(); }
};

}  // namespace Tovarn
