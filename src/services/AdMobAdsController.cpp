/*
 * Loads and shows interstitial and rewarded advertisements and passes rewarded results on to the
 * game. Awake picks the built-in unit identifiers, SetData settles the final ones and starts the
 * first loads, and the event handlers then log, clean up and request replacements. allowLoad
 * governs interstitials alone; rewarded loads do not consult it. rewardType links a show request
 * to the events raised later for it.
 */
#include "services/AdMobAdsController.h"

#include "platform/Debug.h"
#include "platform/ads/AdSettings.h"

using eng::ads::AdErrorEventArgs;
using eng::ads::InterstitialAd;
using eng::ads::RewardedAd;

AdMobAdsController::AdEvents AdMobAdsController::OnRewaredReceived;
AdMobAdsController::AdEvents AdMobAdsController::OnRewaredClosed;

void AdMobAdsController::Awake() {
    // An instance that is turned down here neither reads the settings nor becomes the current
    // port.
    if (!SingletonAwake()) return;
    const eng::ads::AdUnits& units = eng::ads::CurrentSettings().units;
    IAdId = units.apple.interstitial;
    AAdId = units.android.interstitial;
    IRewardId = units.apple.rewarded;
    ARewardId = units.android.rewarded;
#if defined(__APPLE__)
    AdId = IAdId;
    RewardId = IRewardId;
#else
    // Every platform other than Apple's takes the Android identifiers, desktop builds included.
    AdId = AAdId;
    RewardId = ARewardId;
#endif
    SetCurrent(this);
}

void AdMobAdsController::OnDestroy() {
    // The check keeps an instance that is not current from clearing the one that is.
    if (current() == this) SetCurrent(nullptr);
}

void AdMobAdsController::SetData(bool allow, const std::string& id, const std::string& rewardId) {
    eng::Debug::Log("Setting Ad Data");
    allowLoad = allow;
    // Both identifiers must be settled before Init, whose requests create advertisements from
    // them.
    interstitialId = id.empty() ? AdId : id;
    rewardedAdId = rewardId.empty() ? RewardId : rewardId;
    Init();
}

// Changes the flag alone: allowing starts no load, and forbidding leaves a loaded interstitial in
// place but unshown.
void AdMobAdsController::UpdateAdData(bool allow) { allowLoad = allow; }

void AdMobAdsController::Init() {
    eng::ads::MobileAds::Initialize([](const eng::ads::InitializationStatus& status) {
        eng::Debug::Log("Initialization Status " + status.ToString());
    });
    // The first requests do not depend on the status callback above, which just logs.
    RequestAdMobAds();
    RequestRewardBasedVideo();
}

void AdMobAdsController::RequestAdMobAds() {
    if (!allowLoad) return;
    interstitial = eng::ads::MobileAds::CreateInterstitialAd(interstitialId);
    // Handlers are attached before loading starts, so they are in place for its outcome.
    interstitial->OnAdLoaded += {this, &AdMobAdsController::HandleOnAdLoaded};
    interstitial->OnAdClosed += {this, &AdMobAdsController::HandleOnAdClosed};
    interstitial->OnAdFailedToLoad += {this, &AdMobAdsController::HandleOnAdFailedToLoad};
    interstitial->LoadAd(eng::ads::AdRequest{});
}

void AdMobAdsController::RequestRewardBasedVideo() {
    eng::Debug::Log("REQUESTIOG REWAREDED VIDEO AD");
    rewardedAd = eng::ads::MobileAds::CreateRewardedAd(rewardedAdId);
    rewardedAd->LoadAd(eng::ads::AdRequest{});
    AttachRewardedHandlers(*rewardedAd);
}

void AdMobAdsController::ShowAdMobInterstitials() {
    if (!allowLoad) return;
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
    } else {
        // Nothing is shown on this call; the load started here serves a later one.
        RequestAdMobAds();
    }
}

bool AdMobAdsController::ShowRewardedAd(RewardType type) {
    // Stored before showing, because the reward and close handlers report this value to their
    // listeners.
    rewardType = type;
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show();
        return true;
    }
    RequestRewardBasedVideo();
    return false;
}

bool AdMobAdsController::HasRewardedAd() const { return rewardedAd && rewardedAd->IsLoaded(); }

// ---- rewarded advertisement ----

