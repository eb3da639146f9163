// The longest headless frame over a whole bot game (all 36 levels), with the saves' disk syncs
// on the main thread (before) and on the writer thread (after); and the same for the frames that
// saved. With the writer, a window's frame waits for a sync only before it is presented; the
// third case counts that wait in the frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "PlayWorld.h"
#include "app/PlayerBot.h"

namespace {

enum Mode { kSyncOnMainThread = 0, kWriterThread = 1, kWriterThreadWaitingBeforePresent = 2 };

void BM_LongestFrameOverABotGame(benchmark::State& state) {
    const Mode mode = Mode(state.range(0));
    double longest = 0, total = 0, longestSaving = 0, totalSaving = 0;
    long long frames = 0, over2ms = 0, completed = 0, saving = 0;
    for (auto _ : state) {
        PlayWorld play;
        eng::World& w = *play.world;
        w.store().SetWriteBehind(mode != kSyncOnMainThread);
        eng::GameObject* go = w.CreateGameObject("PlayerBot");
        w.DontDestroyOnLoad(go);
        auto* bot = go->AddComponent<PlayerBot>();
        bot->untilLevel = 36;
        for (int i = 0; i < 60 * 3600 && !w.quitRequested(); ++i) {
            auto before = w.store().Values();  // outside the timing: tells the frames that saved
            auto start = std::chrono::steady_clock::now();
            w.store().Poll();
            w.Frame(1.f / 60);
            if (mode == kWriterThreadWaitingBeforePresent && w.store().CommitsInFlight()) w.store().WaitSaved();
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            longest = std::max(longest, s);
            total += s;
            over2ms += s > 0.002;
            ++frames;
            if (w.store().Values() != before) {
                longestSaving = std::max(longestSaving, s);
                totalSaving += s;
                ++saving;
            }
        }
        completed += w.quitRequested() && w.exitCode() == 0;
    }
    state.counters["longest_ms"] = longest * 1e3;
    state.counters["mean_ms"] = frames ? total * 1e3 / double(frames) : 0;
    state.counters["longest_saving_ms"] = longestSaving * 1e3;
    state.counters["mean_saving_ms"] = saving ? totalSaving * 1e3 / double(saving) : 0;
    state.counters["saving_frames"] = double(saving) / double(state.iterations());
    state.counters["frames_over_2ms"] = double(over2ms) / double(state.iterations());
    state.counters["completed"] = double(completed) / double(state.iterations());
}
BENCHMARK(BM_LongestFrameOverABotGame)
    ->Arg(kSyncOnMainThread)
    ->Arg(kWriterThread)
    ->Arg(kWriterThreadWaitingBeforePresent)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
