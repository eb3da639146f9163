/*
 * Takes one run of the program from its options to an exit code. RunProgram settles the options,
 * where a replay overwrites those that shaped the recorded run, then sets up the window or a
 * virtual screen, the world, the save and the input hooks, and loads the first scene. RunFrames
 * then advances the world one step per pass, while RunExtras carries the recorder, the replay's
 * place and the statistics between that loop and the reports after it. Order matters: the recorded
 * save and the hooks are in place before the first scene loads, so a replay starts from the same
 * state. A balance report leaves early and needs no window, world or save.
 */
#include "app/App.h"

#include <SDL.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "app/Balance.h"
#include "app/GameTypes.h"
#include "app/Recording.h"
#include "app/RunStats.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/ShipControllerEvents.h"
#include "launch/CanonController.h"
#include "app/PlayerBot.h"
#include "platform/Debug.h"
#include "platform/EngineTypes.h"
#include "platform/Input.h"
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
#include "platform/render/RasterCache.h"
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
    // SDL hands over a string the caller must free, so it is copied first. When SDL gives no
    // folder, the save lands in the working directory.
    std::string dir = pref ? pref : ".";
    SDL_free(pref);
    return dir;
}

// Sprite rasters between runs: in the per-user cache folder, or beside the data a run was
// given, so runs on a folder of their own (tests) leave nothing behind elsewhere.
std::string RasterCacheDir(const Options& o) {
    if (!o.dataDir.empty()) return o.dataDir + "/rasters";
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // A variable that is set but empty counts as unset; otherwise the path would start at the
    // filesystem root, as "/slingahoy/rasters".
    if (xdg && *xdg) return std::string(xdg) + "/slingahoy/rasters";
    if (home && *home) return std::string(home) + "/.cache/slingahoy/rasters";
    return "";
}

const char* kDefaultScene = "Main";

// The scene and the interface are fitted from 5:4 tablets to 19.5:9 phones (the camera's
// aspect classes and the HUD's layout); outside that the game area gets bars.
constexpr float kNarrowestAspect = 5.f / 4.f;
// At a height of 1080 the two limits are widths of 1350 and 2340 pixels.
constexpr float kWidestAspect = 19.5f / 9.f;

// What RunFrames hands back, and what it carries from one pass to the next. A lastWork of -1 means
// no frame has finished yet; a lastDrawCalls of -1 means the last frame was not drawn anew.
struct RunResult {
    bool shotOk = true;
    bool closedByUser = false;
    double lastWork = -1;  // seconds of the last frame's own work
    double lastStep = 0;   // seconds the last frame advanced the game by
    int lastDrawCalls = 0;
};

// Paces a window (and a headless run standing in for one) to the display, unless --fps 0.
std::optional<eng::FramePacer> MakePacer(const Options& o, eng::Window* window, bool paceHeadless) {
    // With no pacer the loop does not sleep, so an ordinary headless run goes as fast as the
    // machine allows.
    if (window) return eng::FramePacer(window->refreshRate(), o.fpsCap, window->vsyncRequested());
    if (paceHeadless) return eng::FramePacer(0, o.fpsCap, false);
    return std::nullopt;
}

// What a run records, plays back and measures besides itself.
struct RunExtras {
    // These three pointers are borrowed, and null when the feature is off. RunProgram owns the
    // objects and keeps them alive for the whole loop.
    Recorder* recorder = nullptr;
    const Recording* replay = nullptr;
    RunStats* stats = nullptr;
    // Device and injected events share one recorded list, so two cursors walk it separately, each
    // stepping over the other's kind.
    size_t nextReal = 0;      // the next recorded device event to feed
    size_t nextInjected = 0;  // the next recorded injected event the replay must produce again
    // Frame of the first mismatch, or -1 while the replay still agrees with its recording.
    long long divergedAt = -1;

    // Feeds each device event due up to and including the given frame, relying on the list being
    // in frame order. With device events at frames 3, 3 and 5, a call for frame 3 feeds two and
    // leaves the cursor on the third. Needs a replay to be set.
    void FeedRecordedRealEvents(long long frame) {
        const auto& ev = replay->events;
        for (;;) {
            while (nextReal < ev.size() && !ev[nextReal].real) ++nextReal;
            if (nextReal >= ev.size() || ev[nextReal].frame > frame) return;
            eng::Input::Feed(ev[nextReal++]);
        }
    }

