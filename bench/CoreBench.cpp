// Engine core: frame cost, routines, events, template copies, scene loading.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "AllocCounter.h"
#include "platform/Debug.h"
#include "platform/EngineTypes.h"
#include "platform/Event.h"
#include "platform/SceneLoader.h"
#include "platform/SceneManager.h"
#include "platform/World.h"

using namespace eng;

namespace {

// A component with next to no work in Update, so a frame full of them measures the engine's
// dispatch. Only speed is visited as a field, which lets the scene text set it; angle is running
// state.
struct Spinner : Component {
    float angle = 0, speed = 1;
    void Update() override { angle += speed * Time::deltaTime(); }
    void Visit(FieldVisitor& v) override {
        Component::Visit(v);
        v("speed", speed);
    }
};

// Its routine never finishes: it suspends until the next frame, is resumed once and suspends
// again, so 1000 of them give 1000 resumes a frame.
struct Waiter : Component {
    Routine Loop() {
        for (;;) co_await NextFrame();
    }
};

// Carries two object references and a plain value, so that copying a template and loading a scene
// both have references to deal with as well as data.
struct Linked : Component {
    Ref<GameObject> other;
    Ref<Transform> point;
    int value = 3;
    void Visit(FieldVisitor& v) override {
        Component::Visit(v);
        v("other", other);
        v("point", point);
        v("value", value);
    }
};

// Runs at the start of each benchmark, so these registrations are repeated within one process.
// Spinner and Linked are registered because the scene text names them as types; Waiter is only
// added from code.
void Quiet() {
    Debug::SetEchoToStderr(false);
    RegisterEngineTypes();
    RegisterComponent<Spinner>("Spinner");
    RegisterComponent<Linked>("Linked");
}

void BM_Frame1000Updating(benchmark::State& state) {
    Quiet();
    World world;
    for (int i = 0; i < 1000; ++i) world.CreateGameObject("o")->AddComponent<Spinner>();
    for (int i = 0; i < 10; ++i) world.Frame(1.f / 60);  // settle: Start and list capacity
    size_t before = bench::AllocationsNow();
    for (auto _ : state) world.Frame(1.f / 60);
    state.counters["allocs/frame"] = double(bench::AllocationsNow() - before) / double(state.iterations());
}
BENCHMARK(BM_Frame1000Updating)->Unit(benchmark::kMicrosecond);

void BM_Resume1000Routines(benchmark::State& state) {
    Quiet();
    World world;
    for (int i = 0; i < 1000; ++i) {
        auto* w = world.CreateGameObject("w")->AddComponent<Waiter>();
        w->StartCoroutine(w->Loop());
    }
    // The first frames take the routines past their start, so the count below covers resuming
    // alone.
    for (int i = 0; i < 10; ++i) world.Frame(1.f / 60);
    size_t before = bench::AllocationsNow();
    for (auto _ : state) world.Frame(1.f / 60);
    state.counters["allocs/frame"] = double(bench::AllocationsNow() - before) / double(state.iterations());
}
BENCHMARK(BM_Resume1000Routines)->Unit(benchmark::kMicrosecond);

void BM_RaiseEvent10Subscribers(benchmark::State& state) {
    Quiet();
    World world;
    // Declared after the world and therefore destroyed before it, while the spinners its delegates
    // point to still exist.
    Event<int> ev;
    std::vector<Spinner*> subs;
    for (int i = 0; i < 10; ++i) {
        auto* s = world.CreateGameObject("s")->AddComponent<Spinner>();
        ev += Delegate<int>(s, 1, [s](int v) { s->angle += float(v); });
    }
    size_t before = bench::AllocationsNow();
    for (auto _ : state) ev.Raise(1);
    state.counters["allocs/raise"] = double(bench::AllocationsNow() - before) / double(state.iterations());
}
BENCHMARK(BM_RaiseEvent10Subscribers);

// Builds a tree of count objects and returns its root. Every third object hangs from the root and
// the others from the one before, giving short chains: n1 > n2, n3 > n4 > n5, n6 > n7 > n8. Each
// Linked points at the root and at the previous object, so references also cross between chains,
// as from n3 to n2.
GameObject* BuildTemplate(World& world, int count) {
    GameObject* root = world.CreateGameObject("root");
    root->AddComponent<Spinner>();
    GameObject* prev = root;
    for (int i = 1; i < count; ++i) {
        GameObject* go = world.CreateGameObject("n" + std::to_string(i));
        go->transform()->SetParent(i % 3 ? prev->transform() : root->transform(), false);
        auto* l = go->AddComponent<Linked>();
        l->other = root;
        l->point = prev->transform();
        prev = go;
    }
    return root;
}

void BM_Copy20ObjectTemplate(benchmark::State& state) {
    Quiet();
    World world;
    GameObject* tmpl = BuildTemplate(world, 20);
    for (auto _ : state) {
        GameObject* copy = world.Instantiate(tmpl);
        // Only Instantiate is timed. The copy is destroyed with the clock stopped, which also
        // keeps the world the same size for each iteration.
        state.PauseTiming();
        world.DestroyImmediate(copy);
        world.Frame(0);  // frees what was destroyed
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Copy20ObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_Load200ObjectScene(benchmark::State& state) {
    Quiet();
    // 50 groups of one parent and three children make the 200 objects. References are written as
    // paths: in group 3 the children name "g3" and "g3/k0", so k0 points at itself.
    Json objects = Json::array();
    for (int i = 0; i < 50; ++i) {
        Json kids = Json::array();
        for (int k = 0; k < 3; ++k)
            kids.push_back({{"name", "k" + std::to_string(k)},
                            {"transform", {{"position", {k, 1, 0}}}},
                            {"components", Json::array({{{"type", "Linked"}, {"other", "g" + std::to_string(i)},
                                                         {"point", "g" + std::to_string(i) + "/k0"}, {"value", k}}})}});
        objects.push_back({{"name", "g" + std::to_string(i)},
                           {"transform", {{"position", {i, 0, 0}}}},
                           {"components", Json::array({{{"type", "Spinner"}, {"speed", 2.5}}})},
                           {"children", kids}});
    }
    // Turned into text once, outside the loop, so that each iteration pays for parsing but not for
    // writing.
    std::string text = Json{{"objects", objects}}.dump();
    World world;
    for (auto _ : state) {
        Json doc = ParseJsonText(text, "bench.json");
        SceneLoader loader(world, "bench.json", false);
        auto roots = loader.BuildScene(doc);
        world.FinishLoading(roots);
        state.PauseTiming();
        // Without this the next iteration would load into a world that already holds objects with
        // the same names, and the world would grow by 200 objects each time.
        for (GameObject* r : roots) world.DestroyImmediate(r);
        world.Frame(0);
        state.ResumeTiming();
    }
    state.counters["objects"] = 200;
}
BENCHMARK(BM_Load200ObjectScene)->Unit(benchmark::kMicrosecond);

}  // namespace
