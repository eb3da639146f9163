/*
 * Simulates an advertising network. A load's outcome is decided when it is requested, then its
 * delay passes and the world's post queue brings the result back to set the state and raise the
 * event. One worker thread sleeps over a heap of timed work guarded by mutex_; headless worlds
 * measure the delay on their own clock instead. Showing opens a page that keeps the advertisement
 * alive and reports reward and closing through callbacks. Advertisements check networkLife_ before
 * they use their plain network pointer.
 */
#include "platform/ads/TestAdNetwork.h"

#include <algorithm>
#include <sstream>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/ads/TestAdPage.h"
#include "platform/ui/RectTransform.h"

namespace eng::ads {

namespace {

// A load goes from Loading to Loaded or Failed; a show goes from Loaded to Showing and then Used,
// or straight to Used when it fails. Failed and Used may load again, but nothing leaves Destroyed.
enum class AdState { Idle, Loading, Loaded, Failed, Showing, Used, Destroyed };

// What both kinds of test advertisement share: the load, the show and the page. `Ad` is the
// public interface type, whose events are raised with the advertisement as sender.
template <typename Ad>
class TestAd : public Ad, public std::enable_shared_from_this<TestAd<Ad>> {
public:
    static constexpr bool kRewarded = std::is_same_v<Ad, RewardedAd>;

    TestAd(TestAdNetwork& network, const std::string& unitId)
        : Ad(unitId), network_(&network), networkLife_(network.life()) {}
    ~TestAd() override { DismissPage(); }

    // The outcome is drawn now rather than when the delay ends, so random numbers are taken in the
    // order of the requests. The queued work holds a weak pointer and does nothing if the
    // advertisement is gone by then.
    void LoadAd(const AdRequest&) override {
        if (networkLife_.expired() || state_ == AdState::Showing || state_ == AdState::Destroyed) return;
        state_ = AdState::Loading;
        // A reload makes the earlier result stale: after two calls attempt_ is 2, and FinishLoad
        // drops the work that carries 1.
        int attempt = ++attempt_;
        TestAdNetwork::LoadDecision d = network_->DecideLoad(this->unitId());
        std::weak_ptr<TestAd> self = this->weak_from_this();
        network_->After(network_->settings().delay, [self, attempt, d] {
            if (auto ad = self.lock()) ad->FinishLoad(attempt, d);
        });
    }

    bool IsLoaded() const override { return state_ == AdState::Loaded; }

    void Show() override {
        if (networkLife_.expired() || state_ != AdState::Loaded) return;
        // Set before the draw, so a failed show uses up the load too and a second Show does
        // nothing.
        state_ = AdState::Used;
        if (network_->DecideShowFails()) {
            Deliver([](TestAd& ad) {
                ad.OnAdFailedToShow.Raise(ad, AdErrorEventArgs{"The test network could not show the advertisement"});
            });
            return;
        }
        state_ = AdState::Showing;
        TestAdPage* page = network_->OpenPage(kRewarded, this->unitId());
        page_ = page;
        // From here the page shares ownership, so the game may drop its pointer during the show.
        // The callbacks below capture weakly and rely on this reference to find the advertisement.
        page->keepAlive = this->shared_from_this();
        std::weak_ptr<TestAd> self = this->weak_from_this();
        page->onClose = [self] {
            if (auto ad = self.lock()) ad->Closed();
        };
        // The branch must be constexpr because InterstitialAd has no OnUserEarnedReward. The
        // reward is copied now, so later settings do not change what this page pays.
        if constexpr (kRewarded) {
            Reward reward{network_->settings().rewardAmount, network_->settings().rewardType};
            page->onReward = [self, reward] {
                if (auto ad = self.lock()) ad->Deliver([reward](TestAd& a) { a.OnUserEarnedReward.Raise(a, reward); });
            };
        }
        Deliver([](TestAd& ad) { ad.OnAdOpening.Raise(ad); });
    }

    void Destroy() override {
        auto self = this->shared_from_this();  // the page may hold the last reference
        // The state changes before the page goes, so events already queued by Deliver find
        // Destroyed and are not raised.
        state_ = AdState::Destroyed;
        DismissPage();
    }

