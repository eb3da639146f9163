#pragma once
// 2D physics settings and queries of the current world. Queries see transforms and colliders
// as code last left them (pending changes are pushed to the simulation first).
#include <functional>
#include <vector>

#include "platform/Math.h"
#include "platform/physics/RaycastHit2D.h"

namespace eng {

class Collider2D;

class Physics2D {
public:
    /// Every layer.
    static constexpr int AllLayers = -1;
    /// Every layer but "Ignore Raycast" (2), as rays and presses use unless told otherwise.
    static constexpr int DefaultRaycastLayers = ~(1 << 2);

    /// World units per second squared; (0, -9.81) unless set.
    static Vec2 gravity();
    static void SetGravity(Vec2 g);

    /// Colliders on the two layers (0 to 31) pass through each other, triggers included.
    /// Pairs already touching separate in the next step and get their exit messages.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    /// Every collider crossed within `distance` (unlimited: 10,000 units), triggers included,
    /// nearest first, one hit per collider.
    static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = INFINITY,
                                                int layerMask = DefaultRaycastLayers);
    /// The nearest of those, or an empty hit.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = INFINITY,
                                int layerMask = DefaultRaycastLayers);
    /// Colliders containing the point, by increasing depth (z), newest first at equal depth.
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask = DefaultRaycastLayers);
    static Collider2D* OverlapPoint(Vec2 point, int layerMask = DefaultRaycastLayers);

    /// When set and returning true, a press of the primary button is not given to the scene's
    /// colliders (the interface in front took it). Shared by every world.
    static std::function<bool()> pointerBlocked;
};

}  // namespace eng