    // The replay feeds the device events itself; the injected ones come from the same code
    // again and must come out as recorded.
    void CheckInjected(const eng::InputEvent& e) {
        // Once one event differs, the later ones are no longer compared, so the frame reported is
        // where the trouble began.
        if (e.real || divergedAt >= 0) return;
        const auto& ev = replay->events;
        while (nextInjected < ev.size() && ev[nextInjected].real) ++nextInjected;
        // Positions are compared exactly, without tolerance, since the same steps and seed should
        // give the same floats. An injected event beyond the end of the recording also counts as a
        // mismatch. Recorded events that never come are found only after the run, by Report and
        // Diverged.
        bool same = nextInjected < ev.size() && ev[nextInjected].frame == e.frame && ev[nextInjected].kind == e.kind &&
                    ev[nextInjected].id == e.id && ev[nextInjected].position.x == e.position.x &&
                    ev[nextInjected].position.y == e.position.y;
        if (same) ++nextInjected;
        else divergedAt = e.frame;
    }
};

// Each pass pumps the window, chooses a step, advances the world, presents and perhaps sleeps. A
// frame's statistics are added at the start of the next pass, because only then is its whole
// length, sleep included, known.
RunResult RunFrames(eng::World& world, const Options& o, eng::Window* window, std::optional<eng::FramePacer> pacer,
                    RunExtras& extras) {
    using Clock = std::chrono::steady_clock;
    RunResult result;
    // A step given in the options wins. Without one, a headless run uses 1/60 s so its result does
    // not depend on the machine's speed, and a window gets 0, which selects measured time below.
    float fixedDt = o.dt > 0 ? o.dt : (window ? 0.f : 1.f / 60.f);
    auto last = Clock::now();
    auto frameStart = last;
    bool shotTaken = false, shotTried = false;
    // A negative frame count means no limit.
    for (long long frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
        // A recording holds one step per frame, so the replay ends when the steps run out, and the
        // index into them below stays in range.
        if (extras.replay && frame >= static_cast<long long>(extras.replay->steps.size())) break;
        // Input arriving while the window is pumped is marked as coming from a device. The mark is
        // cleared before the world runs, so what the game injects itself can be told apart.
        eng::Input::SetFeedingReal(true);
        bool open = !window || window->PumpEvents();
        eng::Input::SetFeedingReal(false);
        if (!open) {
            // Read before the quit request below, which would hide the difference between a user
            // closing the window and a game that had already asked to quit.
            result.closedByUser = !world.quitRequested();
            world.RequestQuit(0);
        }
        if (world.quitRequested()) break;
        auto now = Clock::now();
        float measured = std::chrono::duration<float>(now - last).count();
        double whole = std::chrono::duration<double>(now - frameStart).count();
        // Adds the previous frame, so the first pass has nothing to add.
        if (extras.stats && frame > 0) extras.stats->AddFrame(result.lastWork, whole, result.lastDrawCalls, result.lastStep);
        frameStart = now;
        last = now;
        // Measured time is capped: after a stall of 2 s the game moves on by 0.1 s instead of
        // making one huge jump.
        float dt = fixedDt > 0 ? fixedDt : std::min(measured, 0.1f);
        if (extras.replay) {
            // The recorded step replaces both fixed and measured time, so how fast the replay runs
            // does not change what happens in it.
            dt = extras.replay->steps[size_t(frame)];
            // The world has not started this frame yet, so the events due are those numbered one
            // past its current count.
            extras.FeedRecordedRealEvents(world.clock().frameCount + 1);
        }
        if (extras.recorder) extras.recorder->Step(dt);
        world.store().Poll();
        world.Frame(dt);
        result.lastStep = dt;
        // The last frame has to be recognised before it is presented, as the screenshot is taken
        // from it. A quit requested during world.Frame counts too, but a closed window ends the
        // loop earlier, with no frame left to capture.
        bool lastFrame = (o.frames >= 0 && frame + 1 >= o.frames) || world.quitRequested() ||
                         (extras.replay && frame + 1 >= static_cast<long long>(extras.replay->steps.size()));
        // What this frame shows as saved must be on disk before anyone can see it.
        if (window && world.store().CommitsInFlight()) world.store().WaitSaved();
        if (window && lastFrame && !o.screenshot.empty()) {
            // Read before presenting: a swapped back buffer holds nothing defined.
            std::string error;
            shotTried = true;
            shotTaken = eng::Screenshot::Save(world.service<eng::Renderer>(), o.screenshot, error);
            if (!shotTaken) std::fprintf(stderr, "slingahoy: no screenshot: %s\n", error.c_str());
        }
        if (window) window->Present();
        // Work includes presenting but not the pacing sleep. A frame that takes 4 ms and then
        // sleeps until 16 ms is counted as 4 ms of work in a whole of about 16 ms.
        result.lastWork = std::chrono::duration<double>(Clock::now() - frameStart).count();
        // A frame the same as the one on screen is not drawn: -1 keeps it out of the draw-call figures.
        if (window) {
            const auto& rs = world.service<eng::Renderer>().stats();
            result.lastDrawCalls = rs.reused ? -1 : rs.drawCalls;
        } else {
            result.lastDrawCalls = 0;
        }
        if (extras.stats) extras.stats->FirstFrameDone();
        if (extras.recorder) extras.recorder->EndFrame();
        if (world.quitRequested()) break;
        if (pacer) {
            // Measured again, since the statistics and the recorder have used time after lastWork
            // was taken.
            double busy = std::chrono::duration<double>(Clock::now() - frameStart).count();
            double wait = pacer->WaitAfter(busy);
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
    // The last finished frame has no next pass to add it. Every way out of the loop comes before
    // that addition, so the frame is counted once; a run that finished no frame is skipped.
    if (extras.stats && result.lastWork >= 0) {
        double whole = std::chrono::duration<double>(Clock::now() - frameStart).count();
        extras.stats->AddFrame(result.lastWork, whole, result.lastDrawCalls, result.lastStep);
    }
    if (!o.screenshot.empty() && !shotTaken) {
        // Only the cases where no attempt was made are explained here; a failed save has already
        // printed its own error.
        if (!window) std::fprintf(stderr, "slingahoy: no screenshot: there is no window to draw in\n");
        else if (!shotTried) std::fprintf(stderr, "slingahoy: no screenshot: the window closed before the last frame\n");
        result.shotOk = false;
    }
    return result;
}

// The game quit by itself with every level played, before the level --until-level waits for.
bool GameEndedBeforeTarget(const Options& o, const RunResult& run, eng::World& world) {
    // A nonzero exit code means the reason for ending is already settled, such as the 3 requested
    // by EndAtTheMenuWhenCompleteFirst.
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
        // A quit already under way keeps its own exit code.
        if (!gm || gm->gameState != GameState::Completed || world.quitRequested()) return;
        eng::Debug::Log(eng::Format("Autoplay: the game ended past the last level before level {0} was completed", target));
        world.RequestQuit(3);
    }};
}

}  // namespace

