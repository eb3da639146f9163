#pragma once
// Stands in for the advertising controller in tests: a rewarded advertisement is ready or
// not, and interstitial requests are counted.
#include "core/AdvertisingPort.h"

namespace testing_support {

struct FakeAds : AdvertisingPort {
    bool loaded = false;
    int interstitials = 0;
    int rewardedRequests = 0;
    FakeAds() { SetCurrent(this); }
    ~FakeAds() override { SetCurrent(nullptr); }
    bool IsRewardedAdLoaded() const override { return loaded; }
    void RequestRewardBasedVideo() override { ++rewardedRequests; }
    void ShowAdMobInterstitials() override { ++interstitials; }
};

}  // namespace testing_support
