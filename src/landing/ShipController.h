#pragma once
// The player's ship: two voyage legs per level, first to the level's stop, then after a
// landing to the landed character. Legs run on real time, 10 units per second.
#include "core/ShipControllerEvents.h"
#include "platform/Component.h"

/// Raises the events of ShipControllerEvents.
class ShipController : public eng::Component, public ShipControllerEvents {
public:
    bool isShipMoving = false;

    void OnEnable() override;
    void OnDisable() override;

    void MoveShipToDestination();
    void PickUpPirate();
    eng::Vec3 destination() const { return destinationPos; }

private:
    eng::Routine ShipToDestination();
    eng::Routine ShipToPirate();
    /// Moves towards destinationPos until the ship's x reaches it (never backwards).
    eng::Routine Sail();

    eng::Vec3 destinationPos{};
    eng::Ref<eng::GameObject> pickUp_;  // the landed character this leg sails to
};
