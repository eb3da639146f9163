/*
 * Keeps a collider's Box2D fixtures in step with its transform, its layer and the rigid body above
 * it. Sync decides what is needed: nothing, a move of the collider's own static body, or a Build.
 * Build has the subclass describe its shape in body space and passes each piece to AddFixture,
 * which checks it and creates the fixture. The fixtures sit on the nearest active Rigidbody2D or,
 * without one, on a static body that the collider owns and Detach destroys. OnEnable must come
 * first, as it sets the physics world the rest relies on.
 */
#include "platform/physics/Collider2D.h"

#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/physics/ConvexDecomposition.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace eng {

namespace {

unsigned g_nextColliderId = 1;

// Position and rotation of a node, without its scale: the frame a simulation body uses.
Affine2D PoseOf(const Transform* t) {
    float r = t->rotation() * Mathf::Deg2Rad;
    Vec3 p = t->position();
    Affine2D m;
    m.a = std::cos(r);
    m.b = std::sin(r);
    m.c = -m.b;
    m.d = m.a;
    m.tx = p.x;
    m.ty = p.y;
    return m;
}

bool Finite(const Affine2D& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Same shape placement, allowing for the rounding of world matrices far from the origin.
bool Close(const Affine2D& x, const Affine2D& y, float reach) {
    // The tolerance grows with the size of the numbers: for an object 1000 units from the origin,
    // the offsets may differ by about 0.01.
    auto near = [](float p, float q, float scale) { return std::fabs(p - q) <= 1e-5f * (1 + scale); };
    return near(x.a, y.a, std::fabs(x.a)) && near(x.b, y.b, std::fabs(x.b)) && near(x.c, y.c, std::fabs(x.c)) &&
           near(x.d, y.d, std::fabs(x.d)) && near(x.tx, y.tx, reach) && near(x.ty, y.ty, reach);
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Points closer than the simulation's welding distance count as one; it rejects shapes left
// with too few. `out` is a buffer kept between calls.
void Weld(const std::vector<Vec2>& points, float distance, bool againstAll, std::vector<b2Vec2>& out) {
    out.clear();
    for (Vec2 p : points) {
        b2Vec2 v(p.x, p.y);
        bool unique = true;
        // With `againstAll` off, a point is compared just with the last one kept, so a chain may
        // come back to its start; polygon corners are compared with all the kept ones.
        for (size_t i = againstAll ? 0 : (out.empty() ? 0 : out.size() - 1); i < out.size(); ++i)
            if (b2DistanceSquared(v, out[i]) < distance * distance) {
                unique = false;
                break;
            }
        if (unique) out.push_back(v);
    }
}

// Shapes are built on the simulation's thread one collider at a time, so one set of buffers
// serves them all and a rebuild every frame reuses it.
thread_local ColliderShapes t_pieces;
// One buffer can serve each piece in turn because Box2D copies the points when a polygon or chain
// is set.
thread_local std::vector<b2Vec2> t_welded;

float Area(const std::vector<b2Vec2>& poly) {
    float twice = 0;
    // The cross products add up to twice the signed area; the absolute value below makes the
    // winding irrelevant. A unit square sums to 2 and gives 1.
    for (size_t i = 0; i < poly.size(); ++i) twice += b2Cross(poly[i], poly[(i + 1) % poly.size()]);
    return std::fabs(twice) / 2;
}

}  // namespace

void ColliderShapes::AddCircle(Vec2 center, float radius) {
    ColliderShape& c = Next(ColliderShape::Kind::Circle);
    c.center = center;
    c.radius = radius;
}

ColliderShape& ColliderShapes::Next(ColliderShape::Kind kind) {
    // Pieces left from earlier builds are reused with the memory of their point lists, so each
    // field has to be reset here or old values would show through.
    if (count_ == pieces_.size()) pieces_.emplace_back();
    ColliderShape& s = pieces_[count_++];
    s.kind = kind;
    s.points.clear();
    s.center = {};
    s.radius = 0;
    return s;
}

Collider2D::Collider2D() : id_(g_nextColliderId++) {}
Collider2D::~Collider2D() = default;

void Collider2D::Visit(FieldVisitor& v) {
    Component::Visit(v);
    v("isTrigger", isTrigger_);
    v("offset", offset_);
    v("friction", friction_);
    v("bounciness", bounciness_);
}

void Collider2D::OnEnable() {
    physics_ = &gameObject()->world().service<PhysicsWorld>();
    physics_->Add(this);
    layer_ = gameObject()->layer();
    // No fixture is made yet; the flag makes the next Sync look for a body and build.
    needsAttach_ = true;
}

void Collider2D::OnDisable() {
    Detach();
    if (physics_) physics_->Remove(this);
}

b2Body* Collider2D::simulationBody() const {
    if (ownBody_) return ownBody_;
    return body_ ? body_->simulationBody() : nullptr;
}

// While an attachment is due, `body_` may be out of date, so the answer is looked up afresh.
Rigidbody2D* Collider2D::attachedRigidbody() const { return needsAttach_ ? FindBody() : body_; }

Rigidbody2D* Collider2D::FindBody() const {
    // The search starts at the collider's own object, and a disabled body is passed over in favour
    // of one further up.
    for (const GameObject* g = gameObject(); g; g = g->parentObject())
        if (Rigidbody2D* rb = g->GetComponent<Rigidbody2D>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

// Walks the present parents against the remembered ones up to the body, or up to the root when
// there is none. A mismatch means the object or an ancestor was moved to another parent, so the
// body must be looked up again.
bool Collider2D::ChainIntact() const {
    const Transform* node = transform();
    for (const Ref<Transform>& expected : chain_) {
        if (node != expected.get()) return false;
        node = node->parent();
    }
    return node == (body_ ? body_->transform() : nullptr);
}

void Collider2D::RememberChain() {
    chain_.clear();
    const Transform* end = body_ ? body_->transform() : nullptr;
    for (Transform* node = transform(); node && node != end; node = node->parent()) chain_.emplace_back(node);
}

Affine2D Collider2D::ToBodySpace(const Rigidbody2D* body) const {
    const Affine2D& localToWorld = transform()->localToWorld();
    // The pose leaves out scale, so scale stays in the result and goes into the shapes. For an
    // unparented object scaled by 2 and without a body, the result is a plain scale of 2 wherever
    // it stands, so moving it needs no rebuild.
    return PoseOf(body ? body->transform() : transform()).Inverse() * localToWorld;
}

void Collider2D::Sync() {
    if (!physics_ || slot_ < 0) return;
    Transform* t = transform();
    bool moved = t->changeStamp() != stamp_;
    if (moved && !ChainIntact()) needsAttach_ = true;
    if (int layer = gameObject()->layer(); layer != layer_) {
        layer_ = layer;
        // A layer change affects only which pairs may collide, so the fixtures are kept and Box2D
        // is asked to filter them again.
        for (b2Fixture* f : fixtures_) f->Refilter();
    }
    if (!moved && !needsAttach_ && !shapeDirty_) return;
    Rigidbody2D* target = needsAttach_ ? FindBody() : body_;
    Affine2D toBody = ToBodySpace(target);
    Vec3 p = t->position();
    float reach = std::fabs(p.x) + std::fabs(p.y);
    // A collider that moves along with its rigid body keeps the same placement in body space and
    // ends up doing nothing here; one that shifts relative to the body is rebuilt.
    if (needsAttach_ || shapeDirty_ || target != body_ || !Close(toBody, toBody_, reach)) Build(target, toBody);
    else if (ownBody_) MoveOwnBody();
    stamp_ = t->changeStamp();
}

void Collider2D::Detach() {
    if (!physics_) return;
    // Fixtures are destroyed while their body still exists. If there is no simulation body, the
    // list is simply cleared.
    if (b2Body* b = simulationBody())
        for (b2Fixture* f : fixtures_) b->DestroyFixture(f);
    fixtures_.clear();
    if (ownBody_) {
        physics_->simulation().DestroyBody(ownBody_);
        ownBody_ = nullptr;
    }
    if (Rigidbody2D* was = body_) {
        // Cleared before the calls below, so this collider no longer counts itself as attached
        // when the body works out its mass again.
        body_ = nullptr;
        was->Release(this);
        was->ApplyMass();
    }
    needsAttach_ = true;
}

void Collider2D::Build(Rigidbody2D* target, const Affine2D& toBody) {
    // A change of body needs a full Detach; otherwise the body is kept and just its fixtures are
    // replaced.
    if (target != body_ || (target && ownBody_)) Detach();
    else if (b2Body* b = simulationBody()) {
        for (b2Fixture* f : fixtures_) b->DestroyFixture(f);
        fixtures_.clear();
    }
    body_ = target;
    b2Body* b = nullptr;
    if (target) {
        target->Attach(this);
        b = target->simulationBody();
    } else if (ownBody_) {
        MoveOwnBody();
        b = ownBody_;
    } else {
        Affine2D pose = PoseOf(transform());
        b2BodyDef def;
        def.type = b2_staticBody;
        // A pose that isn't finite leaves the new body at the origin; MoveOwnBody places it once
        // the pose is finite again.
        if (Finite(pose)) {
            def.position.Set(pose.tx, pose.ty);
            def.angle = transform()->rotation() * Mathf::Deg2Rad;
        }
        b = ownBody_ = physics_->simulation().CreateBody(&def);
    }
    toBody_ = toBody;
    RememberChain();
    // This must follow Detach, which raises the flag. Both flags are cleared even when pieces are
    // dropped later, so a bad shape isn't rebuilt on each Sync without a change.
    needsAttach_ = false;
    shapeDirty_ = false;

    ColliderShapes& pieces = t_pieces;
    pieces.Clear();
    if (Finite(toBody)) BuildShapes(toBody, pieces);
    bool dropped = false;
    for (const ColliderShape& piece : pieces) AddFixture(b, piece, dropped);
    // Reported once per collider, because a scaled or animated object may be rebuilt every frame.
    if (dropped && !tinyReported_) {
        tinyReported_ = true;
        Debug::LogError(Format("{0} on '{1}': its shape (or a part of it) is too small or badly scaled to "
                               "collide and was left out",
                               type().name, gameObject()->path()));
    }
    // Mass is worked out after the last fixture is in place, since its spread depends on all of
    // them.
    if (target) target->ApplyMass();
}

// Unusable pieces are refused here, before Box2D's own assertions can meet them. CreateFixture
// clones the shape, so the local shapes may go out of scope afterwards.
void Collider2D::AddFixture(b2Body* b, const ColliderShape& piece, bool& dropped) {
    b2FixtureDef def;
    def.density = 1;  // only the spread of mass comes from the shapes; its amount is the body's
    def.friction = friction_;
    def.restitution = bounciness_;
    def.isSensor = isTrigger_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2ChainShape chain;
    switch (piece.kind) {
        case ColliderShape::Kind::Circle:
            if (!Finite(piece.center) || !std::isfinite(piece.radius) || piece.radius < b2_linearSlop) {
                dropped = true;
                return;
            }
            circle.m_p.Set(piece.center.x, piece.center.y);
            circle.m_radius = piece.radius;
            def.shape = &circle;
            break;
        case ColliderShape::Kind::Polygon: {
            for (Vec2 p : piece.points)
                if (!Finite(p)) {
                    dropped = true;
                    return;
                }
            std::vector<b2Vec2>& corners = t_welded;
            Weld(piece.points, b2_linearSlop, true, corners);
            if (corners.size() < 3 || corners.size() > b2_maxPolygonVertices ||
                Area(corners) <= b2_linearSlop * b2_linearSlop) {
                dropped = true;
                return;
            }
            polygon.Set(corners.data(), int32(corners.size()));
            def.shape = &polygon;
            break;
        }
        case ColliderShape::Kind::Chain: {
            for (Vec2 p : piece.points)
                if (!Finite(p)) {
                    dropped = true;
                    return;
                }
            std::vector<b2Vec2>& points = t_welded;
            // Box2D asserts that neighbouring chain points lie more than b2_linearSlop apart; the
            // extra half keeps rounding clear of that limit.
            Weld(piece.points, 1.5f * b2_linearSlop, false, points);
            if (points.size() < 2) {
                dropped = true;
                return;
            }
            // Ghost ends continue the first and last edges, so bodies slide off them smoothly.
            b2Vec2 before = 2.0f * points.front() - points[1];
            // For the points (0,0), (1,0), (1,2) the ghosts are (-1,0) and (1,4).
            b2Vec2 after = 2.0f * points.back() - points[points.size() - 2];
            chain.CreateChain(points.data(), int32(points.size()), before, after);
            def.shape = &chain;
            break;
        }
    }
    fixtures_.push_back(b->CreateFixture(&def));
}

void Collider2D::MoveOwnBody() {
    Affine2D pose = PoseOf(transform());
    float angle = transform()->rotation() * Mathf::Deg2Rad;
    if (!Finite(pose)) return;
    b2Vec2 now = ownBody_->GetPosition();
    // SetTransform updates the collision tree even for an unchanged pose, so it is called just for
    // a real move.
    if (now.x != pose.tx || now.y != pose.ty || ownBody_->GetAngle() != angle)
        ownBody_->SetTransform({pose.tx, pose.ty}, angle);
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    for (b2Fixture* f : fixtures_) f->SetSensor(trigger);
    if (body_) body_->ApplyMass();  // triggers carry no mass
}

void Collider2D::SetOffset(Vec2 offset) {
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::SetFriction(float friction) {
    friction_ = friction;
    // Box2D keeps the old mixed value in contacts that already exist; new contacts use the new
    // one. The same goes for restitution below.
    for (b2Fixture* f : fixtures_) f->SetFriction(friction);
}

void Collider2D::SetBounciness(float bounciness) {
    bounciness_ = bounciness;
    for (b2Fixture* f : fixtures_) f->SetRestitution(bounciness);
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) {
    // Brings in transforms changed since the last step, so the test sees objects where they are
    // now. Chains have no inside in Box2D and never contain a point.
    if (physics_) physics_->SyncTransforms();
    b2Body* b = simulationBody();
    if (!b || !b->IsEnabled()) return false;
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint({worldPoint.x, worldPoint.y})) return true;
    return false;
}

bool Collider2D::IsTouching(const Collider2D* other) const {
    return physics_ && physics_->contacts().Touching(this, other);
}

void Collider2D::ReportFieldProblem(std::string_view field, std::string_view problem) const {
    // One flag serves all the fields, so after the first report a problem in another field stays
    // silent too.
    if (problemReported_) return;
    problemReported_ = true;
    Debug::LogError(Format("{0} on '{1}': field '{2}' {3}", type().name, gameObject()->path(), field, problem));
}

}  // namespace eng
