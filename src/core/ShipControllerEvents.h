#pragma once
// The ship's class-level events, apart from the ship: the level flow listens to them and sits
// below the landing folder. ShipController inherits them, so ShipController::OnIcelandReach is
// the same event.
#include "platform/Event.h"

struct ShipControllerEvents {
    using ShipEvents = eng::Event<>;
    /// The ship has reached the landed character (the next level's record is loaded).
    static inline ShipEvents OnIcelandReach;
    /// The ship has reached the level's stop.
    static inline ShipEvents DestinationReach;
    /// The ship has set out for the level's stop.
    static inline ShipEvents WayToDestination;
};
