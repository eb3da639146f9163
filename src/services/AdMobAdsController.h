#pragma once
// The game's one contact with the advertising service: keeps at most one interstitial and one
// rewarded advertisement loading or loaded, shows them when asked, and reports a rewarded
// advertisement's outcome through two class-level lists with the purpose it was shown for.
// Kept across scenes; the service starts only when the remote settings arrive (SetData).
#include <memory>
#include <string>

#include "core/base/Singleton.h"
#include "platform/Event.h"
#include "platform/ads/MobileAds.h"
#include "services/AdvertisingPort.h"

class AdMobAdsController : public Singleton<AdMobAdsController>, public AdvertisingPort {
public:
    using AdEvents = eng::Event<RewardType>;
    /// The viewer earned the reward of the rewarded advertisement shown for `type`.
    static AdEvents OnRewaredReceived;
    /// The rewarded advertisement shown for `type` was closed (after OnRewaredReceived when earned).
    static AdEvents OnRewaredClosed;

    std::shared_ptr<eng::ads::InterstitialAd> interstitial;
    std::shared_ptr<eng::ads::RewardedAd> rewardedAd;
    bool allowLoad = false;
    std::string interstitialId;
    std::string rewardedAdId;
    RewardType rewardType{};  // Life
    /// Built-in unit identifiers, from settings/ads.json when the controller is created.
    std::string IAdId, AAdId;
    std::string IRewardId, ARewardId;
    /// The built-in pair of the running platform.
    std::string AdId, RewardId;

    void Awake() override;
    void OnDestroy() override;

    /// The remote settings: an empty identifier falls back to the built-in one. Starts the service.
    void SetData(bool allow, const std::string& id, const std::string& rewardId) override;
    void UpdateAdData(bool allow);
    void RequestRewardBasedVideo() override;
    void ShowAdMobInterstitials() override;
    /// False when nothing was ready to show (a load starts); `type` is remembered either way.
    bool ShowRewardedAd(RewardType type) override;
    bool HasRewardedAd() const;
    bool IsRewardedAdLoaded() const override { return HasRewardedAd(); }

private:
    void Init();
    void RequestAdMobAds();

    // Handlers act on the advertisement that raised the event, which may be one already replaced.
    void HandleRewardedAdLoaded(eng::ads::RewardedAd& sender);
    void HandleRewardedAdFailedToLoad(eng::ads::RewardedAd& sender, const eng::ads::AdErrorEventArgs& args);
    void HandleRewardedAdOpening(eng::ads::RewardedAd& sender);
    void HandleRewardedAdFailedToShow(eng::ads::RewardedAd& sender, const eng::ads::AdErrorEventArgs& args);
    void HandleUserEarnedReward(eng::ads::RewardedAd& sender, const eng::ads::Reward& reward);
    void HandleRewardedAdClosed(eng::ads::RewardedAd& sender);
    void AttachRewardedHandlers(eng::ads::RewardedAd& ad);
    void DetachRewardedHandlers(eng::ads::RewardedAd& ad);

    void HandleOnAdLoaded(eng::ads::InterstitialAd& sender);
    void HandleOnAdClosed(eng::ads::InterstitialAd& sender);
    void HandleOnAdFailedToLoad(eng::ads::InterstitialAd& sender, const eng::ads::AdErrorEventArgs& args);
};
