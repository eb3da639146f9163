#pragma once
// The play scene loaded headless in a world of its own, on a scratch save that goes with it:
// the common ground of the benchmarks that time play.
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
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "platform/World.h"

struct PlayWorld {
    std::filesystem::path data;
    std::unique_ptr<eng::World> world;

    /// `warmupFrames` at 60 Hz are stepped after the load, e.g. past the first level's set-up;
    /// the game starts at `firstLevel`, as after a checkpoint planted just before it.
    explicit PlayWorld(int warmupFrames = 0, int firstLevel = 1) {
        eng::Debug::SetEchoToStderr(false);
        eng::RegisterEngineTypes();
        RegisterGameTypes();
        eng::Screen::SetSize(1280, 720);
        eng::Input::Reset();
        data = std::filesystem::temp_directory_path() / ("slingahoy-bench-" + std::to_string(std::random_device{}()));
        world = std::make_unique<eng::World>();
        world->SetAssetsRoot(SLINGAHOY_SOURCE_ASSETS);
        world->SetStore(eng::KeyValueStore::Open((data / "progress.db").string()));
        if (firstLevel > 1) world->store().SetInt("LevelCheckPoint", firstLevel - 1);
        world->random().Seed(1);
        if (!world->scenes().LoadFirstScene("game")) std::abort();
        for (int i = 0; i < warmupFrames; ++i) world->Frame(1.f / 60);
    }
    ~PlayWorld() {
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    PlayWorld(const PlayWorld&) = delete;
    PlayWorld& operator=(const PlayWorld&) = delete;
};
