#pragma once
// Helpers for the menu page stack.
#include "platform/GameObject.h"

namespace Tovarn {

class Extensions {
public:
    /// Sets `go` active or not; does nothing when it is missing.
    static void ToggleGameObject(eng::GameObject* go, bool enable);

    /// Pops the overlay on top of `stack` (its back): it drops its back handler and is hidden.
    /// `Stack` holds references to overlays with `RemoveFromEvent()`; an empty stack is left alone.
    template <typename Stack>
    static void PopWEvent(Stack& stack) {
        if (stack.empty()) return;
        auto top = stack.back();
        if (top) top->RemoveFromEvent();
        stack.pop_back();
        if (top) ToggleGameObject(top->gameObject(), false);
    }
};

}  // namespace Tovarn
