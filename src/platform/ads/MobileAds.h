#pragma once
// The mobile advertising service as the game sees it: start it, then make interstitial and
// rewarded advertisements per unit identifier, load, show and destroy them, and hear their
// events. A phone build backs this with the platform's advertising SDK (SetNetwork); the
// desktop build uses the current world's test network (TestAdNetwork.h).
//
// Every event is raised on the main thread, at the start of a frame, never inside the call that
// caused it; the sender is the advertisement itself, so a handler can tell an advertisement it
// has replaced from the current one. No event is raised by an advertisement after Destroy.
#include <functional>
#include <memory>
#include <string>

#include "platform/Event.h"

namespace eng::ads {

/// A load request; carries nothing yet (targeting would go here).
struct AdRequest {};

struct AdErrorEventArgs {
    std::string Message;
    const std::string& ToString() const { return Message; }
};

struct Reward {
    double Amount = 0;
    std::string Type;
};

struct InitializationStatus {
    std::string text;
    const std::string& ToString() const { return text; }
};

/// A full-screen advertisement shown between plays. One object serves one load and one show.
class InterstitialAd {
public:
    explicit InterstitialAd(std::string unitId) : unitId_(std::move(unitId)) {}
    virtual ~InterstitialAd() = default;
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    const std::string& unitId() const { return unitId_; }
    /// The sender's text in log lines.
    virtual std::string ToString() const { return "InterstitialAd(" + unitId_ + ")"; }

    Event<InterstitialAd&> OnAdLoaded;
    Event<InterstitialAd&, const AdErrorEventArgs&> OnAdFailedToLoad;
    Event<InterstitialAd&> OnAdOpening;
    Event<InterstitialAd&, const AdErrorEventArgs&> OnAdFailedToShow;
    Event<InterstitialAd&> OnAdClosed;

    /// Starts loading; OnAdLoaded or OnAdFailedToLoad follows. Ignored while shown or after Destroy.
    virtual void LoadAd(const AdRequest& request) = 0;
    /// Loaded and not yet shown.
    virtual bool IsLoaded() const = 0;
    /// Shows a loaded advertisement (OnAdOpening, later OnAdClosed, or OnAdFailedToShow); once
    /// shown or failed it is used up. Does nothing when not loaded.
    virtual void Show() = 0;
    /// Cancels a pending load and takes a shown advertisement off the screen; no further events.
    virtual void Destroy() = 0;

private:
    std::string unitId_;
};

/// An advertisement the viewer watches for a reward. One object serves one load and one show.
class RewardedAd {
public:
    explicit RewardedAd(std::string unitId) : unitId_(std::move(unitId)) {}
    virtual ~RewardedAd() = default;
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    const std::string& unitId() const { return unitId_; }
    virtual std::string ToString() const { return "RewardedAd(" + unitId_ + ")"; }

    Event<RewardedAd&> OnAdLoaded;
    Event<RewardedAd&, const AdErrorEventArgs&> OnAdFailedToLoad;
    Event<RewardedAd&> OnAdOpening;
    Event<RewardedAd&, const AdErrorEventArgs&> OnAdFailedToShow;
    /// Raised before OnAdClosed when the viewer has earned the reward.
    Event<RewardedAd&, const Reward&> OnUserEarnedReward;
    Event<RewardedAd&> OnAdClosed;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;

private:
    std::string unitId_;
};

/// What backs MobileAds: the SDK on a phone, the test network on the desktop.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) = 0;
};

class MobileAds {
public:
    /// Starts the service; `onComplete` runs on the main thread with the service's status.
    static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    static std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId);
    static std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId);

    /// The network behind the calls above; null (the default) means the current world's test
    /// network. The caller keeps `network` alive while it is set.
    static void SetNetwork(AdNetwork* network);
    static AdNetwork& network();
};

/// Sets the test network's behaviour for the worlds made from now on (and the current world's
/// network, if it exists): "fill=0.8,delay=1.5,fail-show=0.1,countdown=5" (any subset) over the
/// values of settings/ads.json, or "off" for a network that never fills, as a device without
/// network. "" clears what an earlier call set. Returns "" or what is wrong with the text.
std::string Configure(const std::string& optionText);

/// One line for a program's --help about the text Configure takes.
const char* ConfigureHelp();

}  // namespace eng::ads
