#pragma once
// A cloud with a trigger: meeting the background controller's trigger recycles the leftmost
// cloud, whichever cloud it was that met it.
#include "platform/Component.h"

namespace Tovarn {

class Cloud : public eng::Component {
public:
    void OnTriggerEnter2D(eng::Collider2D* other) override;
};

}  // namespace Tovarn