void AdMobAdsController::AttachRewardedHandlers(RewardedAd& ad) {
    ad.OnAdLoaded += {this, &AdMobAdsController::HandleRewardedAdLoaded};
    ad.OnAdFailedToLoad += {this, &AdMobAdsController::HandleRewardedAdFailedToLoad};
    ad.OnAdOpening += {this, &AdMobAdsController::HandleRewardedAdOpening};
    ad.OnAdFailedToShow += {this, &AdMobAdsController::HandleRewardedAdFailedToShow};
    ad.OnUserEarnedReward += {this, &AdMobAdsController::HandleUserEarnedReward};
    ad.OnAdClosed += {this, &AdMobAdsController::HandleRewardedAdClosed};
}

// Must mirror AttachRewardedHandlers entry for entry; a handler missing here would stay attached
// to a finished advertisement.
void AdMobAdsController::DetachRewardedHandlers(RewardedAd& ad) {
    ad.OnAdLoaded -= {this, &AdMobAdsController::HandleRewardedAdLoaded};
    ad.OnAdFailedToLoad -= {this, &AdMobAdsController::HandleRewardedAdFailedToLoad};
    ad.OnAdOpening -= {this, &AdMobAdsController::HandleRewardedAdOpening};
    ad.OnAdFailedToShow -= {this, &AdMobAdsController::HandleRewardedAdFailedToShow};
    ad.OnUserEarnedReward -= {this, &AdMobAdsController::HandleUserEarnedReward};
    ad.OnAdClosed -= {this, &AdMobAdsController::HandleRewardedAdClosed};
}

void AdMobAdsController::HandleRewardedAdLoaded(RewardedAd&) {
    eng::Debug::Log("HandleRewardedAdLoaded event received");
}

void AdMobAdsController::HandleRewardedAdFailedToLoad(RewardedAd& sender, const AdErrorEventArgs& args) {
    eng::Debug::Log("HandleRewardedAdFailedToLoad event received with message: " + args.Message);
    // There is no retry here: the next ShowRewardedAd call that finds nothing ready starts a new
    // load.
    DetachRewardedHandlers(sender);
}

void AdMobAdsController::HandleRewardedAdOpening(RewardedAd&) {
    eng::Debug::Log("HandleRewardedAdOpening event received");
}

void AdMobAdsController::HandleRewardedAdFailedToShow(RewardedAd& sender, const AdErrorEventArgs& args) {
    eng::Debug::Log("HandleRewardedAdFailedToShow event received with message: " + args.Message);
    // As after a failed load, the replacement waits for the next ShowRewardedAd call.
    DetachRewardedHandlers(sender);
}

void AdMobAdsController::HandleUserEarnedReward(RewardedAd&, const eng::ads::Reward& reward) {
    eng::Debug::Log(eng::Format("HandleRewardedAdRewarded event received for {0} {1}", reward.Amount, reward.Type));
    OnRewaredReceived.Raise(rewardType);
}

void AdMobAdsController::HandleRewardedAdClosed(RewardedAd& sender) {
    // Detaching comes first because the request below replaces rewardedAd, which may hold the last
    // reference to the sender. Listeners are told after the request, so the next advertisement has
    // been asked for by the time they run.
    DetachRewardedHandlers(sender);
    RequestRewardBasedVideo();
    OnRewaredClosed.Raise(rewardType);
    eng::Debug::Log("HandleRewardedAdClosed event received");
}

// ---- interstitial ----

void AdMobAdsController::HandleOnAdLoaded(InterstitialAd&) {
    eng::Debug::Log("HandleInterstitialLoaded event received.");
}

void AdMobAdsController::HandleOnAdClosed(InterstitialAd& sender) {
    eng::Debug::Log("HandleInterstitialClosed event received.");
    // The closed interstitial is destroyed before the request replaces the pointer that holds it.
    // If allowLoad has been turned off meanwhile, the request does nothing and the old pointer
    // stays.
    sender.Destroy();
    RequestAdMobAds();
}

void AdMobAdsController::HandleOnAdFailedToLoad(InterstitialAd& sender, const AdErrorEventArgs& args) {
    eng::Debug::Log("HandleInterstitialFaiedToLoad event received. Sender " + sender.ToString() + " Args " +
                    args.ToString());
    // No new request is made here, so a lasting failure does not loop; the next
    // ShowAdMobInterstitials call tries again if loading is allowed.
    sender.Destroy();
}
