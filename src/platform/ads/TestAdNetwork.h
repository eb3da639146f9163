#pragma once
// The desktop's advertising network: every unit identifier of the right form is served by test
// advertisements. A load is decided on the main thread (fill drawn from the world's seeded
// Random), waits its delay on a worker thread and is handed back to the main thread; a shown
// advertisement is a full-screen test page (TestAdPage). Fill, delay, show failures and the
// rewarded countdown come from settings/ads.json and the command line (Configure).
//
// One network per world, made on first use; it joins its worker when the world goes.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Ref.h"
#include "platform/World.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/MobileAds.h"

namespace eng::ads {

class TestAdPage;

class TestAdNetwork : public WorldService, public AdNetwork {
public:
    explicit TestAdNetwork(World& world);
    ~TestAdNetwork() override;

    void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) override;

    const TestNetworkSettings& settings() const { return settings_; }
    /// Replaces the behaviour for loads and shows started from now on.
    void SetSettings(const TestNetworkSettings& s) { settings_ = s; }
    /// The file's values with `o` over them.
    void ApplyOverrides(const TestNetworkOverrides& o);
    std::string StatusText() const;

    /// The topmost test page on screen, or null. Tests and bots press its buttons with the pointer.
    TestAdPage* page() const;
    /// The thread that waits out load delays; the default id before the first load.
    std::thread::id workerThreadId() const;
    /// Loads whose delay is still running on the worker.
    int loadsOnWorker() const;

    // ---- for the test advertisements ----
    struct LoadDecision {
        bool filled = false;
        std::string message;  // why it failed
    };
    LoadDecision DecideLoad(const std::string& unitId);
    bool DecideShowFails();
    /// Hands `work` to the main thread once `seconds` have passed: wall time in a window; in a
    /// headless world the world's real time, so runs with a fixed frame step play the same
    /// whatever the machine's speed.
    void After(float seconds, std::function<void()> work);
    /// Hands `work` to the main thread for the start of the next frame.
    void Soon(std::function<void()> work) { world_.Post(std::move(work)); }
    TestAdPage* OpenPage(bool rewarded, const std::string& unitId);
    /// Alive while the network is; advertisements outliving it check this.
    std::weak_ptr<void> life() const { return life_; }

private:
    struct Timed {
        std::chrono::steady_clock::time_point due;
        unsigned long long order;
        std::function<void()> work;
    };
    void WorkerLoop();
    void WhenDue(double realtime, std::function<void()> work);

    World& world_;
    TestNetworkSettings settings_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    std::vector<Ref<TestAdPage>> pages_;  // open pages, newest (topmost) last

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Timed> queue_;  // a heap, soonest first
    unsigned long long nextOrder_ = 0;
    bool stop_ = false;
    std::thread worker_;
    std::thread::id workerId_;
};

}  // namespace eng::ads