// A folder named in the options is returned unchecked. Otherwise the program's own folder and then
// that of argv[0] are searched, and a candidate counts only if it contains "scenes". A program in
// /usr/bin thus finds /usr/share/slingahoy/assets. The path fixed at build time is the last
// resort.
std::string FindAssetsDir(const Options& options, const char* argv0) {
    namespace fs = std::filesystem;
    if (!options.assetsDir.empty()) return options.assetsDir;
    // The error_code forms of the filesystem calls make an unreadable path count as not found
    // instead of throwing.
    std::error_code ec;
    // argv[0] is only a name when the program was found on the PATH: ask where it lies.
    std::vector<fs::path> dirs;
    if (char* base = SDL_GetBasePath()) {
        dirs.push_back(fs::path(base));
        SDL_free(base);
    }
    if (argv0) dirs.push_back(fs::weakly_canonical(fs::path(argv0), ec).parent_path());
    for (const fs::path& dir : dirs)
        for (fs::path p : {dir / "assets", dir / "../share/slingahoy/assets"})
            if (fs::exists(p / "scenes", ec)) return fs::weakly_canonical(p, ec).string();
    return SLINGAHOY_SOURCE_ASSETS;
}

namespace {

// A replay takes what shaped the recorded run from the recording; the rest (window or not, the
// data folder, the log, --stats) stays the caller's.
void TakeFromRecording(const Recording& r, Options& o) {
    o.seed = r.seed;
    // Without this, RunProgram would seed from the clock and ignore the recorded seed.
    o.seedGiven = true;
    o.scene = r.scene;
    o.autoplay = r.autoplay;
    o.autoplayMiss = r.autoplayMiss;
    o.untilLevel = r.untilLevel;
    o.width = r.width;
    o.height = r.height;
    o.aspect = r.aspect;
    o.ads = r.ads;
    o.remote = r.remote;
    o.launcher = r.launcher;
    // RunFrames takes every step from the recording, so a fixed step from the caller has no place
    // here.
    o.dt = 0;
}

// A replay never plays into the player's own save unless told to.
std::string FreshDataDir(std::string& error) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "slingahoy-replay-XXXXXX").string();
    // mkdtemp creates the folder and writes its final name over the X's in the string itself. The
    // folder stays after the run, which is why the caller prints its path.
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a data folder for the replay (" + pattern + "); pass --data-dir";
        return {};
    }
    return pattern;
}

