#pragma once
// The 2D physics of one world, inside the engine: the simulation, the bodies and colliders that
// are live, the fixed-step and pointer hooks, and the queries behind Physics2D. Game code uses
// Rigidbody2D, the colliders and Physics2D instead.
//
// Each fixed step: transforms moved by code are pushed to the simulation, the simulation
// steps, moving bodies write their poses to their transforms, then contact messages go out.
#include <memory>
#include <vector>

#include <box2d/b2_world.h>

#include "platform/World.h"
#include "platform/physics/ColliderPress.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/LayerCollisionFilter.h"
#include "platform/physics/RaycastHit2D.h"

namespace eng {

class Collider2D;
class Rigidbody2D;

class PhysicsWorld : public WorldService {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;
    /// How far a ray without a length reaches.
    static constexpr float kUnlimitedRay = 10000;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    /// The current world's physics (made on first use).
    static PhysicsWorld& Current() { return World::Current().service<PhysicsWorld>(); }

    World& world() { return world_; }
    b2World& simulation() { return *sim_; }
    const ContactTracker& contacts() const { return contacts_; }
    const ColliderPress& press() const { return press_; }

    Vec2 gravity() const;
    void SetGravity(Vec2 g);
    Vec3 gravity3D() const { return gravity3D_; }
    void SetGravity3D(Vec3 g) { gravity3D_ = g; }

    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    /// Every collider the ray crosses (triggers included), nearest first, one hit per collider.
    std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask);
    /// Colliders containing the point, by increasing depth (z) and, at equal depth, newest first.
    std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask);

    /// One step of `dt` seconds with its messages; the world's fixed-step hook calls it.
    void FixedStep(float dt);
    /// Brings the simulation up to date with transforms and colliders changed by code.
    void SyncTransforms();

    void Add(Rigidbody2D* body);
    void Remove(Rigidbody2D* body);
    void Add(Collider2D* collider);
    void Remove(Collider2D* collider);
    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return colliders_.size(); }

private:
    template <typename T>
    static void AddTo(std::vector<T*>& list, T* item);
    template <typename T>
    static void RemoveFrom(std::vector<T*>& list, T* item);

    World& world_;
    LayerCollisionFilter filter_;
    ContactTracker contacts_;
    std::unique_ptr<b2World> sim_;
    ColliderPress press_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    Vec3 gravity3D_{0, -9.81f, 0};
    int fixedHook_ = 0;
    int pointerHook_ = 0;
};

}  // namespace eng
