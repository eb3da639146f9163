/*
 * Switches objects on or off, ignoring null and already destroyed ones.
 */
#include "core/Extensions.h"

namespace Tovarn {

void Extensions::ToggleGameObject(eng::GameObject* go, bool enable) {
    if (go && !go->destroyed()) go->SetActive(enable);
}

}  // namespace Tovarn