    std::string ToString() const override {
        return std::string(kRewarded ? "TestRewardedAd(" : "TestInterstitialAd(") + this->unitId() + ")";
    }

private:
    void FinishLoad(int attempt, const TestAdNetwork::LoadDecision& d) {
        if (attempt != attempt_ || state_ != AdState::Loading) return;  // reloaded, shown or destroyed since
        if (d.filled) {
            state_ = AdState::Loaded;
            this->OnAdLoaded.Raise(*this);
        } else {
            state_ = AdState::Failed;
            this->OnAdFailedToLoad.Raise(*this, AdErrorEventArgs{d.message});
        }
    }

    void Closed() {
        if (state_ != AdState::Showing) return;
        state_ = AdState::Used;
        page_ = nullptr;
        Deliver([](TestAd& ad) { ad.OnAdClosed.Raise(ad); });
    }

    // Events reach the game at the start of the next frame, as an SDK's callbacks do, and not
    // at all once the advertisement is destroyed. The event holds the advertisement, so a
    // closed one that nothing else holds still reports its closing.
    template <typename F>
    void Deliver(F raise) {
        if (networkLife_.expired()) return;
        std::shared_ptr<TestAd> self = this->shared_from_this();
        network_->Soon([self, raise] {
            if (self->state_ != AdState::Destroyed) raise(*self);
        });
    }

    void DismissPage() {
        if (TestAdPage* p = page_.get()) p->Dismiss();
        page_ = nullptr;
    }

    TestAdNetwork* network_;
    std::weak_ptr<void> networkLife_;
    AdState state_ = AdState::Idle;
    int attempt_ = 0;
    Ref<TestAdPage> page_;
};

}  // namespace

TestAdNetwork::TestAdNetwork(World& world) : world_(world) {
    settings_ = world.service<AdConfig>().settings().testNetwork;
}

TestAdNetwork::~TestAdNetwork() {
    {
        // Changing stop_ under the mutex means the worker cannot test it, miss the change and then
        // sleep through the notification. Work still queued is dropped, and the join ends
        // WorkerLoop before the members it uses are destroyed.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void TestAdNetwork::ApplyOverrides(const TestNetworkOverrides& o) {
    settings_ = world_.service<AdConfig>().settings().testNetwork;
    o.ApplyTo(settings_);
}

std::string TestAdNetwork::StatusText() const {
    if (settings_.offline) return "Test ad network: offline, no advertisement will load";
    std::ostringstream s;
    s << "Test ad network: fill " << settings_.fill << ", load delay " << settings_.delay << " s, show failures "
      << settings_.failShow << ", countdown " << settings_.countdown << " s";
    return s.str();
}

void TestAdNetwork::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    if (!onComplete) return;
    InitializationStatus status{StatusText()};
    Soon([onComplete = std::move(onComplete), status] { onComplete(status); });
}

std::shared_ptr<InterstitialAd> TestAdNetwork::CreateInterstitialAd(const std::string& unitId) {
    return std::make_shared<TestAd<InterstitialAd>>(*this, unitId);
}

std::shared_ptr<RewardedAd> TestAdNetwork::CreateRewardedAd(const std::string& unitId) {
    return std::make_shared<TestAd<RewardedAd>>(*this, unitId);
}

TestAdPage* TestAdNetwork::page() const {
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it)
        if (TestAdPage* p = it->get(); p && !p->closed()) return p;
    return nullptr;
}

std::thread::id TestAdNetwork::workerThreadId() const {
    std::lock_guard lock(mutex_);
    return workerId_;
}

int TestAdNetwork::loadsOnWorker() const {
    std::lock_guard lock(mutex_);
    return int(queue_.size());
}

