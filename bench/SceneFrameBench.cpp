// A whole frame of a real scene in a 1280 x 720 window, GPU work included (under a software GL
// the rasterizing is the CPU cost that matters): World::Frame, glFinish and the present. The
// time is the process's CPU (the GL's own threads too). Counters: draw calls and runs of the
// last frame, quads left out or cut as hidden behind opaque ones, and the share of frames not
// drawn again as the same as the last. Needs a display (run under xvfb-run).
//
//   build/rel/slingahoy_bench --benchmark_filter=SceneFrame
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/GameTypes.h"
#include "platform/Debug.h"
#include "platform/EngineTypes.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Window.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"

namespace {

using namespace eng;

void BM_SceneFrame(benchmark::State& state, const char* scene) {
    Debug::SetEchoToStderr(false);
    RegisterEngineTypes();
    RegisterGameTypes();
    Input::Reset();
    auto data = std::filesystem::temp_directory_path() / ("slingahoy-bench-" + std::to_string(std::random_device{}()));
    std::string error;
    std::unique_ptr<Window> window = Window::Open("scene frame bench", 1280, 720, error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    auto world = std::make_unique<World>();
    world->SetHeadless(false);
    world->SetAssetsRoot(SLINGAHOY_SOURCE_ASSETS);
    world->SetStore(KeyValueStore::Open((data / "progress.db").string()));
    world->random().Seed(1);
    Renderer& renderer = world->service<Renderer>();
    if (!world->scenes().LoadFirstScene(scene)) {
        state.SkipWithError(world->fatalMessage().c_str());
        return;
    }
    for (int i = 0; i < 240; ++i) {  // past the level's opening, every texture uploaded
        world->Frame(1.f / 60.f);
        window->Present();
    }
    glFinish();
    int maxCalls = 0;
    long long frames = 0, reused = 0;
    for (auto _ : state) {
        world->Frame(1.f / 60.f);
        glFinish();
        window->Present();
        maxCalls = std::max(maxCalls, renderer.stats().drawCalls);
        ++frames;
        reused += renderer.stats().reused ? 1 : 0;
    }
    // Frames the same as the one on screen are neither drawn nor presented (an idle menu).
    state.counters["reused_share"] = frames ? double(reused) / double(frames) : 0;
    state.counters["draw_calls"] = double(renderer.stats().drawCalls);
    state.counters["max_draw_calls"] = double(maxCalls);
    state.counters["batches"] = double(renderer.stats().batches);
    state.counters["hidden_quads"] = double(renderer.stats().hiddenQuads);
    state.counters["cut_quads"] = double(renderer.stats().cutQuads);
    world.reset();
    window.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

BENCHMARK_CAPTURE(BM_SceneFrame, play_game, "game")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(3);
BENCHMARK_CAPTURE(BM_SceneFrame, menu_Main, "Main")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(3);

}  // namespace
