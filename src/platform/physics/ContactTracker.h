#pragma once
// Turns the simulation's per-piece touch events into one enter, stay and exit per pair of
// colliders. The simulation reports during its step (and when shapes are destroyed); the
// messages go out after the step, when game code may change anything, destroy included.
//
// A pair whose touch count drops to zero outside a step (shapes rebuilt, a body retyped) is
// only ended if it is still apart after the next step, so rebuilding a touching shape does
// not read as leaving and coming back.
#include <cstdint>
#include <map>
#include <vector>

#include <box2d/b2_world_callbacks.h>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/physics/Collision2D.h"

namespace eng {

class Collider2D;
class Rigidbody2D;

class ContactTracker : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    /// Sends the messages of the step that just ended.
    void Deliver();
    /// Whether two colliders touch as of the last step.
    bool Touching(const Collider2D* a, const Collider2D* b) const;
    size_t pairCount() const { return pairs_.size(); }

private:
    enum class Phase { Enter, Stay, Exit };

    struct Pair {
        Ref<Collider2D> a, b;  // a has the lower id
        Ref<GameObject> objectA, objectB;
        Ref<Rigidbody2D> bodyA, bodyB;
        int touching = 0;           // simulation contacts between the two, now
        bool wasTouching = false;   // as of the last delivery
        bool touchedInStep = false;
        bool trigger = false;
        bool toldA = false, toldB = false;  // that side has had its enter
        bool closed = false;
        // At the first touch, before the step resolved it: from a towards b.
        std::vector<ContactPoint2D> enterPoints;
        Vec2 enterNormal;
        Vec2 enterVelocity;  // b's velocity minus a's
        bool enterFresh = false;  // captured and not yet sent
    };

    struct Message {
        Phase phase;
        bool trigger;
        Pair* pair;
    };

    static uint64_t Key(const Collider2D* a, const Collider2D* b);
    void CaptureEnter(Pair& p, b2Contact* contact, bool aIsFixtureA);
    void Dispatch(const Message& m);
    void Tell(Pair& p, const Message& m, bool sideA, const std::vector<ContactPoint2D>& points, Vec2 normalAB);
    static void Reset(Pair& p);  // as new, keeping the room of its lists
    static void CurrentPoints(const Pair& p, std::vector<ContactPoint2D>& points, Vec2& normalAB);

    std::map<uint64_t, Pair> pairs_;
    // Ended pairs keep their nodes here for the next pair that begins: bodies meet and part all
    // through play, and a node per meeting would go to the heap each time.
    std::vector<std::map<uint64_t, Pair>::node_type> spare_;
    std::vector<Message> messages_, batch_;
    std::vector<ContactPoint2D> points_;
    Collision2D hit_;
};

}  // namespace eng
