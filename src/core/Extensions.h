#pragma once
// Helpers for the menu page stack.
#include "platform/GameObject.h"

namespace Tovarn {

class Extensions {
public:
    /// Sets `go` active or not; does nothing when it is missing.
    static void ToggleGameObject(eng::GameObject* go, bool enable);
};

}  // namespace Tovarn
