#pragma once
#include "platform/Math.h"

namespace eng {

class Collider2D;
class Rigidbody2D;
class Transform;

/// One collider found by a ray. A ray that starts inside a collider finds it at distance 0
/// with the normal facing back along the ray.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Transform* transform = nullptr;
    /// Where the ray enters the collider, in world units.
    Vec2 point;
    /// Surface normal at `point`.
    Vec2 normal;
    /// From the ray's origin to `point`.
    float distance = 0;
    /// `distance` over the length of the ray.
    float fraction = 0;

    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace eng
