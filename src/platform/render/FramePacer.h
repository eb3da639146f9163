#pragma once
// Keeps a window's frame rate at a cap when the buffer swap does not wait for the display
// (software GL, a compositor that ignores vsync, an offscreen driver): without it the loop spins
// and burns cores on a picture that stands still. Only decides; the loop does the waiting.
#include <array>

namespace eng {

class FramePacer {
public:
    /// Assumed when the display does not tell its refresh rate.
    static constexpr float kDefaultRefreshHz = 60;

    /// `refreshHz`: the display's refresh rate, 0 or less when unknown. `capHz`: frames per
    /// second at most; below 0 the refresh rate, 0 no cap at all. `vsyncRequested`: the swap
    /// interval was accepted, so the swap may wait for the display (measured before trusted).
    FramePacer(float refreshHz, float capHz, bool vsyncRequested);

    /// Seconds per frame the cap allows; 0 without a cap.
    double period() const { return period_; }
    /// `busySeconds` is the time since the last wait ended: the frame's work and its swap.
    /// Returns how long to wait before the next frame starts.
    double WaitAfter(double busySeconds);
    /// True once the swaps measured take about a refresh period each, so the display paces.
    bool vsyncHolds() const { return vsyncHolds_; }

private:
    static constexpr int kSamples = 30;
    double period_ = 0, refreshPeriod_ = 0;
    bool capIsRefresh_ = false, vsyncRequested_ = false, vsyncHolds_ = false;
    std::array<double, kSamples> busy_{};
    int count_ = 0, next_ = 0;
};

}  // namespace eng
