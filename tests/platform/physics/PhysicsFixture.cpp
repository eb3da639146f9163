/*
 * Builds small scenes for the physics tests and turns the messages that objects receive into text
 * lines. A test makes objects, adds colliders and a ContactLog, advances time with Steps and then
 * reads the result through Story or Count. The logs of one test write to one shared journal, so
 * lines of different objects stand in the order they arrived. A log must be added before the steps
 * whose messages matter.
 */
#include "platform/physics/PhysicsFixture.h"

#include <algorithm>

using namespace eng;

namespace physics_test {

void ContactLog::Note(const char* message, Collider2D* other) {
    std::string line = gameObject()->name() + ":" + message;
    if (std::string_view(message).rfind("Mouse", 0) != 0) line += ":" + (other ? other->gameObject()->name() : std::string("null"));
    if (journal) journal->push_back(line);
    if (react) react(*this, message, other);
}

GameObject* PhysicsTest::Object(const std::string& name, Vec2 at, Transform* parent) {
    GameObject* go = world.CreateGameObject(name);
    // The parent comes first, so that the given place is a world position whether or not there is
    // a parent.
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetPosition({at.x, at.y, 0});
    return go;
}

GameObject* PhysicsTest::Body(const std::string& name, Vec2 at, RigidbodyType2D type) {
    GameObject* go = Object(name, at);
    go->AddComponent<Rigidbody2D>()->SetBodyType(type);
    return go;
}

BoxCollider2D* PhysicsTest::Box(GameObject* go, Vec2 size) {
    auto* box = go->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    return box;
}

CircleCollider2D* PhysicsTest::Circle(GameObject* go, float radius) {
    auto* circle = go->AddComponent<CircleCollider2D>();
    circle->SetRadius(radius);
    return circle;
}

GameObject* PhysicsTest::Ground(float top) {
    GameObject* go = Object("Ground", {0, top - 0.5f});
    Box(go, {40, 1});
    return go;
}

ContactLog* PhysicsTest::Log(GameObject* go) {
    auto* log = go->AddComponent<ContactLog>();
    log->journal = &journal;
    return log;
}

void PhysicsTest::Steps(int n) {
    for (int i = 0; i < n; ++i) world.Frame(world.clock().fixedDeltaTime);
}

std::vector<std::string> PhysicsTest::Story(const std::string& owner) const {
    std::vector<std::string> out;
    for (const std::string& line : journal) {
        if (line.rfind(owner + ":", 0) != 0) continue;
        std::string shown = line.find("Stay") != std::string::npos ? line + "*" : line;
        // Repeats are dropped only for lines ending in a star, so a second enter or exit still
        // shows: enter, stay, stay, exit becomes three lines.
        if (out.empty() || out.back() != shown || shown.back() != '*') out.push_back(shown);
    }
    return out;
}

int PhysicsTest::Count(const std::string& line) const { return int(std::count(journal.begin(), journal.end(), line)); }

}  // namespace physics_test