// Makes the store match the recorded save exactly: keys the recording lacks are deleted, then the
// recorded ones are set. Leftover keys could otherwise send the game down another path.
void RestoreSave(eng::KeyValueStore& store, const std::map<std::string, long long>& save) {
    for (auto& [key, value] : store.Values())
        if (!save.count(key)) store.DeleteKey(key);
    // Recorded values are wider than the store's integers, so they are clamped: 3000000000 becomes
    // 2147483647.
    for (auto& [key, value] : save) store.SetInt(key, int(std::clamp<long long>(value, INT_MIN, INT_MAX)));
    store.Flush();
}

// Tells of at most one problem, a mismatch before missing input. Device events are skipped when
// looking for what is left, since only the injected ones must be produced again.
void Report(const RunExtras& extras) {
    if (!extras.replay) return;
    size_t left = extras.nextInjected;
    const auto& ev = extras.replay->events;
    while (left < ev.size() && ev[left].real) ++left;
    if (extras.divergedAt >= 0)
        std::fprintf(stderr, "slingahoy: the replay left its recording at frame %lld: the code fed other input than recorded\n",
                     extras.divergedAt);
    else if (left < ev.size())
        std::fprintf(stderr, "slingahoy: the replay ended before the recorded input did (next at frame %lld)\n",
                     ev[left].frame);
}

// Frames that load a scene or set a level up build rather than play: they and the frames just
// after them are not counted as steady.
void WatchUnsettlingFrames(eng::World& world, RunStats& stats) {
    using U = RunStats::Unsettler;
    // Each handler is registered under the address of the statistics and a number.
    // StopWatchingUnsettlingFrames removes it by the same pair, so the numbers in both functions
    // must agree.
    world.scenes().sceneLoaded += {&stats, 1, [&stats](const std::string&) { stats.Unsettle(U::SceneLoad); }};
    GameController::OnLevelDetailLoadComplete += {&stats, 2, [&stats, &world] {
        stats.Unsettle(U::LevelStart);
        if (GameManager* gm = world.FindObjectOfType<GameManager>(true)) stats.LevelStarted(gm->currentLevel);
    }};
    ShipControllerEvents::DestinationReach += {&stats, 3, [&stats] { stats.Unsettle(U::LevelSetUp); }};
}

// The two game events are static and outlive the run, while their handlers refer to the statistics
// and world that are local to RunProgram.
void StopWatchingUnsettlingFrames(eng::World& world, RunStats& stats) {
    world.scenes().sceneLoaded -= {&stats, 1, {}};
    GameController::OnLevelDetailLoadComplete -= {&stats, 2, {}};
    ShipControllerEvents::DestinationReach -= {&stats, 3, {}};
}

// Uses the same test as Report, but gives the answer that decides the exit code. A replay cut
// short by a frame limit also counts when injected events remain.
bool Diverged(const RunExtras& extras) {
    if (!extras.replay) return false;
    size_t left = extras.nextInjected;
    const auto& ev = extras.replay->events;
    while (left < ev.size() && ev[left].real) ++left;
    return extras.divergedAt >= 0 || left < ev.size();
}


