/*
 * Ties a component to a Box2D body: settings live in fields, are copied into the body when it is
 * created on enable, and the setters write both. Around a physics step, SyncFromTransform takes in
 * a pose changed by code, BeforeStep records the starting pose, and AfterStep undoes movement on
 * frozen axes and writes the result to the transform. A change stamp, taken again after the
 * class's own pose writes, tells those apart from changes made elsewhere. ApplyMass replaces the
 * mass Box2D derives from the shapes, so it has to follow whatever makes Box2D recompute it.
 */
#include "platform/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

namespace {

// A body frozen in place must not give way when something lands on it.
constexpr float kFrozenMassFactor = 1e6f;

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

void Rigidbody2D::Visit(FieldVisitor& v) {
    Component::Visit(v);
    v("bodyType", bodyType_);
    v("simulated", simulated_);
    v("mass", mass_);
    v("drag", drag_);
    v("angularDrag", angularDrag_);
    v("gravityScale", gravityScale_);
    v("constraints", constraints_);
    v("collisionDetectionMode", detection_);
}

void Rigidbody2D::OnEnable() {
    physics_ = &gameObject()->world().service<PhysicsWorld>();
    // Written as !(mass_ > 0) so that NaN, which fails every comparison, is rejected along with
    // zero and negatives.
    if (!(mass_ > 0) || !std::isfinite(mass_)) {
        Debug::LogError(Format("Rigidbody2D on '{0}': field 'mass' must be above zero (found {1}); using 1",
                               gameObject()->path(), mass_));
        mass_ = 1;
    }
    // The field can be filled through Visit, which does not mask it, so bits outside FreezeAll are
    // dropped here as in SetConstraints.
    constraints_ = constraints_ & RigidbodyConstraints2D::FreezeAll;
    CreateBody();
    physics_->Add(this);
    // Colliders below now belong to this body (they are moved over at the next sync).
    thread_local std::vector<Component*> below;
    below.clear();
    gameObject()->CollectInChildren(false, below, false,
                                    [](Component* c) { return dynamic_cast<Collider2D*>(c) != nullptr; });
    for (Component* c : below) static_cast<Collider2D*>(c)->MarkNeedsAttach();
}

void Rigidbody2D::OnDisable() {
    // The loop runs over a copy, so a Release that erases from attached_ meanwhile cannot
    // invalidate it. Colliders detach before DestroyBody because Box2D frees a body's fixtures
    // together with the body.
    detaching_.assign(attached_.begin(), attached_.end());
    for (Collider2D* c : detaching_) c->Detach();
    detaching_.clear();
    attached_.clear();
    DestroyBody();
    if (physics_) physics_->Remove(this);
}

void Rigidbody2D::CreateBody() {
    Transform* t = transform();
    Vec3 p = t->position();
    b2BodyDef def;
    def.type = ToB2(bodyType_);
    // A position that is not finite is skipped, leaving the body at b2BodyDef's default, the
    // origin.
    if (Finite(p.xy())) def.position.Set(p.x, p.y);
    def.angle = t->rotation() * Mathf::Deg2Rad;
    if (!std::isfinite(def.angle)) def.angle = 0;
    def.gravityScale = gravityScale_;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.fixedRotation = HasFlag(constraints_, RigidbodyConstraints2D::FreezeRotation);
    def.bullet = detection_ == CollisionDetectionMode2D::Continuous;
    def.enabled = simulated_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = physics_->simulation().CreateBody(&def);
    // With no fixtures yet the area is 0, so this sets the plain mass at the body's origin with no
    // inertia.
    ApplyMass();
    RememberStamp();
}

void Rigidbody2D::DestroyBody() {
    if (!body_) return;
    physics_->simulation().DestroyBody(body_);
    body_ = nullptr;
}

void Rigidbody2D::RememberStamp() {
    // Reading the world matrix first leaves the node clean, so any later change reaches it.
    transform()->localToWorld();
    stamp_ = transform()->changeStamp();
}

void Rigidbody2D::Attach(Collider2D* c) {
    if (std::find(attached_.begin(), attached_.end(), c) == attached_.end()) attached_.push_back(c);
}

void Rigidbody2D::Release(Collider2D* c) { std::erase(attached_, c); }

void Rigidbody2D::ApplyMass() {
    // Box2D ignores mass data on bodies that are not dynamic. SetBodyType calls this again when
    // the type changes.
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    // The shapes give the centre and the spread of the mass; its amount is the field's.
    float area = 0, inertia = 0;
    b2Vec2 centre(0, 0);
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        b2MassData md;
        // With density 1 the mass returned is the shape's area, and md.I is taken about the body's
        // origin, so the fixtures' values can simply be added up.
        f->GetShape()->ComputeMass(&md, 1.0f);
        area += md.mass;
        centre += md.mass * md.center;
        inertia += md.I;
    }
    float m = positionFrozen() ? mass_ * kFrozenMassFactor : mass_;
    b2MassData data;
    data.mass = m;
    data.center.SetZero();
    data.I = 0;
    if (area > 0) {
        centre *= 1.0f / area;
        // Parallel axis theorem: move the inertia to the centre of mass, then scale it from area
        // to mass. A 1x1 box centred at (2, 0) with mass 3 has area 1 and inertia 1/6 + 4; less 1
        // * 4 that leaves 1/6, times 3 gives 0.5. data.I then becomes 0.5 + 3 * 4 = 12.5.
        float aroundCentre = (inertia - area * b2Dot(centre, centre)) * (m / area);
        data.center = centre;
        data.I = aroundCentre + m * b2Dot(centre, centre);
        // The simulation takes the inertia about the body's origin and subtracts the centre's part;
        // rounding must not leave it at or below zero there.
        if (!(data.I - m * b2Dot(centre, centre) > 0)) data.I = 0;
    }
    body_->SetMassData(&data);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == bodyType_) return;
    bodyType_ = type;
    if (!body_) return;
    // SetType makes Box2D reset the mass from the fixtures, so the explicit mass is applied again
    // afterwards.
    body_->SetType(ToB2(type));
    ApplyMass();
}