// The identifier is checked first, so a malformed one is reported as such even when offline, and
// neither case draws a number. With fill 0.5, a drawn 0.49 fills and a drawn 0.5 does not.
TestAdNetwork::LoadDecision TestAdNetwork::DecideLoad(const std::string& unitId) {
    if (unitId.empty()) return {false, "Invalid request: the advertisement unit identifier is empty"};
    if (!IsUnitIdForm(unitId)) return {false, "Invalid request: '" + unitId + "' is not an advertisement unit identifier"};
    if (settings_.offline) return {false, "Network error: the device has no connection"};
    // Settings of 0 and 1 draw nothing, so a game with always-filling advertisements takes the
    // same random numbers as one without.
    bool filled = settings_.fill >= 1 || (settings_.fill > 0 && world_.random().value() < settings_.fill);
    if (!filled) return {false, "No fill: the test network has no advertisement for this request"};
    return {true, {}};
}

bool TestAdNetwork::DecideShowFails() {
    if (settings_.failShow <= 0) return false;
    return settings_.failShow >= 1 || world_.random().value() < settings_.failShow;
}

void TestAdNetwork::After(float seconds, std::function<void()> work) {
    // The due time is fixed here on the world's clock, and the worker only passes the wrapped work
    // on without delay. With unscaledTime at 10 and a delay of 1.5, WhenDue holds the work until
    // the clock reaches 11.5.
    if (world_.headless()) {
        double dueReal = world_.clock().unscaledTime + seconds;
        work = [this, dueReal, w = std::move(work)]() mutable { WhenDue(dueReal, std::move(w)); };
        seconds = 0;
    }
    auto due = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(seconds));
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({due, nextOrder_++, std::move(work)});
        // push_heap keeps the largest element in front, so the comparison is reversed to put the
        // soonest there, with the lower order first on equal times. WorkerLoop pops with the same
        // comparison, and the two must stay alike.
        std::push_heap(queue_.begin(), queue_.end(), [](const Timed& a, const Timed& b) {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        });
        if (!worker_.joinable()) {
            worker_ = std::thread([this] { WorkerLoop(); });
            workerId_ = worker_.get_id();
        }
    }
    // The new entry may be due before the one the worker is sleeping for, so it has to look again.
    wake_.notify_all();
}

void TestAdNetwork::WhenDue(double realtime, std::function<void()> work) {
    // The small tolerance keeps rounding in the clock from holding the work back one more turn.
    if (world_.clock().unscaledTime + 1e-9 >= realtime) {
        work();
        return;
    }
    world_.Post([this, realtime, w = std::move(work)]() mutable { WhenDue(realtime, std::move(w)); });
}

void TestAdNetwork::WorkerLoop() {
    auto later = [](const Timed& a, const Timed& b) { return a.due != b.due ? a.due > b.due : a.order > b.order; };
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stop_) return;
        if (queue_.empty()) {
            wake_.wait(lock);
            continue;
        }
        // A copy, because wait_until releases the mutex and After may then move the queue's
        // elements. Every wake-up starts the loop over, since stop_ or the front entry may have
        // changed.
        auto due = queue_.front().due;
        if (std::chrono::steady_clock::now() < due) {
            wake_.wait_until(lock, due);
            continue;
        }
        std::pop_heap(queue_.begin(), queue_.end(), later);
        Timed t = std::move(queue_.back());
        queue_.pop_back();
        // The game's state is touched only on the main thread: the result goes through its queue.
        world_.Post(std::move(t.work), "ads");
    }
}

TestAdPage* TestAdNetwork::OpenPage(bool rewarded, const std::string& unitId) {
    GameObject* go = world_.CreateGameObject(rewarded ? "TestRewardedAdPage" : "TestInterstitialAdPage",
                                             &ComponentType::Of<RectTransform>());
    world_.DontDestroyOnLoad(go);
    auto* p = go->AddComponent<TestAdPage>();
    std::ostringstream reward;
    reward << settings_.rewardAmount << " " << settings_.rewardType;
    p->Build(rewarded, unitId, settings_.countdown, reward.str(), settings_.font, settings_.fontSize);
    // Closed pages are pruned only when another opens, so page() still has to skip them.
    std::erase_if(pages_, [](const Ref<TestAdPage>& r) { return !r || r->closed(); });
    pages_.push_back(p);
    return p;
}

}  // namespace eng::ads
