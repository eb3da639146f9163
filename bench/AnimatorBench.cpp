// 100 animators stepping, each playing a looping clip of a few curves (position, rotation,
// scale, a registered colour channel) with one event per loop. Reports the time per frame
// (take the median of the repetitions) and the heap allocations counted in steady frames,
// which should be zero: a frame only evaluates curves and calls setters.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "platform/EngineTypes.h"
#include "platform/Debug.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/anim/AnimatedProperties.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"



namespace {

using namespace eng;

// Receives what the Wave clip drives besides transforms: the color.a curve writes into color, and
// the clip's event calls OnLoop by its registered name.
struct Tint : Component {
    Color color;
    int loops = 0;
    void OnLoop() { ++loops; }
};

// Writes the clip and its controller under a temporary directory and removes that directory when
// destroyed, so it has to outlive whatever still loads from root().
class Content {
public:
    Content() {
        std::random_device rd;
        // The random suffix keeps two runs at the same time from sharing a directory, which the
        // first to finish would delete under the other.
        dir_ = std::filesystem::temp_directory_path() / ("slingahoy-bench-" + std::to_string(rd()));
        // Names here must match code elsewhere: "Arm" is the child object Scene creates,
        // "BenchTint" and "OnLoop" are registered in Register. Apart from localScale.x, which
        // jumps from 1.2 back to 1, the curves end on their starting value, so the loop wraps
        // smoothly.
        Write("anims/Bench/Wave.clip.json", R"({"length": 1.5, "loop": true, "curves": [
          {"property": "localPosition.x", "tangentMode": "Auto",
           "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}, {"time": 1, "value": -1}, {"time": 1.5, "value": 0}]},
          {"property": "localPosition.y", "tangentMode": "Auto",
           "keys": [{"time": 0, "value": 0}, {"time": 0.75, "value": 0.5}, {"time": 1.5, "value": 0}]},
          {"path": "Arm", "property": "localRotation", "tangentMode": "Linear",
           "keys": [{"time": 0, "value": -20}, {"time": 0.75, "value": 20}, {"time": 1.5, "value": -20}]},
          {"path": "Arm", "property": "localScale.x", "keys": [{"time": 0, "value": 1}, {"time": 1.5, "value": 1.2}]},
          {"component": "BenchTint", "property": "color.a", "tangentMode": "Linear",
           "keys": [{"time": 0, "value": 1}, {"time": 0.75, "value": 0.5}, {"time": 1.5, "value": 1}]}],
          "events": [{"time": 0.75, "function": "OnLoop"}]})");
        // The only way out of Wave is the Stop trigger, which no benchmark here sets, so the clip
        // keeps looping for the whole measurement.
        Write("anims/Bench/Wave.controller.json", R"({"parameters": [{"name": "Stop", "type": "Trigger"}],
          "states": [{"name": "Wave", "clip": "anims/Bench/Wave.clip.json"}, {"name": "Rest"}],
          "transitions": [{"from": "Wave", "to": "Rest", "conditions": [{"parameter": "Stop"}]}]})");
    }
    ~Content() {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, since an exception
        // leaving a destructor would end the program.
        std::filesystem::remove_all(dir_, ec);
    }
    std::string root() const { return dir_.string(); }

private:
    void Write(const std::string& rel, const std::string& text) {
        auto p = dir_ / rel;
        // An ofstream does not create missing directories, so anims/Bench has to exist before the
        // file is opened.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::filesystem::path dir_;
};

// A warmed-up world with count animators, each on its own object with an Arm child. Register must
// run first, because the clip refers to BenchTint by name. Members are destroyed in reverse order,
// so the world goes before the files in content; animators only borrows pointers to components
// living in the world.
struct Scene {
    Content content;
    World world;
    std::vector<Animator*> animators;

    explicit Scene(int count) {
        Debug::SetEchoToStderr(false);
        world.SetHeadless(true);
        world.SetAssetsRoot(content.root());
        const std::string path = "anims/Bench/Wave.controller.json";
        // Loaded once and shared by the animators, after SetAssetsRoot, because the path is
        // relative to that root.
        Asset<AnimatorController> controller(path, Resources::Load<AnimatorController>(path));
        for (int i = 0; i < count; ++i) {
            GameObject* go = world.CreateGameObject("Fish" + std::to_string(i));
            GameObject* arm = world.CreateGameObject("Arm");
            arm->transform()->SetParent(go->transform(), false);
            go->AddComponent<Tint>();
            auto* a = go->AddComponent<Animator>();
            a->controller = controller;
            // The casts come before the division, as integer division would start every animator
            // at 0; with 100 animators, number 25 starts at 0.25. A count of 0 never gets here.
            a->Play("Wave", float(i) / float(count));  // spread the event calls over the frames
            animators.push_back(a);
        }
        // 120 steps of 1/60 are 2 seconds, longer than the 1.5 second clip, so a full loop with
        // its event and wrap is over before anything is counted.
        for (int i = 0; i < 120; ++i) world.Frame(1.f / 60);  // past first binds and reserves
    }
};

// Each benchmark calls this, and the library runs a benchmark function several times over, so the
// flag limits registration to once per process.
void Register() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterEngineTypes();
    RegisterComponent<Tint>("BenchTint").Method("OnLoop", &Tint::OnLoop);
    AnimatedProperties::Register<Tint>("BenchTint", "color", &Tint::color);
}

void BM_Frame(benchmark::State& state) {
    Register();
    const long long setupStart = bench::AllocationsNow();
    Scene scene(int(state.range(0)));
    // Shows the counting works at all: building the scene must allocate.
    state.counters["setup_allocs"] = double(bench::AllocationsNow() - setupStart);
    long long frames = 0;
    // Read after setup and warm-up, so that only allocations made by the measured frames enter the
    // difference.
    const long long before = bench::AllocationsNow();
    for (auto _ : state) {
        scene.world.Frame(1.f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(bench::AllocationsNow() - before) / double(frames);
    state.counters["animators"] = double(scene.animators.size());
}
BENCHMARK(BM_Frame)->Arg(100)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The animator work alone, without the rest of an empty frame.
void BM_AnimatorSteps(benchmark::State& state) {
    Register();
    Scene scene(int(state.range(0)));
    long long frames = 0;
    const long long before = bench::AllocationsNow();
    for (auto _ : state) {
        // Steps the animators directly instead of through World::Frame. The Scene constructor has
        // already run them for 2 seconds, so first-use work is not measured here either.
        for (Animator* a : scene.animators) a->Advance(1.f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(bench::AllocationsNow() - before) / double(frames);
}
BENCHMARK(BM_AnimatorSteps)->Arg(100)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// 100 running tweens, long enough not to arrive during the run (starting one allocates its
// completion; stepping should not).
void BM_TweenFrame(benchmark::State& state) {
    Register();
    // No animators, but the constructor still runs its 120 frames, so the world itself is warm
    // before the tweens are added.
    Scene scene(0);
    std::vector<GameObject*> nodes;
    for (int i = 0; i < 100; ++i) {
        nodes.push_back(scene.world.CreateGameObject("Bird"));
        // A million seconds at 1/60 a step is about 60 million frames before a tween would arrive.
        Tween::Move(nodes.back()->transform(), {float(i), 10, 0}, 1e6f, false);
    }
    long long frames = 0;
    // Read after the tweens have started, which leaves their own allocations out. No warm-up frame
    // follows, so anything the first step allocates is averaged over the run.
    const long long before = bench::AllocationsNow();
    for (auto _ : state) {
        scene.world.Frame(1.f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(bench::AllocationsNow() - before) / double(frames);
}
BENCHMARK(BM_TweenFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

