#include "app/App.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "app/Balance.h"
#include "app/GameTypes.h"
#include "core/GameManager.h"
#include "launch/CanonController.h"
#include "app/PlayerBot.h"
#include "platform/Debug.h"
#include "platform/EngineTypes.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "platform/World.h"
#include "platform/ads/MobileAds.h"
#include "platform/net/RealtimeDatabase.h"
#include "platform/render/FramePacer.h"
#include "platform/render/Letterbox.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Sprite.h"
#include "ui/SettingPanelController.h"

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

const char* kDefaultScene = "Main";

// The scene and the interface are fitted from 5:4 tablets to 19.5:9 phones (the camera's
// aspect classes and the HUD's layout); outside that the game area gets bars.
constexpr float kNarrowestAspect = 5.f / 4.f;
constexpr float kWidestAspect = 19.5f / 9.f;

struct RunResult {
    bool shotOk = true;
    bool closedByUser = false;
};

// Paces a window (and a headless run standing in for one) to the display, unless --fps 0.
std::optional<eng::FramePacer> MakePacer(const Options& o, eng::Window* window, bool paceHeadless) {
    if (window) return eng::FramePacer(window->refreshRate(), o.fpsCap, window->vsyncRequested());
    if (paceHeadless) return eng::FramePacer(0, o.fpsCap, false);
    return std::nullopt;
}

RunResult RunFrames(eng::World& world, const Options& o, eng::Window* window, std::optional<eng::FramePacer> pacer) {
    using Clock = std::chrono::steady_clock;
    RunResult result;
    float fixedDt = o.dt > 0 ? o.dt : (window ? 0.f : 1.f / 60.f);
    auto last = Clock::now();
    auto frameStart = last;
    bool shotTaken = false, shotTried = false;
    for (long long frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
        if (window && !window->PumpEvents()) {
            result.closedByUser = !world.quitRequested();
            world.RequestQuit(0);
        }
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
        if (world.quitRequested()) break;
        if (pacer) {
            double busy = std::chrono::duration<double>(Clock::now() - frameStart).count();
            double wait = pacer->WaitAfter(busy);
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            frameStart = Clock::now();
        }
    }
    if (!o.screenshot.empty() && !shotTaken) {
        if (!window) std::fprintf(stderr, "slingahoy: no screenshot: there is no window to draw in\n");
        else if (!shotTried) std::fprintf(stderr, "slingahoy: no screenshot: the window closed before the last frame\n");
        result.shotOk = false;
    }
    return result;
}

// The game quit by itself with every level played, before the level --until-level waits for.
bool GameEndedBeforeTarget(const Options& o, const RunResult& run, eng::World& world) {
    if (o.untilLevel <= 0 || run.closedByUser || !world.quitRequested() || world.exitCode() != 0) return false;
    GameManager* gm = world.FindObjectOfType<GameManager>(true);
    return gm && gm->gameState == GameState::Completed;
}

