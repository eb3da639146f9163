// Sound in steady play: sources cutting and restarting their clips every frame, as the game's
// cues do. Reports the heap allocations per frame next to the time (expected: none once the
// voice pool and the clips are warm).
#include <benchmark/benchmark.h>

#include "AllocCounter.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "platform/EngineTypes.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"

namespace {
}


namespace {

std::shared_ptr<eng::AudioClip> Tone(float seconds) {
    std::vector<int16_t> v(size_t(seconds * 22050));
    for (size_t i = 0; i < v.size(); ++i) v[i] = int16_t(8000 * std::sin(0.1 * double(i)));
    return std::make_shared<eng::AudioClip>("tone", 1, 22050, std::move(v));
}

void BM_SourcesRestartEveryFrame(benchmark::State& state) {
    eng::RegisterEngineTypes();
    eng::World world;
    world.SetHeadless(true);
    eng::Asset<eng::AudioClip> clip("tone", Tone(0.5f));
    std::vector<eng::AudioSource*> sources;
    for (int i = 0; i < state.range(0); ++i) {
        auto* s = world.CreateGameObject("speaker")->AddComponent<eng::AudioSource>();
        s->clip = clip;
        s->pitch = 1 + 0.01f * float(i);
        sources.push_back(s);
    }
    for (int warm = 0; warm < 3; ++warm) {
        for (auto* s : sources) s->Play();
        world.Frame(1.f / 60);
    }
    long before = bench::AllocationsNow();
    for (auto _ : state) {
        for (auto* s : sources) s->Play();
        world.Frame(1.f / 60);
    }
    state.counters["allocs/frame"] = double(bench::AllocationsNow() - before) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SourcesRestartEveryFrame)->Arg(1)->Arg(16)->Arg(64);

}  // namespace

