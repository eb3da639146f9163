// Start-up to the first drawn frame, in a window (skipped without a display; run under
// xvfb-run), for the menu scene "Main" (where the program starts) and for the play scene "game"
// (where it started before the menu existed): the window opened, the world made, the scene read
// and built, one frame updated and drawn, the GPU finished and the frame presented. Every
// iteration starts cold: the world is gone and the cached assets unloaded before the next one.
// Counters: open_ms (window and GL context), load_ms (scene read and built), frame_ms (first
// frame: wake-ups, rasterizing and uploading the sprites and texts it shows, drawing). The
// "kept_rasters" cases read the sprites' rasters kept by an earlier start, as the program does.
// Rasters are made at the size the window shows them, so the "1080p" cases start in a
// 1920 x 1080 window rather than the default 1280 x 720.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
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
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "platform/World.h"
#include "platform/render/RasterCache.h"
#include "platform/render/Renderer.h"

namespace {

using namespace eng;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// One untimed start that draws a first frame (and so fills the kept rasters).
bool StartOnce(const char* scene, const std::filesystem::path& data, int width, int height, benchmark::State& state) {
    Input::Reset();
    std::string error;
    std::unique_ptr<Window> window = Window::Open("start-up bench", width, height, error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return false;
    }
    auto world = std::make_unique<World>();
    world->SetHeadless(false);
    world->SetAssetsRoot(SLINGAHOY_SOURCE_ASSETS);
    world->SetStore(KeyValueStore::Open((data / "progress.db").string()));
    if (!world->scenes().LoadFirstScene(scene)) {
        state.SkipWithError(world->fatalMessage().c_str());
        return false;
    }
    world->Frame(1.f / 60.f);
    glFinish();
    world.reset();
    window.reset();
    Resources::UnloadUnusedAssets();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return true;
}

void BM_StartupToFirstDrawnFrame(benchmark::State& state, const char* scene, bool keptRasters, int width = 1280,
                                 int height = 720) {
    Debug::SetEchoToStderr(false);
    RegisterEngineTypes();
    RegisterGameTypes();
    auto data = std::filesystem::temp_directory_path() / ("slingahoy-bench-" + std::to_string(std::random_device{}()));
    auto rasters = data.string() + "-rasters";
    // Kept rasters: as every run after the first; the first (untimed) iteration fills them.
    RasterCache::SetFolder(keptRasters ? rasters : "");
    if (keptRasters && !StartOnce(scene, data, width, height, state)) return;
    double open = 0, load = 0, frame = 0;
    for (auto _ : state) {
        Input::Reset();
        auto t0 = Clock::now();
        std::string error;
        std::unique_ptr<Window> window = Window::Open("start-up bench", width, height, error);
        if (!window) {
            state.SkipWithError(("no window: " + error).c_str());
            break;
        }
        auto t1 = Clock::now();
        auto world = std::make_unique<World>();
        world->SetHeadless(false);
        world->SetAssetsRoot(SLINGAHOY_SOURCE_ASSETS);
        world->SetStore(KeyValueStore::Open((data / "progress.db").string()));
        world->random().Seed(1);
        world->service<Renderer>();
        if (!world->scenes().LoadFirstScene(scene)) {
            state.SkipWithError(world->fatalMessage().c_str());
            break;
        }
        auto t2 = Clock::now();
        world->Frame(1.f / 60.f);
        glFinish();
        window->Present();
        auto t3 = Clock::now();
        open += Ms(t0, t1);
        load += Ms(t1, t2);
        frame += Ms(t2, t3);

        state.PauseTiming();
        world.reset();
        window.reset();
        Resources::UnloadUnusedAssets();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        state.ResumeTiming();
    }
    RasterCache::SetFolder("");
    std::error_code ec;
    std::filesystem::remove_all(rasters, ec);
    double n = double(state.iterations());
    if (n > 0) {
        state.counters["open_ms"] = open / n;
        state.counters["load_ms"] = load / n;
        state.counters["frame_ms"] = frame / n;
    }
}

BENCHMARK_CAPTURE(BM_StartupToFirstDrawnFrame, menu_Main, "Main", false)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_CAPTURE(BM_StartupToFirstDrawnFrame, play_game, "game", false)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_CAPTURE(BM_StartupToFirstDrawnFrame, menu_Main_kept_rasters, "Main", true)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_CAPTURE(BM_StartupToFirstDrawnFrame, play_game_kept_rasters, "game", true)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_CAPTURE(BM_StartupToFirstDrawnFrame, menu_Main_1080p, "Main", false, 1920, 1080)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_CAPTURE(BM_StartupToFirstDrawnFrame, play_game_1080p, "game", false, 1920, 1080)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
