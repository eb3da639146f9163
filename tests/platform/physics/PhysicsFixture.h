#pragma once
// Shared set-up of the physics tests: a headless world, functions that build bodies and
// colliders in a line, and a component that writes down every physics message it gets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/Harness.h"

namespace physics_test {

/// Writes "Owner:Message:Other" lines to a journal that outlives the objects; "null" stands for
/// a collider that no longer exists. `react` runs after the line is written, for tests that
/// change the scene from inside a message.
struct ContactLog : eng::Component {
    std::vector<std::string>* journal = nullptr;
    std::function<void(ContactLog& self, const char* message, eng::Collider2D* other)> react;

    void Note(const char* message, eng::Collider2D* other);
    void OnCollisionEnter2D(const eng::Collision2D& c) override { Note("CollisionEnter", c.collider); }
    void OnCollisionStay2D(const eng::Collision2D& c) override { Note("CollisionStay", c.collider); }
    void OnCollisionExit2D(const eng::Collision2D& c) override { Note("CollisionExit", c.collider); }
    void OnTriggerEnter2D(eng::Collider2D* other) override { Note("TriggerEnter", other); }
    void OnTriggerStay2D(eng::Collider2D* other) override { Note("TriggerStay", other); }
    void OnTriggerExit2D(eng::Collider2D* other) override { Note("TriggerExit", other); }
    void OnMouseDown() override { Note("MouseDown", nullptr); }
    void OnMouseUp() override { Note("MouseUp", nullptr); }
};

class PhysicsTest : public ::testing::Test {
public:
    testing_support::Harness h;
    eng::World& world = h.world();
    std::vector<std::string> journal;

    eng::GameObject* Object(const std::string& name, eng::Vec2 at, eng::Transform* parent = nullptr);
    /// An object with a body of the given type.
    eng::GameObject* Body(const std::string& name, eng::Vec2 at,
                          eng::RigidbodyType2D type = eng::RigidbodyType2D::Dynamic);
    eng::BoxCollider2D* Box(eng::GameObject* go, eng::Vec2 size);
    eng::CircleCollider2D* Circle(eng::GameObject* go, float radius);
    /// A static box 40 wide whose top is at `top`.
    eng::GameObject* Ground(float top = 0);
    ContactLog* Log(eng::GameObject* go);
    eng::Rigidbody2D* BodyOf(eng::GameObject* go) { return go->GetComponent<eng::Rigidbody2D>(); }

    /// Frames of exactly one fixed step each.
    void Steps(int n);
    /// The journal lines of one object, with each run of equal stay lines shown once as "...*".
    std::vector<std::string> Story(const std::string& owner) const;
    int Count(const std::string& line) const;
};

}  // namespace physics_test