int RunBalanceReport(const Options& o) {
    BalanceSettings s;
    s.tries = o.tries;
    s.firstLevel = o.firstLevel;
    s.lastLevel = o.lastLevel;
    // The default seed is fixed rather than taken from the clock, so repeating a report with the
    // same settings starts from the same seed.
    s.seed = o.seedGiven ? o.seed : 1;
    // A negative error means the option was not given, and the default in the settings stays.
    if (o.aimError >= 0) s.aimErrorPixels = o.aimError;
    if (o.releaseError >= 0) s.releaseErrorSeconds = o.releaseError;
    s.assetsDir = o.assetsDir.empty() ? std::string(SLINGAHOY_SOURCE_ASSETS) : o.assetsDir;
    eng::GameArea area = o.aspect > 0 ? eng::Letterbox::Fit(o.width, o.height, o.aspect)
                                      : eng::Letterbox::FitWithin(o.width, o.height, kNarrowestAspect, kWidestAspect);
    s.width = area.width;
    s.height = area.height;
    std::vector<LevelBalance> levels;
    if (!o.balanceMerge.empty()) {
        std::string error;
        // Merged counts arrive together, so nothing is printed until they have been read
        // successfully. A fresh run prints its header first and then each level as it finishes.
        if (!MergeBalance(o.balanceMerge, s, levels, error)) {
            std::fprintf(stderr, "slingahoy: %s (--balance-merge)\n", error.c_str());
            return 1;
        }
        std::fputs(BalanceHeader(s).c_str(), stdout);
        for (const LevelBalance& l : levels) std::fputs(BalanceLine(l).c_str(), stdout);
    } else {
        std::fputs(BalanceHeader(s).c_str(), stdout);
        std::fflush(stdout);
        levels = RunBalance(s, [](const LevelBalance& l) {
            std::fputs(BalanceLine(l).c_str(), stdout);
            // Output to a pipe or file is buffered, so without the flush a long report would show
            // no progress.
            std::fflush(stdout);
        });
    }
    if (!o.balanceJson.empty()) {
        std::ofstream json(o.balanceJson, std::ios::binary);
        json << BalanceJson(levels, s);
        // A stream that failed to open or to write stays quiet until tested. Flushing first pushes
        // out buffered data, so a full disk shows up here too.
        if (!json.flush()) {
            std::fprintf(stderr, "slingahoy: cannot write the balance counts %s (--balance-json)\n", o.balanceJson.c_str());
            return 1;
        }
    }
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

// Returns 1 for a setup, report or screenshot failure, 2 when the first scene does not load, 3
// when the game ended before the awaited level, 4 when a replay left its recording, and otherwise
// the world's own exit code.
int RunProgram(const Options& given) {
    namespace fs = std::filesystem;
    std::error_code ec;
    Options o = given;
    std::optional<Recording> replay;
    if (!o.replayFile.empty()) {
        std::string error;
        replay = Recording::Read(o.replayFile, error);
        if (!replay) {
            std::fprintf(stderr, "slingahoy: %s (--replay)\n", error.c_str());
            return 1;
        }
        TakeFromRecording(*replay, o);
        if (o.dataDir.empty()) {
            o.dataDir = FreshDataDir(error);
            if (o.dataDir.empty()) {
                std::fprintf(stderr, "slingahoy: %s\n", error.c_str());
                return 1;
            }
            std::fprintf(stderr, "slingahoy: replaying with the data folder %s\n", o.dataDir.c_str());
        }
    }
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
    // A launcher name other than the two cannons selects the slingshot. This comes after the
    // recording's options are taken over and before the balance branch, so both use the chosen
    // launcher.
    CanonController::Choose(o.launcher == "cannon-v1"   ? LauncherKind::CannonV1
                            : o.launcher == "cannon-v2" ? LauncherKind::CannonV2
                                                        : LauncherKind::Slingshot);
    if (o.rasterScale > 0) eng::Sprite::SetDefaultRasterScale(o.rasterScale);
    eng::RasterCache::SetFolder(RasterCacheDir(o));
    if (o.balance) return RunBalanceReport(o);

    std::unique_ptr<eng::Window> window;
    bool paceHeadless = false;
    if (!o.headless) {
        std::string error;
        window = eng::Window::Open("Sling Ahoy", o.width, o.height, error, eng::GLContextKind::Auto,
                                   o.offscreen ? eng::OffscreenDrivers::Allow : eng::OffscreenDrivers::Refuse);
        // Failing to open a window does not end the program; it goes on headless and says so.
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

    // Declared after the window, so it is destroyed first, while the window still exists.
    eng::World world;
    world.SetHeadless(!window);
    world.SetAssetsRoot(o.assetsDir.empty() ? std::string(SLINGAHOY_SOURCE_ASSETS) : o.assetsDir);
    if (!o.remote.empty()) world.service<eng::RealtimeDatabase>().SetAddress(o.remote);
    eng::ads::Configure(o.ads);
    // The chosen seed is kept because the recording's header stores it: a run seeded from the
    // clock can be replayed as well.
    unsigned long long seed = o.seedGiven ? o.seed : static_cast<unsigned long long>(std::time(nullptr));
    world.random().Seed(seed);
    std::string dataDir = DataDir(o);
    world.SetStore(eng::KeyValueStore::Open(dataDir + "/progress.db"));
    // Two processes must not write the same progress, so a second one on this folder stops here.
    if (world.store().state() == eng::SaveState::InUse) {
        std::fprintf(stderr, "slingahoy: the game is already running with the data folder %s\n", dataDir.c_str());
        return 1;
    }
    // Write-behind lets the game go on while a save is being committed, which is why RunFrames
    // waits for commits in flight before presenting.
    world.store().SetWriteBehind(!o.syncSaves);
    if (replay) RestoreSave(world.store(), replay->save);
    RunExtras extras;
    extras.replay = replay ? &*replay : nullptr;
    Recorder recorder;
    if (!o.recordFile.empty()) {
        Recording header;
        header.seed = seed;
        // The default scene is written by name, so the replay does not depend on what the default
        // is when it runs.
        header.scene = o.scene.empty() ? kDefaultScene : o.scene;
        header.autoplay = o.autoplay;
        header.autoplayMiss = o.autoplayMiss;
        header.untilLevel = o.untilLevel;
        header.width = o.width;
        header.height = o.height;
        header.aspect = o.aspect;
        header.ads = o.ads;
        header.remote = o.remote;
        header.launcher = o.launcher;
        // Taken before any scene loads, so it is the progress the recorded run started from.
        header.save = world.store().Values();
        std::string error;
        if (!recorder.Open(o.recordFile, header, error)) {
            std::fprintf(stderr, "slingahoy: %s\n", error.c_str());
            return 1;
        }
        extras.recorder = &recorder;
        eng::Input::SetObserver([&recorder](const eng::InputEvent& e) { recorder.Event(e); });
        // While recording, everything waiting is let through unchanged; only the frame, source and
        // count are noted, for the replay's gate to repeat.
        world.SetPostGate([&recorder, &world](const std::map<std::string, size_t>& waiting) {
            for (auto& [source, count] : waiting) recorder.Posts(world.clock().frameCount, source, count);
            return waiting;
        });
    } else if (replay) {
        // Live keyboard and pointer input would disturb the replay, so device events come only
        // from the recording.
        eng::Input::SetRealEventsMuted(true);
        eng::Input::SetObserver([&extras](const eng::InputEvent& e) { extras.CheckInjected(e); });
        // Answers from other threads (advertisements, remote settings) run where they ran.
        world.SetPostGate([&replay, &world](const std::map<std::string, size_t>&) {
            auto it = replay->posts.find(world.clock().frameCount);
            // A frame with no recorded entry lets nothing run, even if answers are already
            // waiting; they are held until the frame in which they ran before.
            return it == replay->posts.end() ? std::map<std::string, size_t>{} : it->second;
        });
    }
    RunStats stats;
    if (!o.statsFile.empty()) {
        extras.stats = &stats;
        WatchUnsettlingFrames(world, stats);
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
        // The bot has to survive scene changes to play on, or watch, from level to level.
        world.DontDestroyOnLoad(go);
        auto* bot = go->AddComponent<PlayerBot>();
        bot->missRate = o.autoplay ? o.autoplayMiss : 0;
        bot->untilLevel = o.untilLevel;
        bot->SetEnabled(o.autoplay);  // without autoplay it only watches for the level to quit at
    }
    RunResult run = RunFrames(world, o, window.get(), MakePacer(o, window.get(), paceHeadless), extras);
    if (extras.stats) StopWatchingUnsettlingFrames(world, stats);
    world.store().Flush();
    // The observer and the gate refer to locals of this function, so they are removed once the
    // loop is over.
    eng::Input::SetObserver({});
    eng::Input::SetRealEventsMuted(false);
    world.SetPostGate({});
    Report(extras);
    if (!o.statsFile.empty()) {
        std::string error;
        auto& renderer = world.service<eng::Renderer>();
        stats.SetAtlasPages(renderer.atlasPageCount(), renderer.atlasPageBytes());
        // A statistics file that cannot be written is reported but leaves the exit code alone.
        if (!stats.Write(o.statsFile, !window, error)) std::fprintf(stderr, "slingahoy: %s\n", error.c_str());
    }
    if (!world.fatalMessage().empty()) std::fprintf(stderr, "slingahoy: %s\n", world.fatalMessage().c_str());
    if (Diverged(extras)) return 4;  // whatever the run did after, it was not the recorded one
    if (GameEndedBeforeTarget(o, run, world)) {
        eng::Debug::Log(eng::Format("Autoplay: the game ended past the last level before level {0} was completed",
                                    o.untilLevel));
        return 3;
    }
    // A missed screenshot counts only when the game itself ended with 0, so it never hides a more
    // telling code.
    if (world.exitCode() == 0 && !run.shotOk) return 1;
    return world.exitCode();
}
