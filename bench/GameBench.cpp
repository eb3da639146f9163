// The play scene headless: one frame while the player pulls (the preview moves every frame) on a
// level of each landing kind, and a bot playing levels 1 to 12, as a multiple of real time.
#include <benchmark/benchmark.h>

#include "PlayWorld.h"

#include <chrono>
#include <filesystem>
#include <random>

#include "AllocCounter.h"
#include "app/GameTypes.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "landing/ShipController.h"
#include "launch/CanonController.h"
#include "launch/Pirate.h"
#include "app/PlayerBot.h"
#include "launch/SlingshootController.h"
#include "platform/Camera.h"
#include "platform/Debug.h"
#include "platform/EngineTypes.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "platform/World.h"

using namespace eng;

namespace {

struct GamePlay : PlayWorld {
    explicit GamePlay(int firstLevel = 1) : PlayWorld(0, firstLevel) {}
    Tovarn::SlingshootController* sling() { return world->FindObjectOfType<Tovarn::SlingshootController>(); }
    void Frame() { world->Frame(1.f / 60); }
    Vec2 Screen(Vec3 w) {
        Vec3 s = Camera::main()->WorldToScreenPoint(w);
        return {s.x, s.y};
    }
};

// One level of each landing kind, then each hazard level, by level number.
const int kKindLevels[] = {
    1,   // island, still
    8,   // pillar, rising and sinking
    7,   // enemy ship, rocking and firing
    10,  // carpet, once its pots have shuffled
    5,   // island with the striking shark
    6,   // jump sharks
    11,  // the octopus raising its arms
    14,  // birds
    16,  // attack birds
};

void KindLevels(benchmark::internal::Benchmark* b) {
    b->ArgName("level");
    for (int level : kKindLevels) b->Arg(level);
}

void BM_PlayFrameWhilePulling(benchmark::State& state) {
    GamePlay play(int(state.range(0)));
    auto* s = play.sling();
    for (int i = 0; i < 60 * 20 && !(GameManager::Instance()->isGameRunning && s->baby &&
                                     s->slingshotState == SlingshotState::Idle && !s->shipController->isShipMoving);
         ++i)
        play.Frame();
    for (int i = 0; i < 120; ++i) play.Frame();  // the framing ends
    Vec3 m = s->slingshotMiddle();
    Input::PointerDown(play.Screen(s->baby->transform()->position()));
    play.Frame();
    int frame = 0;
    auto wobble = [&] {
        float a = float(frame++ % 120) / 120.f * 6.283f;
        Input::PointerMove(play.Screen(m + Vec3(-1.2f + 0.3f * std::cos(a), -0.9f + 0.3f * std::sin(a), 0)));
    };
    // Settle: every list and buffer reaches its size, and the cannons go through a whole round.
    for (int i = 0; i < 60 * 10; ++i) {
        wobble();
        play.Frame();
    }
    size_t before = bench::AllocationsNow();
    for (auto _ : state) {
        wobble();
        play.Frame();
    }
    state.counters["allocs/frame"] = double(bench::AllocationsNow() - before) / double(state.iterations());
    state.counters["pulling"] = s->slingshotState == SlingshotState::UserPulling ? 1 : 0;
    Input::Reset();
}
BENCHMARK(BM_PlayFrameWhilePulling)
    ->Apply(KindLevels)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same frame with the cannon on deck, aimed by dragging behind it (V1): the cannon turns,
// the slider moves and the 30 preview dots are placed every frame.
void BM_PlayFrameWhileAimingTheCannon(benchmark::State& state) {
    CanonController::Choose(LauncherKind::CannonV1);
    GamePlay play;
    auto* c = play.world->FindObjectOfType<CanonController>();
    for (int i = 0; i < 60 * 20 && !(GameManager::Instance()->isGameRunning && c->loaded() && c->allowFire &&
                                     !c->ship()->isShipMoving);
         ++i)
        play.Frame();
    for (int i = 0; i < 120; ++i) play.Frame();  // the framing ends
    Vec3 at = c->transform()->position();
    int frame = 0;
    auto wobble = [&] {
        float a = float(frame++ % 120) / 120.f * 6.283f;
        Input::PointerMove(play.Screen(at + Vec3(-2.2f + 0.4f * std::cos(a), -1.8f + 0.4f * std::sin(a), 0)));
    };
    wobble();
    Input::PointerDown(play.Screen(at + Vec3(-2.2f, -1.8f, 0)));
    for (int i = 0; i < 120; ++i) {  // settle
        wobble();
        play.Frame();
    }
    size_t before = bench::AllocationsNow();
    for (auto _ : state) {
        wobble();
        play.Frame();
    }
    state.counters["allocs/frame"] = double(bench::AllocationsNow() - before) / double(state.iterations());
    state.counters["dots"] = c->pointsShown();
    Input::Reset();
    CanonController::Choose(LauncherKind::Slingshot);
}
BENCHMARK(BM_PlayFrameWhileAimingTheCannon)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AutoplayLevelsOneToTwelve(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0;
    int completed = 0;
    for (auto _ : state) {
        GamePlay play;
        GameObject* go = play.world->CreateGameObject("PlayerBot");
        play.world->DontDestroyOnLoad(go);
        go->AddComponent<PlayerBot>()->untilLevel = 12;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 60 * 1800 && !play.world->quitRequested(); ++i) play.Frame();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += play.world->clock().unscaledTime;
        completed += play.world->quitRequested() && play.world->exitCode() == 0;
    }
    state.counters["x_real_time"] = gameSeconds / wallSeconds;
    state.counters["completed"] = double(completed) / double(state.iterations());
}
BENCHMARK(BM_AutoplayLevelsOneToTwelve)->Unit(benchmark::kMillisecond)->Iterations(3);

