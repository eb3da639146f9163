#pragma once
// What the game asks of advertising: is a rewarded advertisement ready, load one, show one or
// an interstitial, and take the remote settings. The advertising controller registers itself
// here; with none registered, nothing is loaded and nothing is shown.
#include <string>

// Defined in core/Enums.h, above this folder.
enum class RewardType : int;

class AdvertisingPort {
public:
    virtual ~AdvertisingPort() = default;
    virtual bool IsRewardedAdLoaded() const = 0;
    virtual void RequestRewardBasedVideo() = 0;
    virtual void ShowAdMobInterstitials() = 0;
    /// Shows the rewarded advertisement for `type`; false when none was ready (a load starts).
    virtual bool ShowRewardedAd(RewardType type) = 0;
    /// The remote settings: whether interstitials are allowed and the unit identifiers (an
    /// empty one means the built-in default). Starts the advertising service.
    virtual void SetData(bool allow, const std::string& id, const std::string& rewardId) = 0;

    static AdvertisingPort* current() { return current_; }
    static void SetCurrent(AdvertisingPort* p) { current_ = p; }

private:
    static inline AdvertisingPort* current_ = nullptr;
};
