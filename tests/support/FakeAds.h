#pragma once
// Stands in for the advertising controller in tests: a rewarded advertisement is ready or
// not, interstitial and rewarded requests are counted, and the settings handed over are kept.
#include <string>
#include <vector>

#include "services/AdvertisingPort.h"

namespace testing_support {

struct FakeAds : AdvertisingPort {
    bool loaded = false;
    int interstitials = 0;
    int rewardedRequests = 0;
    std::vector<RewardType> shown;
    int setDataCalls = 0;
    bool allow = false;
    std::string id, rewardId;
    FakeAds() { SetCurrent(this); }
    ~FakeAds() override { SetCurrent(nullptr); }
    bool IsRewardedAdLoaded() const override { return loaded; }
    void RequestRewardBasedVideo() override { ++rewardedRequests; }
    void ShowAdMobInterstitials() override { ++interstitials; }
    bool ShowRewardedAd(RewardType type) override {
        shown.push_back(type);
        if (!loaded) ++rewardedRequests;
        return loaded;
    }
    void SetData(bool a, const std::string& i, const std::string& r) override {
        ++setDataCalls;
        allow = a;
        id = i;
        rewardId = r;
    }
};

}  // namespace testing_support
