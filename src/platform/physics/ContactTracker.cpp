/*
 * Counts Box2D touches between pairs of colliders during the simulation step and turns the counts
 * into game messages once it is over. BeginContact and EndContact do no more than update the
 * pair's record in pairs_; Deliver compares that record with the state at the previous delivery,
 * queues what changed, and hands each message to Dispatch, which calls Tell once for each side.
 * Side a is the collider with the lower id, and stored normals and velocities run from a to b, so
 * Tell flips signs for the receiver. Deliver belongs after each step, because it also closes that
 * step's bookkeeping.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "platform/physics/Collider2D.h"
#include "platform/physics/ComponentMessages.h"
#include "platform/physics/Rigidbody2D.h"

namespace eng {

namespace {

Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}
Vec2 V(b2Vec2 v) { return {v.x, v.y}; }


Vec2 VelocityOf(const Rigidbody2D* body) { return body ? body->velocity() : Vec2{}; }

}  // namespace

// The same two colliders give the same key in either order: ids 7 and 3 both ways become 3 in the
// high half and 7 in the low half. Iterating pairs_ therefore follows the ids, not memory
// addresses.
uint64_t ContactTracker::Key(const Collider2D* a, const Collider2D* b) {
    unsigned lo = std::min(a->id(), b->id()), hi = std::max(a->id(), b->id());
    return uint64_t(lo) << 32 | hi;
}

// Runs once per pair of touching fixtures, so a collider whose three pieces rest on a one-piece
// floor brings touching to 3 in a single record.
void ContactTracker::BeginContact(b2Contact* contact) {
    Collider2D* fa = ColliderOf(contact->GetFixtureA());
    Collider2D* fb = ColliderOf(contact->GetFixtureB());
    if (!fa || !fb || fa == fb) return;
    bool aIsFixtureA = fa->id() < fb->id();
    Collider2D* a = aIsFixtureA ? fa : fb;
    Collider2D* b = aIsFixtureA ? fb : fa;
    const uint64_t key = Key(a, b);
    auto it = pairs_.find(key);
    const bool made = it == pairs_.end();
    if (made) {
        if (spare_.empty()) {
            it = pairs_.try_emplace(key).first;
        } else {
            // A node's key can be changed while it is outside the map. The find above missed, so
            // the insert cannot meet a duplicate, and Reset has already blanked the record.
            std::map<uint64_t, Pair>::node_type node = std::move(spare_.back());
            spare_.pop_back();
            node.key() = key;
            it = pairs_.insert(std::move(node)).position;
        }
    }
    Pair& p = it->second;
    // Objects and bodies are noted now so that an exit can still find its receiver after a
    // collider has been destroyed.
    if (made) {
        p.a = a;
        p.b = b;
        p.objectA = a->gameObject();
        p.objectB = b->gameObject();
        p.bodyA = a->attachedRigidbody();
        p.bodyB = b->attachedRigidbody();
        p.trigger = a->isTrigger() || b->isTrigger();
    }
    // Further pieces of a pair already in touch must not overwrite the first impact, and a pair
    // whose shapes were rebuilt while touching is not a new hit.
    if (p.touching == 0 && !p.wasTouching) CaptureEnter(p, contact, aIsFixtureA);
    ++p.touching;
    p.touchedInStep = true;
}

// Lowers the count and leaves the record in place, since handlers can cause this call while
// Deliver still holds pointers to pairs. Key reads both ids, so a collider must still exist when
// its fixtures are destroyed.
void ContactTracker::EndContact(b2Contact* contact) {
    Collider2D* fa = ColliderOf(contact->GetFixtureA());
    Collider2D* fb = ColliderOf(contact->GetFixtureB());
    if (!fa || !fb || fa == fb) return;
    auto it = pairs_.find(Key(fa, fb));
    if (it != pairs_.end() && it->second.touching > 0) --it->second.touching;
}

void ContactTracker::CaptureEnter(Pair& p, b2Contact* contact, bool aIsFixtureA) {
    p.enterPoints.clear();
    p.enterNormal = {};
    int n = contact->GetManifold()->pointCount;  // zero for triggers
    if (n > 0) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        // Box2D's world normal points from fixture A to fixture B, so it is negated when a owns
        // fixture B.
        p.enterNormal = aIsFixtureA ? V(wm.normal) : -V(wm.normal);
        for (int i = 0; i < n; ++i) p.enterPoints.push_back({V(wm.points[i]), {}, wm.separations[i]});
    }
    Vec2 va = V(contact->GetFixtureA()->GetBody()->GetLinearVelocity());
    Vec2 vb = V(contact->GetFixtureB()->GetBody()->GetLinearVelocity());
    p.enterVelocity = aIsFixtureA ? vb - va : va - vb;
    p.enterFresh = true;
}

// Reads the state of the last delivery, not the live count, so rebuilding shapes between steps
// does not change the answer.
bool ContactTracker::Touching(const Collider2D* a, const Collider2D* b) const {
    if (!a || !b) return false;
    auto it = pairs_.find(Key(a, b));
    return it != pairs_.end() && it->second.wasTouching;
}

void ContactTracker::Deliver() {
    messages_.clear();
    for (auto& [key, p] : pairs_) {
        bool now = p.touching > 0;
        if (!p.wasTouching) {
            // A pair that met and parted within one step has touching 0 but touchedInStep set, and
            // gets an enter followed by an exit.
            if (now || p.touchedInStep) messages_.push_back({Phase::Enter, p.trigger, &p});
            if (!now && p.touchedInStep) messages_.push_back({Phase::Exit, p.trigger, &p});
        } else if (!now) {
            messages_.push_back({Phase::Exit, p.trigger, &p});
        } else {
            Collider2D* a = p.a.get();
            Collider2D* b = p.b.get();
            bool trigger = (a && a->isTrigger()) || (b && b->isTrigger());
            // Each message carries its own trigger flag, so the exit keeps the old kind even
            // though the pair's flag changes before anything is sent.
            if (trigger != p.trigger) {
                messages_.push_back({Phase::Exit, p.trigger, &p});
                messages_.push_back({Phase::Enter, trigger, &p});
                p.trigger = trigger;
            } else {
                messages_.push_back({Phase::Stay, trigger, &p});
            }
        }
        p.wasTouching = now;
        p.touchedInStep = false;
        p.closed = !now;
    }
    // Handlers may end more contacts (by destroying or disabling colliders); those only lower
    // touch counts, and the pairs they end are delivered after the next step.
    batch_.swap(messages_);
    // Pair pointers stay valid here because map nodes do not move and none is extracted until
    // every message is out.
    for (const Message& m : batch_) Dispatch(m);
    batch_.clear();
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        const Pair& p = it->second;
        // A pair that handlers brought to zero is not closed and waits for its exit; a closed pair
        // that touches again during the handlers is kept too.
        if (!p.closed || p.touching != 0) {
            ++it;
            continue;
        }
        auto next = std::next(it);
        spare_.push_back(pairs_.extract(it));
        Reset(spare_.back().mapped());
        it = next;
    }
}

void ContactTracker::Reset(Pair& p) {
    std::vector<ContactPoint2D> room = std::move(p.enterPoints);
    room.clear();
    p = Pair{};
    p.enterPoints = std::move(room);
}

void ContactTracker::CurrentPoints(const Pair& p, std::vector<ContactPoint2D>& points, Vec2& normalAB) {
    Collider2D* a = p.a.get();
    Collider2D* b = p.b.get();
    if (!a || !b || !a->simulationBody() || !b->simulationBody()) return;
    // Walk the moving side: a static ground touches everything, a moving body a few things.
    b2Body* walk = a->simulationBody()->GetType() == b2_staticBody ? b->simulationBody() : a->simulationBody();
    for (b2ContactEdge* e = walk->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (!c->IsTouching()) continue;
        Collider2D* fa = ColliderOf(c->GetFixtureA());
        Collider2D* fb = ColliderOf(c->GetFixtureB());
        bool forward = fa == a && fb == b;
        if (!forward && !(fa == b && fb == a)) continue;
        int n = c->GetManifold()->pointCount;
        if (n == 0) continue;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        if (points.empty()) normalAB = forward ? V(wm.normal) : -V(wm.normal);
        for (int i = 0; i < n; ++i) points.push_back({V(wm.points[i]), {}, wm.separations[i]});
    }
}

void ContactTracker::Dispatch(const Message& m) {
    Pair& p = *m.pair;
    std::vector<ContactPoint2D>& points = points_;
    points.clear();
    Vec2 normalAB;
    if (!m.trigger && m.phase != Phase::Exit) {
        // An enter caused by a trigger change has no fresh capture, so its points come from the
        // live contacts.
        if (m.phase == Phase::Enter && p.enterFresh) {
            points = p.enterPoints;
            normalAB = p.enterNormal;
        } else {
            CurrentPoints(p, points, normalAB);
        }
    }
    Tell(p, m, true, points, normalAB);
    Tell(p, m, false, points, normalAB);
    // Cleared after both sides are told, because Tell also uses it to choose the velocity.
    if (m.phase == Phase::Enter) p.enterFresh = false;
}

void ContactTracker::Tell(Pair& p, const Message& m, bool sideA, const std::vector<ContactPoint2D>& points,
                          Vec2 normalAB) {
    Collider2D* own = (sideA ? p.a : p.b).get();
    Collider2D* other = (sideA ? p.b : p.a).get();
    GameObject* ownObject = (sideA ? p.objectA : p.objectB).get();
    bool& told = sideA ? p.toldA : p.toldB;
    // A receiver inactive at the enter is never marked as told, so it gets no stay or exit for
    // that touch either.
    if (!ownObject || !ownObject->activeInHierarchy()) return;
    switch (m.phase) {
        case Phase::Enter:
            if (!own || !other) return;  // gone before its turn: it never entered, so it never exits
            told = true;
            break;
        case Phase::Stay:
            if (!told || !own || !other) return;
            break;
        case Phase::Exit:
            if (!told) return;
            told = false;
            break;
    }
    if (m.trigger) {
        detail::SendToComponents(ownObject, [&](Component* c) {
            if (m.phase == Phase::Enter) c->OnTriggerEnter2D(other);
            else if (m.phase == Phase::Stay) c->OnTriggerStay2D(other);
            else c->OnTriggerExit2D(other);
        });
        return;
    }
    // One report reused for every pair: handlers get it by reference for the call only.
    Collision2D& hit = hit_;
    std::vector<ContactPoint2D> room = std::move(hit.contacts);
    room.clear();
    hit = Collision2D{};
    hit.contacts = std::move(room);
    hit.collider = other;
    hit.otherCollider = own;
    hit.rigidbody = (sideA ? p.bodyB : p.bodyA).get();
    hit.otherRigidbody = (sideA ? p.bodyA : p.bodyB).get();
    GameObject* otherObject = (sideA ? p.objectB : p.objectA).get();
    hit.gameObject = hit.rigidbody ? hit.rigidbody->gameObject() : otherObject;
    hit.transform = hit.gameObject ? hit.gameObject->transform() : nullptr;
    Vec2 normal = sideA ? -normalAB : normalAB;  // from the incoming collider towards the receiver
    for (const ContactPoint2D& c : points) hit.contacts.push_back({c.point, normal, c.separation});
    if (!points.empty()) hit.normal = normal;
    // If b falls at (0, -5) onto a resting a, enterVelocity is (0, -5): a's side receives that and
    // b's side (0, 5). Live velocities would already show the result of the impact.
    if (m.phase == Phase::Enter && p.enterFresh)
        hit.relativeVelocity = sideA ? p.enterVelocity : -p.enterVelocity;
    else
        hit.relativeVelocity = VelocityOf(hit.rigidbody) - VelocityOf(hit.otherRigidbody);
    detail::SendToComponents(ownObject, [&](Component* c) {
        if (m.phase == Phase::Enter) c->OnCollisionEnter2D(hit);
        else if (m.phase == Phase::Stay) c->OnCollisionStay2D(hit);
        else c->OnCollisionExit2D(hit);
    });
}

}  // namespace eng
