#pragma once
// Base of the 2D colliders. A collider joins the nearest Rigidbody2D on its object or above
// it; one without a body is static and follows its transform when code moves it. Shapes take
// the object's scale. Contact and trigger messages go to every component of the collider's
// object (disabled components too; an inactive object gets none), after the physics step:
//   OnCollisionEnter2D / Stay2D / Exit2D(const Collision2D&) when both colliders are solid,
//   OnTriggerEnter2D / Stay2D / Exit2D(Collider2D* other) when either is a trigger.
// Enter and exit come once per pair of colliders however many pieces touch. In an exit
// message the other collider is null when it no longer exists.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Transform.h"

class b2Body;
class b2Fixture;

namespace eng {

class PhysicsWorld;
class Rigidbody2D;

/// One convex piece of a collider, in the coordinates of the body it is attached to.
struct ColliderShape {
    enum class Kind { Circle, Polygon, Chain };
    Kind kind = Kind::Polygon;
    /// Polygon corners (convex, any winding) or the points of an open chain.
    std::vector<Vec2> points;
    Vec2 center;
    float radius = 0;

    static ColliderShape Circle(Vec2 center, float radius) { return {Kind::Circle, {}, center, radius}; }
    static ColliderShape Polygon(std::vector<Vec2> corners) { return {Kind::Polygon, std::move(corners), {}, 0}; }
    static ColliderShape Chain(std::vector<Vec2> points) { return {Kind::Chain, std::move(points), {}, 0}; }
};

/// The pieces of one build. The pieces outlive a Clear, so a shape rebuilt every frame (an arm
/// that grows) reuses their point storage instead of asking the heap again.
class ColliderShapes {
public:
    void Clear() { count_ = 0; }
    void AddCircle(Vec2 center, float radius);
    /// A new polygon or chain, empty; the caller appends its points.
    std::vector<Vec2>& AddPolygon() { return Next(ColliderShape::Kind::Polygon).points; }
    std::vector<Vec2>& AddChain() { return Next(ColliderShape::Kind::Chain).points; }
    size_t size() const { return count_; }
    const ColliderShape& operator[](size_t i) const { return pieces_[i]; }
    const ColliderShape* begin() const { return pieces_.data(); }
    const ColliderShape* end() const { return pieces_.data() + count_; }

private:
    ColliderShape& Next(ColliderShape::Kind kind);
    std::vector<ColliderShape> pieces_;
    size_t count_ = 0;
};

class Collider2D : public Component {
public:
    Collider2D();
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    /// Takes effect at once; a pair touching across the change gets an exit of the old kind and
    /// an enter of the new one after the next step.
    void SetIsTrigger(bool trigger);
    /// Centre of the shape in the object's local space (scaled with the object).
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    float friction() const { return friction_; }
    void SetFriction(float friction);
    /// 0 keeps no speed after an impact, 1 bounces back at the same speed.
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    /// The body this collider moves with, or null for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    /// Whether a world point lies inside the shape (edges contain no point).
    bool OverlapPoint(Vec2 worldPoint);
    /// Whether the two colliders touched at the end of the last step (triggers overlapping too).
    bool IsTouching(const Collider2D* other) const;
    /// Distinct per collider made in this program run; orders pairs and ties.
    unsigned id() const { return id_; }

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- used by the physics world ----
    /// Builds, moves or re-attaches the shapes after transforms or fields changed.
    void Sync();
    /// Drops the shapes; they are built again, on the right body, at the next Sync.
    void Detach();
    void MarkNeedsAttach() { needsAttach_ = true; }
    const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
    /// The simulation body that carries the shapes (the attached body's or its own static one).
    b2Body* simulationBody() const;

protected:
    /// Appends the pieces of the shape; `toBody` maps the object's local space to the body's.
    virtual void BuildShapes(const Affine2D& toBody, ColliderShapes& out) const = 0;
    /// Subclasses call this when their geometry changes; the shapes are rebuilt before the next
    /// step or query.
    void ShapeChanged() { shapeDirty_ = true; }
    /// Logs a problem with one of the collider's fields once (until the field changes again).
    void ReportFieldProblem(std::string_view field, std::string_view problem) const;
    void ClearFieldProblem() { problemReported_ = false; }

private:
    Rigidbody2D* FindBody() const;
    bool ChainIntact() const;
    void RememberChain();
    Affine2D ToBodySpace(const Rigidbody2D* body) const;
    void Build(Rigidbody2D* body, const Affine2D& toBody);
    void AddFixture(b2Body* b, const ColliderShape& piece, bool& dropped);
    void MoveOwnBody();

    unsigned id_;
    bool isTrigger_ = false;
    Vec2 offset_;
    float friction_ = 0.4f;
    float bounciness_ = 0;

    PhysicsWorld* physics_ = nullptr;
    Rigidbody2D* body_ = nullptr;
    b2Body* ownBody_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    std::vector<Ref<Transform>> chain_;  // transforms from this object up to the body's
    Affine2D toBody_;
    unsigned stamp_ = 0;
    int layer_ = 0;
    bool needsAttach_ = true;
    bool shapeDirty_ = true;
    mutable bool problemReported_ = false;
    mutable bool tinyReported_ = false;

    friend class PhysicsWorld;
    int slot_ = -1;
};

}  // namespace eng
