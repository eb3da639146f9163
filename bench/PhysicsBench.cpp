// One fixed physics step of a busy scene: 60 dynamic bodies (boxes, balls, capsules) piled in
// a walled pit, 20 triggers among them, and a listener on every body, so each step carries
// the stay messages of every touching pair.
#include <benchmark/benchmark.h>

#include "platform/Debug.h"
#include "platform/EngineTypes.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

using namespace eng;

namespace {

struct Listener : Component {
    long messages = 0;
    void OnCollisionStay2D(const Collision2D&) override { ++messages; }
    void OnTriggerStay2D(Collider2D*) override { ++messages; }
};

GameObject* Place(World& w, const char* name, Vec2 at) {
    GameObject* go = w.CreateGameObject(name);
    go->transform()->SetPosition({at.x, at.y, 0});
    return go;
}

void Wall(World& w, Vec2 at, Vec2 size) { Place(w, "Wall", at)->AddComponent<BoxCollider2D>()->SetSize(size); }

void BuildPit(World& w) {
    Wall(w, {0, -0.5f}, {14, 1});
    Wall(w, {-7.5f, 5}, {1, 12});
    Wall(w, {7.5f, 5}, {1, 12});
    for (int i = 0; i < 60; ++i) {
        GameObject* go = Place(w, "Body", {-5.5f + (i % 10) * 1.2f, 1 + (i / 10) * 1.3f});
        go->AddComponent<Rigidbody2D>();
        switch (i % 3) {
            case 0: go->AddComponent<BoxCollider2D>()->SetSize({0.8f, 0.8f}); break;
            case 1: go->AddComponent<CircleCollider2D>()->SetRadius(0.45f); break;
            default: go->AddComponent<CapsuleCollider2D>()->SetSize({0.45f, 0.95f}); break;
        }
        go->AddComponent<Listener>();
    }
    for (int i = 0; i < 20; ++i) {
        auto* zone = Place(w, "Zone", {-6 + (i % 5) * 3.f, 0.5f + (i / 5) * 1.5f})->AddComponent<BoxCollider2D>();
        zone->SetSize({1.5f, 1.5f});
        zone->SetIsTrigger(true);
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    RegisterEngineTypes();
    World world;
    BuildPit(world);
    PhysicsWorld& physics = world.service<PhysicsWorld>();
    const float dt = world.clock().fixedDeltaTime;
    // Five seconds: the pile has formed and sits in the triggers.
    for (int i = 0; i < 250; ++i) physics.FixedStep(dt);
    for (auto _ : state) physics.FixedStep(dt);
    state.counters["pairs"] = double(physics.contacts().pairCount());
    state.counters["bodies"] = double(physics.bodyCount());
}

// The median of the repetitions is the figure to watch.
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace
