#include "app/App.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "core/GameTypes.h"
#include "platform/Debug.h"
#include "platform/EngineTypes.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Window.h"
#include "platform/World.h"

#ifndef SLINGAHOY_SOURCE_ASSETS
#define SLINGAHOY_SOURCE_ASSETS "assets"
#endif

namespace {

std::string DataDir(const Options& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    char* pref = SDL_GetPrefPath("Tovarn", "SlingAhoy");
    std::string dir = pref ? pref : ".";
    SDL_free(pref);
    return dir;
}

const char* kDefaultScene = "Demo";

void RunFrames(eng::World& world, const Options& o, eng::Window* window, bool paceToRealTime) {
    using Clock = std::chrono::steady_clock;
    float fixedDt = o.dt > 0 ? o.dt : (window ? 0.f : 1.f / 60.f);
    auto last = Clock::now();
    for (long long frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
        if (window) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                if (e.type == SDL_QUIT) world.RequestQuit(0);
        }
        if (world.quitRequested()) break;
        auto now = Clock::now();
        float measured = std::chrono::duration<float>(now - last).count();
        last = now;
        float dt = fixedDt > 0 ? fixedDt : std::min(measured, 0.1f);
        if (window) {
            glViewport(0, 0, window->drawableWidth(), window->drawableHeight());
            glClearColor(0.34f, 0.66f, 0.86f, 1.f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        world.Frame(dt);
        if (window) window->Present();
        if (paceToRealTime && !window) std::this_thread::sleep_until(now + std::chrono::microseconds(int(dt * 1e6f)));
        if (world.quitRequested()) break;
    }
}

}  // namespace

std::string FindAssetsDir(const Options& options, const char* argv0) {
    namespace fs = std::filesystem;
    if (!options.assetsDir.empty()) return options.assetsDir;
    std::error_code ec;
    if (argv0) {
        fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
        for (fs::path p : {exe.parent_path() / "assets", exe.parent_path() / "../share/slingahoy/assets"})
            if (fs::exists(p / "scenes", ec)) return p.string();
    }
    return SLINGAHOY_SOURCE_ASSETS;
}

int RunProgram(const Options& o) {
    if (!o.logFile.empty() && !eng::Debug::SetLogFile(o.logFile)) {
        std::fprintf(stderr, "slingahoy: cannot write the log file %s\n", o.logFile.c_str());
        return 1;
    }
    eng::RegisterEngineTypes();
    RegisterGameTypes();

    std::unique_ptr<eng::Window> window;
    bool paced = false;
    if (!o.headless) {
        std::string error;
        window = eng::Window::Open("Sling Ahoy", o.width, o.height, error);
        if (!window) {
            std::fprintf(stderr,
                         "slingahoy: no display is available (%s); running headless instead. "
                         "Pass --headless to choose that yourself.\n",
                         error.c_str());
            paced = o.frames < 0;
        }
    }

    eng::World world;
    world.SetHeadless(!window);
    world.SetAssetsRoot(o.assetsDir.empty() ? std::string(SLINGAHOY_SOURCE_ASSETS) : o.assetsDir);
    world.random().Seed(o.seedGiven ? o.seed : static_cast<unsigned long long>(std::time(nullptr)));
    world.SetStore(eng::KeyValueStore::Open(DataDir(o) + "/progress.db"));

    std::string scene = o.scene.empty() ? kDefaultScene : o.scene;
    if (!world.scenes().LoadFirstScene(scene)) {
        std::fprintf(stderr, "slingahoy: %s\n", world.fatalMessage().c_str());
        return 2;
    }
    RunFrames(world, o, window.get(), paced);
    world.store().Flush();
    if (!world.fatalMessage().empty()) std::fprintf(stderr, "slingahoy: %s\n", world.fatalMessage().c_str());
    return world.exitCode();
}
