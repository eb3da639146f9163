#pragma once
#include <memory>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace eng::detail {

/// Calls `send` on every component of `go` while the object stays alive and active: the
/// handlers are game code and may destroy or deactivate it, or add components.
template <typename F>
void SendToComponents(GameObject* go, F&& send) {
    std::shared_ptr<LifeToken> life = go->lifeToken();
    for (size_t i = 0; i < go->components().size(); ++i) {
        if (!life->alive || !go->activeInHierarchy()) return;
        Component* c = go->components()[i].get();
        if (!c->destroyed()) send(c);
    }
}

}  // namespace eng::detail