// The bot's whole game, levels 1 to 36 from a fresh save, at the headless 60 Hz step: game
// seconds played per wall second (the target is at least 300), over a few seeds.
void BM_AutoplayWholeGame(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0;
    int completed = 0, games = 0;
    unsigned seed = 1;
    for (auto _ : state) {
        GamePlay play;
        Random::Current().Seed(seed++);
        GameObject* go = play.world->CreateGameObject("PlayerBot");
        play.world->DontDestroyOnLoad(go);
        auto* bot = go->AddComponent<PlayerBot>();
        bot->untilLevel = 36;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 60 * 3600 && !play.world->quitRequested(); ++i) play.Frame();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += play.world->clock().unscaledTime;
        completed += play.world->quitRequested() && play.world->exitCode() == 0;
        games += bot->games();
    }
    state.counters["x_real_time"] = gameSeconds / wallSeconds;
    state.counters["completed"] = double(completed) / double(state.iterations());
    state.counters["games"] = double(games) / double(state.iterations());
}
BENCHMARK(BM_AutoplayWholeGame)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

// A frame while the player pulls on a level with a hazard at work: the shipped levels 5
// (striking shark), 6 (jump shark), 11 (octopus), 14 (birds) and 16 (attack birds).
// Argument 0: level 1 with every hazard turned on before the ship arrives (the busiest play).
void BM_PlayFrameWhilePullingPastAHazard(benchmark::State& state) {
    GamePlay play;
    const int level = state.range(0) > 0 ? int(state.range(0)) : 1;
    if (state.range(0) > 0) {
        GameManager::Instance()->JumperLevel = level - 1;
        SceneManager::LoadAsync("game");
        play.Frame();
        play.Frame();
    } else {
        Level& l = *GameController::Instance()->levelDetail;
        l.allowShark = l.allowJumpShark = l.allowOctopus = l.allowBird = true;
        l.jumpSharkCount = 2;
        l.birdCount = 2;
        l.birdSpawnTime = 1;
    }
    Tovarn::SlingshootController* s = nullptr;
    for (int i = 0; i < 60 * 30; ++i) {
        s = play.sling();
        if (s && GameManager::Instance()->isGameRunning && s->baby && s->slingshotState == SlingshotState::Idle &&
            !s->shipController->isShipMoving)
            break;
        play.Frame();
    }
    if (!s || GameManager::Instance()->currentLevel != level) {
        state.SkipWithError("the level did not come up");
        return;
    }
    for (int i = 0; i < 240; ++i) play.Frame();  // the framing ends; the octopus rises, birds come out
    Vec3 m = s->slingshotMiddle();
    Input::PointerDown(play.Screen(s->baby->transform()->position()));
    play.Frame();
    int frame = 0;
    auto wobble = [&] {
        float a = float(frame++ % 120) / 120.f * 6.283f;
        Input::PointerMove(play.Screen(m + Vec3(-1.2f + 0.3f * std::cos(a), -0.9f + 0.3f * std::sin(a), 0)));
    };
    for (int i = 0; i < 120; ++i) {
        wobble();
        play.Frame();
    }
    size_t before = bench::AllocationsNow();
    for (auto _ : state) {
        wobble();
        play.Frame();
    }
    state.counters["allocs/frame"] = double(bench::AllocationsNow() - before) / double(state.iterations());
    state.counters["pulling"] = s->slingshotState == SlingshotState::UserPulling ? 1 : 0;
    Input::Reset();
}
BENCHMARK(BM_PlayFrameWhilePullingPastAHazard)
    ->Arg(0)->Arg(5)->Arg(6)->Arg(11)->Arg(14)->Arg(16)
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
