#pragma once
// What the game's flow asks of advertising: is a rewarded advertisement ready, load one, show
// an interstitial. The advertising controller registers itself here; with none registered,
// nothing is loaded and nothing is shown.
class AdvertisingPort {
public:
    virtual ~AdvertisingPort() = default;
    virtual bool IsRewardedAdLoaded() const = 0;
    virtual void RequestRewardBasedVideo() = 0;
    virtual void ShowAdMobInterstitials() = 0;

    static AdvertisingPort* current() { return current_; }
    static void SetCurrent(AdvertisingPort* p) { current_ = p; }

private:
    static inline AdvertisingPort* current_ = nullptr;
};