// Past the last level the game opens the menu again: a run waiting for an earlier level ends
// there, as it ends when there is no menu to open.
void EndAtTheMenuWhenCompleteFirst(eng::World& world, const Options& o) {
    if (o.untilLevel <= 0) return;
    int target = o.untilLevel;
    world.scenes().sceneLoaded += {&world, 0, [&world, target](const std::string&) {
        GameManager* gm = world.FindObjectOfType<GameManager>(true);
        if (!gm || gm->gameState != GameState::Completed || world.quitRequested()) return;
        eng::Debug::Log(eng::Format("Autoplay: the game ended past the last level before level {0} was completed", target));
        world.RequestQuit(3);
    }};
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

namespace {
int RunBalanceReport(const Options& o) {
    BalanceSettings s;
    s.tries = o.tries;
    s.firstLevel = o.firstLevel;
    s.lastLevel = o.lastLevel;
    s.seed = o.seedGiven ? o.seed : 1;
    if (o.aimError >= 0) s.aimErrorPixels = o.aimError;
    if (o.releaseError >= 0) s.releaseErrorSeconds = o.releaseError;
    s.assetsDir = o.assetsDir.empty() ? std::string(SLINGAHOY_SOURCE_ASSETS) : o.assetsDir;
    eng::GameArea area = o.aspect > 0 ? eng::Letterbox::Fit(o.width, o.height, o.aspect)
                                      : eng::Letterbox::FitWithin(o.width, o.height, kNarrowestAspect, kWidestAspect);
    s.width = area.width;
    s.height = area.height;
    std::fputs(BalanceHeader(s).c_str(), stdout);
    std::fflush(stdout);
    auto levels = RunBalance(s, [](const LevelBalance& l) {
        std::fputs(BalanceLine(l).c_str(), stdout);
        std::fflush(stdout);
    });
    std::ofstream svg(o.balanceSvg, std::ios::binary);
    svg << BalanceSvg(levels, s);
    if (!svg.flush()) {
        std::fprintf(stderr, "slingahoy: cannot write the balance chart %s (--balance-svg)\n", o.balanceSvg.c_str());
        return 1;
    }
    std::printf("chart written to %s\n", o.balanceSvg.c_str());
    return 0;
}
}  // namespace

int RunProgram(const Options& o) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!o.assetsDir.empty() && !fs::is_directory(o.assetsDir, ec)) {
        std::fprintf(stderr, "slingahoy: the content folder %s (--assets) %s\n", o.assetsDir.c_str(),
                     fs::exists(o.assetsDir, ec) ? "is not a folder" : "does not exist");
        return 1;
    }
    if (!o.logFile.empty() && !eng::Debug::SetLogFile(o.logFile)) {
        std::fprintf(stderr, "slingahoy: cannot write the log file %s (--log)\n", o.logFile.c_str());
        return 1;
    }
    eng::RegisterEngineTypes();
    RegisterGameTypes();
    CanonController::Choose(o.launcher == "cannon-v1"   ? LauncherKind::CannonV1
                            : o.launcher == "cannon-v2" ? LauncherKind::CannonV2
                                                        : LauncherKind::Slingshot);
    if (o.rasterScale > 0) eng::Sprite::SetDefaultRasterScale(o.rasterScale);
    if (o.balance) return RunBalanceReport(o);

    std::unique_ptr<eng::Window> window;
    bool paceHeadless = false;
    if (!o.headless) {
        std::string error;
        window = eng::Window::Open("Sling Ahoy", o.width, o.height, error, eng::GLContextKind::Auto,
                                   o.offscreen ? eng::OffscreenDrivers::Allow : eng::OffscreenDrivers::Refuse);
        if (!window) {
            std::fprintf(stderr,
                         "slingahoy: no display is available (%s); running headless instead. "
                         "Pass --headless to choose that yourself%s.\n",
                         error.c_str(), o.offscreen ? "" : ", or --offscreen to draw unseen");
            // It stands in for a window someone waits on: keep it to real time.
            paceHeadless = o.frames < 0;
        }
    }
    if (window) {
        window->SetAspectRange(kNarrowestAspect, kWidestAspect);
        window->SetAspect(o.aspect);
    } else {
        // Cameras and the interface still convert coordinates against a virtual screen.
        eng::GameArea area = o.aspect > 0 ? eng::Letterbox::Fit(o.width, o.height, o.aspect)
                                          : eng::Letterbox::FitWithin(o.width, o.height, kNarrowestAspect, kWidestAspect);
        eng::Screen::SetSize(area.width, area.height);
        eng::Screen::SetOffset(0, 0);
    }

    eng::World world;
    world.SetHeadless(!window);
    world.SetAssetsRoot(o.assetsDir.empty() ? std::string(SLINGAHOY_SOURCE_ASSETS) : o.assetsDir);
    if (!o.remote.empty()) world.service<eng::RealtimeDatabase>().SetAddress(o.remote);
    eng::ads::Configure(o.ads);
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
    EndAtTheMenuWhenCompleteFirst(world, o);
    SettingPanelController::developerMode = o.developer;
    if (o.autoplay || o.untilLevel > 0) {
        eng::GameObject* go = world.CreateGameObject("PlayerBot");
        world.DontDestroyOnLoad(go);
        auto* bot = go->AddComponent<PlayerBot>();
        bot->missRate = o.autoplay ? o.autoplayMiss : 0;
        bot->untilLevel = o.untilLevel;
        bot->SetEnabled(o.autoplay);  // without autoplay it only watches for the level to quit at
    }
    RunResult run = RunFrames(world, o, window.get(), MakePacer(o, window.get(), paceHeadless));
    world.store().Flush();
    if (!world.fatalMessage().empty()) std::fprintf(stderr, "slingahoy: %s\n", world.fatalMessage().c_str());
    if (GameEndedBeforeTarget(o, run, world)) {
        eng::Debug::Log(eng::Format("Autoplay: the game ended past the last level before level {0} was completed",
                                    o.untilLevel));
        return 3;
    }
    if (world.exitCode() == 0 && !run.shotOk) return 1;
    return world.exitCode();
}
