#pragma once
// Measures the swipes that aim the cannon in its `V2` method: the vertical and the horizontal
// pointer motion of the latest frame while the button is held, scaled into degrees of turn and
// a change of the force slider's target.
#include "platform/Component.h"

class CanonControllerV2 : public eng::Component {
public:
    /// Degrees of turn per world unit of vertical swipe.
    static constexpr float kTurnPerUnit = 10;
    /// Slider target per world unit of horizontal swipe.
    static constexpr float kForcePerUnit = 5;

    eng::Vec3 lastTouchPos{};
    eng::Vec3 currentMousePos{};
    float touchDeltaV = 0;
    float touchDeltaH = 0;
    bool isTouchDown = false;

    void Update() override;

private:
    static eng::Vec3 PointerWorld();
};