void Rigidbody2D::SetSimulated(bool on) {
    simulated_ = on;
    if (body_) body_->SetEnabled(on);
}

void Rigidbody2D::SetMass(float kilograms) {
    if (!(kilograms > 0) || !std::isfinite(kilograms)) {
        Debug::LogError(Format("Rigidbody2D on '{0}': the mass must be above zero (asked for {1}); it stays {2}",
                               gameObject()->path(), kilograms, mass_));
        return;
    }
    mass_ = kilograms;
    ApplyMass();
}

// Like the other setters of settings, this keeps the value in the field even without a body;
// CreateBody hands it over at the next enable.
void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float drag) {
    drag_ = drag;
    if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (body_) body_->SetAngularDamping(drag);
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D c) {
    constraints_ = c & RigidbodyConstraints2D::FreezeAll;
    if (!body_) return;
    // Turning the rotation lock recomputes the mass from the shapes, so the mass comes after.
    body_->SetFixedRotation(HasFlag(constraints_, RigidbodyConstraints2D::FreezeRotation));
    // Speed already gained along a newly frozen axis is dropped now; the other axis keeps its own.
    b2Vec2 v = body_->GetLinearVelocity();
    if (HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionX)) v.x = 0;
    if (HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionY)) v.y = 0;
    body_->SetLinearVelocity(v);
    ApplyMass();
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
    detection_ = mode;
    if (body_) body_->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return {};
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!Finite(v)) {
        Debug::LogError(Format("Rigidbody2D on '{0}': the velocity must be finite numbers", gameObject()->path()));
        return;
    }
    // Velocity has no field of its own: without a body the value is dropped, and velocity()
    // returns zero.
    if (body_) body_->SetLinearVelocity({v.x, v.y});
}

float Rigidbody2D::angularVelocity() const { return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : 0.f; }

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) {
        Debug::LogError(Format("Rigidbody2D on '{0}': the angular velocity must be a finite number", gameObject()->path()));
        return;
    }
    if (body_) body_->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!Finite(force)) {
        Debug::LogError(Format("Rigidbody2D on '{0}': AddForce needs finite numbers", gameObject()->path()));
        return;
    }
    if (!body_) return;
    // The true wakes a sleeping body, which would otherwise ignore the push. Box2D applies forces
    // and impulses to dynamic bodies only.
    if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulseToCenter({force.x, force.y}, true);
    else body_->ApplyForceToCenter({force.x, force.y}, true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!std::isfinite(torque)) {
        Debug::LogError(Format("Rigidbody2D on '{0}': AddTorque needs a finite number", gameObject()->path()));
        return;
    }
    if (!body_) return;
    if (mode == ForceMode2D::Impulse) body_->ApplyAngularImpulse(torque, true);
    else body_->ApplyTorque(torque, true);
}

Vec2 Rigidbody2D::position() const {
    if (!body_) return transform()->position().xy();
    b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
}

