#pragma once
// Which physics layers collide: all pairs do unless told otherwise. Applies to triggers too.
#include <array>
#include <cstdint>

#include <box2d/b2_world_callbacks.h>

namespace eng {

class LayerCollisionFilter : public b2ContactFilter {
public:
    static constexpr int kLayers = 32;

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void SetIgnored(int layerA, int layerB, bool ignored);
    bool Ignored(int layerA, int layerB) const;

private:
    std::array<uint32_t, kLayers> ignored_{};  // bit b of ignored_[a]: layers a and b pass through
};

}  // namespace eng
