// The play scene's frames while advertisements load on the test network's worker, against the
// same frames with only the scene's own first loads: the longest frame, the mean, and how many loads
// completed (each completion is handled inside one of the measured frames). Headless, so a
// frame is the game's own work without drawing.
#include <benchmark/benchmark.h>

#include "PlayWorld.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "app/GameTypes.h"
#include "platform/Debug.h"
#include "platform/EngineTypes.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "platform/World.h"
#include "platform/ads/TestAdNetwork.h"
#include "services/AdMobAdsController.h"

using namespace eng;

namespace {

constexpr int kFrames = 300;  // 5 seconds of play, paced to 60 frames a second as a window is


// state.range(0): 1 keeps an interstitial and a rewarded load in flight all the time.
void BM_PlayFramesWhileAnAdvertisementLoads(benchmark::State& state) {
    const bool loading = state.range(0) != 0;
    double longest = 0, longestCompleting = 0, total = 0;
    std::vector<double> times;
    long long frames = 0, completed = 0;
    for (auto _ : state) {
        PlayWorld play;
        AdMobAdsController* ads = nullptr;
        if (loading) {
            auto& net = play.world->service<ads::TestAdNetwork>();
            ads::TestNetworkSettings s = net.settings();
            s.fill = 1;
            s.delay = 0.1f;
            net.SetSettings(s);
            ads = play.world->FindObjectOfType<AdMobAdsController>();  // the scene's own
            if (!ads) std::abort();
            ads->SetData(true, "", "");
        }
        for (int i = 0; i < 30; ++i) play.world->Frame(1.f / 60);  // first frames load the scene's content
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            // Paced, so the worker's wall-clock delays end while frames are being measured.
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
            if (ads && ads->HasRewardedAd()) {
                ++completed;
                ads->RequestRewardBasedVideo();
            }
            if (ads && ads->interstitial && ads->interstitial->IsLoaded()) {
                ++completed;
                ads->interstitial.reset();
                ads->ShowAdMobInterstitials();  // nothing loaded: a new request
            }
            bool before = ads && ads->HasRewardedAd();
            auto t0 = std::chrono::steady_clock::now();
            play.world->Frame(1.f / 60);
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            longest = std::max(longest, ms);
            times.push_back(ms);
            if (ads && !before && ads->HasRewardedAd()) longestCompleting = std::max(longestCompleting, ms);
            total += ms;
            ++frames;
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["longest_ms"] = longest;
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
    if (loading) state.counters["longest_completing_ms"] = longestCompleting;
    state.counters["mean_ms"] = total / double(frames);
    state.counters["loads_done"] = double(completed) / double(state.iterations());
}
BENCHMARK(BM_PlayFramesWhileAnAdvertisementLoads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
