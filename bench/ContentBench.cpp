// Content loading: the 36 level records and the two shipped scenes, parsed, checked and built
// from cold (no record cache, a fresh world for the scenes and their templates).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/GameTypes.h"
#include "core/Level.h"
#include "platform/Debug.h"
#include "platform/EngineTypes.h"
#include "platform/FieldJson.h"
#include "platform/Resources.h"
#include "platform/SceneLoader.h"
#include "platform/World.h"

using namespace eng;

namespace {

constexpr const char* kScenes[] = {"game", "Demo"};

void Quiet() {
    Debug::SetEchoToStderr(false);
    RegisterEngineTypes();
    RegisterGameTypes();
}

void LoadRecords() {
    for (int n = 1; n <= 36; ++n) {
        std::string asset = "Levels/Level" + std::to_string(n) + ".json";
        std::string error;
        auto rec = Resources::LoadRecord<Level>(Resources::FullPath(asset), asset, error);
        if (!rec) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        benchmark::DoNotOptimize(rec.get());
    }
}

void LoadScenesInto(World& world) {
    for (const char* name : kScenes) {
        std::string file = std::string("scenes/") + name + ".json";
        try {
            Json doc = ReadJsonFile(world.assetsRoot() + "/" + file, file);
            SceneLoader loader(world, file, false);
            benchmark::DoNotOptimize(loader.BuildScene(doc).size());
        } catch (const LoadError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            std::abort();
        }
    }
}

void LoadScenes() {
    World world;
    world.SetAssetsRoot(SLINGAHOY_SOURCE_ASSETS);
    LoadScenesInto(world);
}

// Holds one loaded copy of the scenes, so that their sprites and sounds stay in the shared asset
// cache: what is measured is the JSON, the checks and the objects, not rasterizing.
struct WarmAssets {
    World world;
    WarmAssets() {
        world.SetAssetsRoot(SLINGAHOY_SOURCE_ASSETS);
        LoadScenesInto(world);
    }
};

void BM_LoadLevelRecords(benchmark::State& state) {
    Quiet();
    World world;  // record paths are read from the current world
    world.SetAssetsRoot(SLINGAHOY_SOURCE_ASSETS);
    for (auto _ : state) LoadRecords();
    state.counters["records"] = 36;
}
BENCHMARK(BM_LoadLevelRecords)->Unit(benchmark::kMicrosecond);

void BM_LoadShippedScenes(benchmark::State& state) {
    Quiet();
    WarmAssets warm;
    for (auto _ : state) LoadScenes();
}
BENCHMARK(BM_LoadShippedScenes)->Unit(benchmark::kMillisecond);

void BM_LoadAllRecordsAndScenes(benchmark::State& state) {
    Quiet();
    WarmAssets warm;
    for (auto _ : state) {
        LoadRecords();
        LoadScenes();
    }
}
BENCHMARK(BM_LoadAllRecordsAndScenes)->Unit(benchmark::kMillisecond);

}  // namespace
