#pragma once
// What a widget learns about the pointer when the event system routes it.
#include "platform/Math.h"

namespace eng {

struct PointerEventData {
    Vec2 position;       ///< screen pixels, lower left origin
    Vec2 pressPosition;  ///< where the press began
    Vec2 delta;          ///< movement since the previous frame
};

}  // namespace eng
