#include "app/App.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "core/GameTypes.h"
#include "launch/PlayerBot.h"
#include "platform/Debug.h"
#include "platform/EngineTypes.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "platform/World.h"
#include "platform/render/Letterbox.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Sprite.h"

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

const char* kDefaultScene = "game";

// Returns false when a screenshot was asked for and could not be written.
bool RunFrames(eng::World& world, const Options& o, eng::Window* window, bool paceToRealTime) {
    using Clock = std::chrono::steady_clock;
    float fixedDt = o.dt > 0 ? o.dt : (window ? 0.f : 1.f / 60.f);
    auto last = Clock::now();
    bool shotTaken = false, shotTried = false;
    for (long long frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
        if (window && !window->PumpEvents()) world.RequestQuit(0);
        if (world.quitRequested()) break;
        auto now = Clock::now();
        float measured = std::chrono::duration<float>(now - last).count();
        last = now;
        float dt = fixedDt > 0 ? fixedDt : std::min(measured, 0.1f);
        world.Frame(dt);
        bool lastFrame = (o.frames >= 0 && frame + 1 >= o.frames) || world.quitRequested();
        if (window && lastFrame && !o.screenshot.empty()) {
            // Read before presenting: a swapped back buffer holds nothing defined.
            std::string error;
            shotTried = true;
            shotTaken = eng::Screenshot::Save(world.service<eng::Renderer>(), o.screenshot, error);
            if (!shotTaken) std::fprintf(stderr, "slingahoy: no screenshot: %s\n", error.c_str());
        }
        if (window) window->Present();
        if (paceToRealTime && !window) std::this_thread::sleep_until(now + std::chrono::microseconds(int(dt * 1e6f)));
        if (world.quitRequested()) break;
    }
    if (!o.screenshot.empty() && !shotTaken) {
        if (!window) std::fprintf(stderr, "slingahoy: no screenshot: there is no window to draw in\n");
        else if (!shotTried) std::fprintf(stderr, "slingahoy: no screenshot: the window closed before the last frame\n");
        return false;
    }
    return true;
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
    if (o.rasterScale > 0) eng::Sprite::SetDefaultRasterScale(o.rasterScale);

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
    if (window) {
        window->SetAspect(o.aspect);
    } else {
        // Cameras and the interface still convert coordinates against a virtual screen.
        eng::GameArea area = eng::Letterbox::Fit(o.width, o.height, o.aspect);
        eng::Screen::SetSize(area.width, area.height);
        eng::Screen::SetOffset(0, 0);
    }

    eng::World world;
    world.SetHeadless(!window);
    world.SetAssetsRoot(o.assetsDir.empty() ? std::string(SLINGAHOY_SOURCE_ASSETS) : o.assetsDir);
    world.random().Seed(o.seedGiven ? o.seed : static_cast<unsigned long long>(std::time(nullptr)));
    std::string dataDir = DataDir(o);
    world.SetStore(eng::KeyValueStore::Open(dataDir + "/progress.db"));
    if (world.store().state() == eng::SaveState::InUse) {
        std::fprintf(stderr, "slingahoy: the game is already running with the data folder %s\n", dataDir.c_str());
        return 1;
    }
    world.service<eng::Renderer>();

    std::string scene = o.scene.empty() ? kDefaultScene : o.scene;
    if (!world.scenes().LoadFirstScene(scene)) {
        std::fprintf(stderr, "slingahoy: %s\n", world.fatalMessage().c_str());
        return 2;
    }
    if (o.autoplay || o.untilLevel > 0) {
        eng::GameObject* go = world.CreateGameObject("PlayerBot");
        world.DontDestroyOnLoad(go);
        auto* bot = go->AddComponent<PlayerBot>();
        bot->missRate = o.autoplay ? o.autoplayMiss : 0;
        bot->untilLevel = o.untilLevel;
        bot->SetEnabled(o.autoplay);  // without autoplay it only watches for the level to quit at
    }
    bool shotOk = RunFrames(world, o, window.get(), paced);
    world.store().Flush();
    if (!world.fatalMessage().empty()) std::fprintf(stderr, "slingahoy: %s\n", world.fatalMessage().c_str());
    if (world.exitCode() == 0 && !shotOk) return 1;
    return world.exitCode();
}