void Rigidbody2D::SetPosition(Vec2 p) {
    if (!Finite(p)) {
        Debug::LogError(Format("Rigidbody2D on '{0}': the position must be finite numbers", gameObject()->path()));
        return;
    }
    Transform* t = transform();
    // The simulation has no depth, so the transform's z is carried over unchanged.
    t->SetPosition({p.x, p.y, t->position().z});
    if (body_) {
        body_->SetTransform({p.x, p.y}, body_->GetAngle());
        // Marks this write as already known; otherwise the next SyncFromTransform would take it
        // for a move made by other code.
        RememberStamp();
    }
}

float Rigidbody2D::rotation() const {
    return body_ ? body_->GetAngle() * Mathf::Rad2Deg : transform()->rotation();
}

void Rigidbody2D::SetRotation(float degrees) {
    if (!std::isfinite(degrees)) {
        Debug::LogError(Format("Rigidbody2D on '{0}': the rotation must be a finite number", gameObject()->path()));
        return;
    }
    transform()->SetRotation(degrees);
    if (body_) {
        body_->SetTransform(body_->GetPosition(), degrees * Mathf::Deg2Rad);
        RememberStamp();
    }
}

void Rigidbody2D::SyncFromTransform() {
    if (!body_) return;
    Transform* t = transform();
    if (t->changeStamp() == stamp_) return;
    Vec3 p = t->position();
    float angle = t->rotation() * Mathf::Deg2Rad;
    if (!Finite(p.xy()) || !std::isfinite(angle)) {
        if (!badPoseReported_)
            Debug::LogError(Format("Rigidbody2D on '{0}': its transform is not at a finite position; the body stays "
                                   "where it was", gameObject()->path()));
        badPoseReported_ = true;
        // The bad pose counts as seen, so later syncs return early until the transform changes
        // again.
        RememberStamp();
        return;
    }
    b2Vec2 now = body_->GetPosition();
    // The stamp can change while the pose ends up the same; then a sleeping body is left asleep.
    // SetTransform does not wake a body by itself, hence SetAwake.
    if (now.x != p.x || now.y != p.y || body_->GetAngle() != angle) {
        body_->SetTransform({p.x, p.y}, angle);
        body_->SetAwake(true);
    }
    RememberStamp();
}

void Rigidbody2D::BeforeStep() {
    if (!body_ || !body_->IsEnabled() || body_->GetType() == b2_staticBody) return;
    b2Vec2 p = body_->GetPosition();
    // AfterStep compares with these values and restores frozen axes from them, so this has to run
    // before the step.
    preStepX_ = p.x;
    preStepY_ = p.y;
    preStepAngle_ = body_->GetAngle();
    if (body_->GetType() != b2_dynamicBody) return;
    b2Vec2 v = body_->GetLinearVelocity();
    bool fx = HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionX);
    bool fy = HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionY);
    // Clears speed picked up since the last step. Gravity, forces and contacts can still push the
    // body during the step, which AfterStep undoes.
    if (fx || fy) body_->SetLinearVelocity({fx ? 0.f : v.x, fy ? 0.f : v.y});
}

void Rigidbody2D::AfterStep() {
    if (!body_ || !body_->IsEnabled() || body_->GetType() == b2_staticBody) return;
    b2Vec2 p = body_->GetPosition();
    float angle = body_->GetAngle();
    if (body_->GetType() == b2_dynamicBody) {
        bool fx = HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionX);
        bool fy = HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionY);
        if (fx || fy) {
            b2Vec2 moved = p, v = body_->GetLinearVelocity();
            // With X frozen, a body stepping from (3, 1) to (3.02, 0.9) ends at (3, 0.9) and keeps
            // only its vertical speed.
            if (fx) p.x = preStepX_, v.x = 0;
            if (fy) p.y = preStepY_, v.y = 0;
            if (p.x != moved.x || p.y != moved.y) body_->SetTransform(p, angle);
            body_->SetLinearVelocity(v);
        }
    }
    // A body that did not move, such as a sleeping one, leaves its transform and stamp untouched.
    if (p.x == preStepX_ && p.y == preStepY_ && angle == preStepAngle_) return;
    Transform* t = transform();
    t->SetPosition({p.x, p.y, t->position().z});
    // Skipped when the angle is unchanged, so the transform's degrees pick up no rounding from the
    // trip through radians.
    if (angle != preStepAngle_) t->SetRotation(angle * Mathf::Rad2Deg);
    RememberStamp();
}

}  // namespace eng
