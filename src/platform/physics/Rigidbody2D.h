#pragma once
// A 2D physics body. Colliders on its object and on its children move with it. After each
// fixed step a moving body writes its pose to its transform; when code has moved the
// transform since (or a parent of it), the body is put there before the next step. So a body
// with every constraint frozen rides along with whatever its transform is parented to.
// At least one of two touching bodies must be dynamic: kinematic and static bodies neither
// collide with nor trigger each other (a collider without a body counts as static).
#include <vector>

#include "platform/Component.h"
#include "platform/physics/PhysicsTypes.h"

class b2Body;

namespace eng {

class Collider2D;
class PhysicsWorld;

class Rigidbody2D : public Component {
public:
    RigidbodyType2D bodyType() const { return bodyType_; }
    /// Contacts touching across the change carry on without exit and enter messages.
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    /// A body that is not simulated neither moves nor touches anything, nor is found by queries.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool on);
    /// Kilograms, whatever the area of the colliders; above zero.
    float mass() const { return mass_; }
    void SetMass(float kilograms);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    /// Linear and angular damping (per second).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    RigidbodyConstraints2D constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints2D c);
    CollisionDetectionMode2D collisionDetectionMode() const { return detection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode2D mode);

    /// World units per second.
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// A force acts over the next step; an impulse changes the velocity at once by impulse / mass.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    /// The body's position and rotation (degrees); setting them moves the transform as well.
    Vec2 position() const;
    void SetPosition(Vec2 p);
    float rotation() const;
    void SetRotation(float degrees);

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- used by the physics world and the colliders ----
    b2Body* simulationBody() const { return body_; }
    /// Mass, centre and inertia from the explicit mass and the shapes of the colliders.
    void ApplyMass();
    void Attach(Collider2D* c);
    void Release(Collider2D* c);
    /// Puts the body where its transform is, when code moved the transform.
    void SyncFromTransform();
    void BeforeStep();
    /// Restores frozen axes and writes the pose to the transform.
    void AfterStep();

private:
    void CreateBody();
    void DestroyBody();
    bool positionFrozen() const { return HasFlag(constraints_, RigidbodyConstraints2D::FreezePosition); }
    void RememberStamp();

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float gravityScale_ = 1;
    RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
    CollisionDetectionMode2D detection_ = CollisionDetectionMode2D::Discrete;

    PhysicsWorld* physics_ = nullptr;
    b2Body* body_ = nullptr;
    std::vector<Collider2D*> attached_;
    std::vector<Collider2D*> detaching_;  // kept: pooled bodies are turned off and on in play
    unsigned stamp_ = 0;
    float preStepX_ = 0, preStepY_ = 0, preStepAngle_ = 0;
    bool badPoseReported_ = false;

    friend class PhysicsWorld;
    int slot_ = -1;
};

}  // namespace eng
