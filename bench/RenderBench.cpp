// Drawing cost of a busy frame: 2,000 sprites over 8 textures. Reports GL draw calls, runs,
// vertices and heap allocations per steady frame next to the CPU time. Needs a display (run
// under xvfb-run without one).
//
//   build/release/slingahoy_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include "AllocCounter.h"

#include <epoxy/gl.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/Camera.h"
#include "platform/EngineTypes.h"
#include "platform/Window.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"


namespace {

using namespace eng;

constexpr int kSprites = 2000;
constexpr int kTextures = 8;

enum class Layout {
    Grouped,      // order in layer = texture: one run per texture
    Interleaved,  // the same order for all, enabled in turn: every sprite its own run
};

struct Scene {
    std::unique_ptr<Window> window;
    std::unique_ptr<World> world;
    std::vector<std::shared_ptr<Sprite>> sprites;
    std::vector<Transform*> moving;
    Renderer* renderer = nullptr;

    bool Open(Layout layout, std::string& error, bool withWindow = true) {
        if (withWindow) {
            window = Window::Open("render bench", 1280, 720, error);
            if (!window) return false;
        }
        RegisterEngineTypes();
        world = std::make_unique<World>();
        world->SetHeadless(!withWindow);
        renderer = &world->service<Renderer>();
        for (int t = 0; t < kTextures; ++t) {
            Bitmap img{32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 255)};
            for (size_t i = 0; i < img.rgba.size(); i += 4) img.rgba[i + size_t(t % 3)] = std::uint8_t(40 * t);
            sprites.push_back(Sprite::Create(Texture::FromImage(std::move(img)), {0, 0, 32, 32}, {0.5f, 0.5f}, 32));
        }
        auto* cam = world->CreateGameObject("Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 10;
        for (int i = 0; i < kSprites; ++i) {
            int t = i % kTextures;
            auto* go = world->CreateGameObject("S");
            go->transform()->SetPosition({-16.f + float(i % 50) * 0.65f, -9.f + float(i / 50) * 0.45f, 0});
            auto* sr = go->AddComponent<SpriteRenderer>();
            sr->sprite = Asset<Sprite>("", sprites[size_t(t)]);
            sr->sortingOrder = layout == Layout::Grouped ? t : 0;
            moving.push_back(go->transform());
        }
        return true;
    }

    void Move(int frame) {
        float dx = (frame % 2 ? 0.01f : -0.01f);
        for (Transform* t : moving) t->SetPosition(t->position() + Vec3{dx, 0, 0});
    }

    ~Scene() {
        world.reset();
        window.reset();
    }
};

void Report(benchmark::State& state, const Scene& s, long long allocations, long long frames) {
    const RenderStats& st = s.renderer->stats();
    state.counters["sprites"] = double(st.drawables);
    state.counters["draw_calls"] = double(st.drawCalls);
    state.counters["batches"] = double(st.batches);
    state.counters["vertices"] = double(st.vertices);
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0;
}

// The whole frame as the game runs it: every sprite moved, then World::Frame (which draws).
void BM_Frame(benchmark::State& state, Layout layout) {
    Scene s;
    std::string error;
    if (!s.Open(layout, error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    for (int i = 0; i < 10; ++i) {  // first frames upload textures and grow buffers
        s.Move(i);
        s.world->Frame(1.f / 60.f);
    }
    glFinish();
    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        s.Move(int(frames));
        long long before = bench::AllocationsNow();
        s.world->Frame(1.f / 60.f);
        allocations += bench::AllocationsNow() - before;
        ++frames;
        state.PauseTiming();
        glFinish();  // the GPU's work (here llvmpipe's) is not the CPU cost being measured
        state.ResumeTiming();
    }
    Report(state, s, allocations, frames);
}

// Only the renderer's part: culling, sorting, batching and the GL submission.
void BM_RenderOnly(benchmark::State& state) {
    Scene s;
    std::string error;
    if (!s.Open(Layout::Grouped, error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    for (int i = 0; i < 10; ++i) s.world->Frame(1.f / 60.f);
    glFinish();
    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        long long before = bench::AllocationsNow();
        s.renderer->Render();
        allocations += bench::AllocationsNow() - before;
        ++frames;
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    Report(state, s, allocations, frames);
}

// The CPU side alone, headless (no GL at all): culling, sorting and cutting 2,000 sprites
// into runs, as every frame does before it talks to GL.
void BM_BuildBatch(benchmark::State& state) {
    Scene s;
    std::string error;
    s.Open(Layout::Grouped, error, false);
    Camera* cam = Camera::main();
    SpriteBatch batch;
    for (int i = 0; i < 3; ++i) s.renderer->BuildCameraBatch(*cam, batch);
    long long allocations = 0, frames = 0;
    RenderStats st;
    for (auto _ : state) {
        st = {};
        long long before = bench::AllocationsNow();
        s.renderer->BuildCameraBatch(*cam, batch, &st);
        allocations += bench::AllocationsNow() - before;
        benchmark::DoNotOptimize(batch.vertices().data());
        ++frames;
    }
    state.counters["sprites"] = double(st.drawables);
    state.counters["batches"] = double(batch.runs().size());
    state.counters["vertices"] = double(batch.vertices().size());
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
}

BENCHMARK(BM_BuildBatch)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, grouped_by_texture, Layout::Grouped)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, interleaved_textures, Layout::Interleaved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderOnly)->Unit(benchmark::kMillisecond);

}  // namespace


