/*
 * Runs the simulation and answers ray and point queries on it. The constructor registers two
 * hooks: one calls FixedStep, the other runs the pointer press. Steps and queries both start with
 * SyncTransforms, so changes made by code are in place before the simulation moves or is read.
 * Results find their way back from fixtures to colliders through the fixture's user data.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/ProjectSettings.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "platform/Debug.h"
#include "platform/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace eng {

namespace {

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Bit n of the mask admits layer n. A mask of ~(1 << 2) shifted right by 2 ends in 0, so layer 2
// is left out, while -1 admits all 32.
bool InMask(const Collider2D* c, int layerMask) { return (layerMask >> c->gameObject()->layer() & 1) != 0; }

// Gathers one hit per collider along a ray. The distance, rigidbody and transform are filled in
// later by RaycastAll.
struct RayHits : b2RayCastCallback {
    int mask;
    std::vector<std::pair<Collider2D*, RaycastHit2D>> nearest;  // one per collider
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Collider2D* c = ColliderOf(f);
        // Returning -1 makes the simulation ignore this fixture and carry on with the ray
        // unshortened.
        if (!c || !InMask(c, mask)) return -1;
        Keep(c, {point.x, point.y}, {normal.x, normal.y}, fraction);
        return 1;  // go on: every collider along the ray, not only the nearest
    }
    void Keep(Collider2D* c, Vec2 point, Vec2 normal, float fraction) {
        // A collider can own several fixtures, and they are not reported in order of distance. If
        // one is hit at 0.4 and another at 0.25, the entry ends up at 0.25.
        for (auto& [k, hit] : nearest)
            if (k == c) {
                if (fraction < hit.fraction) hit = Hit(c, point, normal, fraction);
                return;
            }
        nearest.emplace_back(c, Hit(c, point, normal, fraction));
    }
    static RaycastHit2D Hit(Collider2D* c, Vec2 point, Vec2 normal, float fraction) {
        RaycastHit2D h;
        h.collider = c;
        h.point = point;
        h.normal = normal;
        h.fraction = fraction;
        return h;
    }
};

// The box query reports fixtures whose bounding boxes overlap, so TestPoint makes the exact check.
// The search in found keeps a collider with several fixtures from being listed twice.
struct PointHits : b2QueryCallback {
    b2Vec2 point;
    int mask;
    std::vector<Collider2D*> found;
    bool ReportFixture(b2Fixture* f) override {
        Collider2D* c = ColliderOf(f);
        if (c && InMask(c, mask) && f->TestPoint(point) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        // Returning true continues the query.
        return true;
    }
};

// The simulation is queried by box, so the point gets a tiny margin on each side.
b2AABB PointBox(b2Vec2 p) {
    b2AABB box;
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    return box;
}

bool ValidLayer(int layer, const char* call) {
    if (layer >= 0 && layer < LayerCollisionFilter::kLayers) return true;
    Debug::LogError(Format("Physics2D.{0}: layer {1} does not exist (layers are 0 to 31)", call, layer));
    return false;
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world), sim_(std::make_unique<b2World>(b2Vec2(0, -9.81f))) {
    // No fixtures exist yet, so the filter can be set directly without refiltering.
    for (auto [a, b] : world.settings().ignoredLayerPairs()) filter_.SetIgnored(a, b, true);
    // The simulation keeps plain pointers to the filter and the listener, so both must outlive it.
    sim_->SetContactFilter(&filter_);
    sim_->SetContactListener(&contacts_);
    // Sleeping bodies keep stale contacts against colliders moved by code, and would stop the
    // stay messages; the game has few bodies, so all stay awake.
    sim_->SetAllowSleeping(false);
    fixedHook_ = world.AddHook(FramePhase::FixedStep, [this] { FixedStep(world_.clock().fixedDeltaTime); });
    pointerHook_ = world.AddHook(FramePhase::Pointer, [this] { press_.Run(*this); });
}

PhysicsWorld::~PhysicsWorld() {
    // The hooks capture this, so they must be gone before the object is.
    world_.RemoveHook(fixedHook_);
    world_.RemoveHook(pointerHook_);
    sim_.reset();
}

Vec2 PhysicsWorld::gravity() const {
    b2Vec2 g = sim_->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 g) {
    if (!std::isfinite(g.x) || !std::isfinite(g.y)) {
        Debug::LogError("Physics2D.SetGravity: the gravity must be finite numbers; it stays as it was");
        return;
    }
    sim_->SetGravity({g.x, g.y});
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a, "IgnoreLayerCollision") || !ValidLayer(b, "IgnoreLayerCollision")) return;
    // Without a change there is nothing to refilter.
    if (filter_.Ignored(a, b) == ignore) return;
    filter_.SetIgnored(a, b, ignore);
    // Refiltering ends pairs already touching in the next step (they get their exits) and
    // lets newly allowed ones meet.
    for (Collider2D* c : colliders_) {
        int layer = c->gameObject()->layer();
        if (layer != a && layer != b) continue;
        for (b2Fixture* f : c->fixtures()) f->Refilter();
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (!ValidLayer(a, "GetIgnoreLayerCollision") || !ValidLayer(b, "GetIgnoreLayerCollision")) return false;
    return filter_.Ignored(a, b);
}

std::vector<RaycastHit2D> PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> out;
    Vec2 dir = direction.normalized();
    // A zero direction has no normal form to follow, and non-finite input would spoil the
    // arithmetic below; both give an empty result.
    if (dir == Vec2{} || !std::isfinite(origin.x) || !std::isfinite(origin.y) || std::isnan(distance)) return out;
    // A negative distance becomes 0, which leaves only the colliders around the origin. An
    // infinite one becomes 10,000.
    float length = std::isfinite(distance) ? std::max(0.f, distance) : kUnlimitedRay;
    SyncTransforms();
    RayHits hits;
    hits.mask = layerMask;
    // A ray that starts inside a shape does not see it from the simulation; report it at 0.
    PointHits inside;
    inside.point = {origin.x, origin.y};
    inside.mask = layerMask;
    sim_->QueryAABB(&inside, PointBox(inside.point));
    // The normal points back along the ray. These entries go in first with fraction 0, and Keep
    // replaces only on a smaller fraction, so a later hit on the same collider cannot displace
    // them.
    for (Collider2D* c : inside.found) hits.Keep(c, origin, -dir, 0);
    b2Vec2 from(origin.x, origin.y), to(origin.x + dir.x * length, origin.y + dir.y * length);
    // Far from the origin a short ray can round to nothing, which the simulation refuses.
    if ((to - from).LengthSquared() > 0) sim_->RayCast(&hits, from, to);
    // The stable sort leaves hits at equal fractions in the order they were found.
    std::stable_sort(hits.nearest.begin(), hits.nearest.end(),
                     [](const auto& x, const auto& y) { return x.second.fraction < y.second.fraction; });
    for (auto& [c, hit] : hits.nearest) {
        // The fraction is relative to the length used: 0.25 of a ray of length 8 is a distance of
        // 2.
        hit.distance = hit.fraction * length;
        hit.rigidbody = c->attachedRigidbody();
        hit.transform = c->transform();
        out.push_back(hit);
    }
    return out;
}

std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(Vec2 point, int layerMask) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return {};
    SyncTransforms();
    PointHits hits;
    hits.point = {point.x, point.y};
    hits.mask = layerMask;
    sim_->QueryAABB(&hits, PointBox(hits.point));
    // Smaller z comes first; at equal z the larger id wins, which also makes the order definite.
    std::sort(hits.found.begin(), hits.found.end(), [](Collider2D* a, Collider2D* b) {
        float za = a->transform()->position().z, zb = b->transform()->position().z;
        return za != zb ? za < zb : a->id() > b->id();
    });
    return hits.found;
}

void PhysicsWorld::FixedStep(float dt) {
    // Written this way round so that a NaN is rejected along with zero and negative steps.
    if (!(dt > 0)) return;
    SyncTransforms();
    // The loops walk bodies_ directly, so BeforeStep and AfterStep must not add or remove bodies.
    for (Rigidbody2D* b : bodies_) b->BeforeStep();
    sim_->Step(dt, kVelocityIterations, kPositionIterations);
    for (Rigidbody2D* b : bodies_) b->AfterStep();
    // Messages go out last, when the simulation is unlocked and every body has had its AfterStep.
    contacts_.Deliver();
}

void PhysicsWorld::SyncTransforms() {
    // During a step the simulation refuses changes to bodies and fixtures, so a query made from a
    // callback sees it as it stands.
    if (sim_->IsLocked()) return;
    for (Rigidbody2D* b : bodies_) b->SyncFromTransform();
    for (Collider2D* c : colliders_) c->Sync();
}

// The item remembers its index in slot_, and a negative slot_ means it is not listed. Adding it
// twice therefore does nothing.
template <typename T>
void PhysicsWorld::AddTo(std::vector<T*>& list, T* item) {
    if (item->slot_ >= 0) return;
    item->slot_ = int(list.size());
    list.push_back(item);
}

// Removes in constant time by moving the last item into the gap, so the list order is not kept.
// Taking B from A, B, C leaves A, C, with C's slot_ now 1.
template <typename T>
void PhysicsWorld::RemoveFrom(std::vector<T*>& list, T* item) {
    if (item->slot_ < 0) return;
    size_t i = size_t(item->slot_);
    list[i] = list.back();
    list[i]->slot_ = int(i);
    list.pop_back();
    // Must come last: when the item is itself the final entry, the lines above have just written
    // its old index back.
    item->slot_ = -1;
}

void PhysicsWorld::Add(Rigidbody2D* body) { AddTo(bodies_, body); }
void PhysicsWorld::Remove(Rigidbody2D* body) { RemoveFrom(bodies_, body); }
void PhysicsWorld::Add(Collider2D* collider) { AddTo(colliders_, collider); }
void PhysicsWorld::Remove(Collider2D* collider) { RemoveFrom(colliders_, collider); }

}  // namespace eng
