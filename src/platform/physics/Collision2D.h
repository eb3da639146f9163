#pragma once
// What a contact message carries. Naming follows the mainstream engine: `collider` is the
// incoming one (on the other object) and `otherCollider` is the receiver's own.
#include <vector>

#include "platform/Math.h"

namespace eng {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

struct ContactPoint2D {
    /// World position of the contact, midway between the two surfaces.
    Vec2 point;
    /// Unit vector pointing from the incoming collider towards the receiver's own.
    Vec2 normal;
    /// Negative while the shapes overlap, in world units.
    float separation = 0;
};

struct Collision2D {
    /// The incoming collider; null in an exit message when it no longer exists.
    Collider2D* collider = nullptr;
    /// The receiver's own collider; null in an exit message when it was destroyed.
    Collider2D* otherCollider = nullptr;
    /// The incoming object: the object of its body when it has one, else the collider's object.
    /// Null in an exit message when it no longer exists.
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    /// The incoming body (null for a collider without one) and the receiver's own.
    Rigidbody2D* rigidbody = nullptr;
    Rigidbody2D* otherRigidbody = nullptr;
    /// Touching points at the time of the message; empty in exit messages.
    std::vector<ContactPoint2D> contacts;
    /// The first contact's normal, or zero when there is none.
    Vec2 normal;
    /// Velocity of the incoming body minus the receiver's. For an enter message it is taken
    /// before the step resolved the impact, so its length is the speed of the hit.
    Vec2 relativeVelocity;

    int contactCount() const { return int(contacts.size()); }
    const ContactPoint2D& GetContact(int i) const { return contacts.at(size_t(i)); }
};

}  // namespace eng
