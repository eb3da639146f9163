#pragma once
// Vertical parallax for a background layer: it sinks as the camera rises, in proportion to its
// depth relative to the camera's.
#include "platform/Camera.h"

namespace Tovarn {

class ParalaxHeight : public eng::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Place();

    float multiplier = 0;
    eng::Camera* cam = nullptr;
    eng::Vec3 position{};
    eng::Vec3 pos{};
    int placeHook_ = -1;
};

}  // namespace Tovarn
