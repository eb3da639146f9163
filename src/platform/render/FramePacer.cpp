#include "platform/render/FramePacer.h"

#include <algorithm>
#include <numeric>

namespace eng {

FramePacer::FramePacer(float refreshHz, float capHz, bool vsyncRequested) : vsyncRequested_(vsyncRequested) {
    float refresh = refreshHz > 0 ? refreshHz : kDefaultRefreshHz;
    refreshPeriod_ = 1.0 / double(refresh);
    capIsRefresh_ = capHz < 0 || capHz >= refresh;
    if (capHz < 0) period_ = refreshPeriod_;
    else if (capHz > 0) period_ = 1.0 / double(capHz);
}

double FramePacer::WaitAfter(double busySeconds) {
    if (period_ <= 0) return 0;
    busySeconds = std::max(0.0, busySeconds);
    busy_[size_t(next_)] = busySeconds;
    next_ = (next_ + 1) % kSamples;
    count_ = std::min(count_ + 1, kSamples);
    double sum = std::accumulate(busy_.begin(), busy_.end(), 0.0);
    // A swap that waits for the display makes each frame take about a refresh period; a
    // little less on average still counts (timer slack), far less means it did not wait.
    vsyncHolds_ = vsyncRequested_ && count_ == kSamples && sum / kSamples >= 0.8 * refreshPeriod_;
    // Waiting on top of a waiting swap would miss the next refresh and halve the rate.
    if (vsyncHolds_ && capIsRefresh_) return 0;
    return std::clamp(period_ - busySeconds, 0.0, period_);
}

}  // namespace eng
