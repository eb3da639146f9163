// The frame pacer's decision: how long to wait after a frame, from the refresh rate and the cap,
// and when to leave the pacing to a swap that waits for the display. No clocks are read here.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/FramePacer.h"

using eng::FramePacer;

namespace {

struct PaceCase {
    const char* name;
    float refreshHz, capHz;
    bool vsyncRequested;
    std::vector<double> busy;  // the frames' work and swap, in seconds; the last one is judged
    double expectedWait;
    bool expectedVsync;
};

void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class Pacing : public ::testing::TestWithParam<PaceCase> {};

std::vector<double> Frames(int n, double each) { return std::vector<double>(size_t(n), each); }
std::vector<double> Then(std::vector<double> a, double last) {
    a.push_back(last);
    return a;
}

TEST_P(Pacing, WaitFollowsTheRefreshRateUnlessTheSwapWaits) {
    const PaceCase& c = GetParam();
    FramePacer pacer(c.refreshHz, c.capHz, c.vsyncRequested);
    double wait = -1;
    for (double b : c.busy) wait = pacer.WaitAfter(b);
    EXPECT_NEAR(wait, c.expectedWait, 1e-9) << c.name;
    EXPECT_EQ(pacer.vsyncHolds(), c.expectedVsync) << c.name;
}

constexpr double k60 = 1.0 / 60, k144 = 1.0 / 144;

INSTANTIATE_TEST_SUITE_P(
    Decisions, Pacing,
    ::testing::Values(
        PaceCase{"a swap that returns at once is paced to 60 Hz", 60, -1, true, Frames(60, 0.002), k60 - 0.002, false},
        PaceCase{"to 144 Hz on a 144 Hz display", 144, -1, false, Frames(5, 0.001), k144 - 0.001, false},
        PaceCase{"an unknown refresh rate means 60 Hz", 0, -1, false, {0.004}, k60 - 0.004, false},
        PaceCase{"--fps 30 on a 60 Hz display", 60, 30, false, {0.010}, 1.0 / 30 - 0.010, false},
        PaceCase{"--fps 0 lifts the cap", 60, 0, false, Frames(40, 0.001), 0, false},
        PaceCase{"a frame slower than the cap waits nothing", 60, -1, false, {0.050}, 0, false},
        // A swap that waits for the display makes frames a refresh period long: no pacing on
        // top of it, even for a frame that came early.
        PaceCase{"vsync holds: bypassed", 60, -1, true, Then(Frames(30, k60), 0.012), 0, true},
        PaceCase{"vsync not yet measured: still paced", 60, -1, true, Frames(10, 0.012), k60 - 0.012, false},
        PaceCase{"long frames without a swap interval are not vsync", 60, -1, false, Then(Frames(30, k60), 0.012),
                 k60 - 0.012, false},
        PaceCase{"vsync holds, but --fps 30 still paces", 60, 30, true, Then(Frames(30, k60), k60), 1.0 / 30 - k60,
                 true}));

TEST(Pacing, SwapsThatStopWaitingArePacedAgainOnceMeasured) {
    FramePacer pacer(60, -1, true);
    for (int i = 0; i < 30; ++i) pacer.WaitAfter(k60);
    ASSERT_TRUE(pacer.vsyncHolds());
    double wait = 0;
    for (int i = 0; i < 30; ++i) wait = pacer.WaitAfter(0.001);
    EXPECT_FALSE(pacer.vsyncHolds());
    EXPECT_NEAR(wait, k60 - 0.001, 1e-9);
}

TEST(Pacing, PeriodComesFromTheRefreshRateOrTheCap) {
    EXPECT_NEAR(FramePacer(75, -1, false).period(), 1.0 / 75, 1e-12);
    EXPECT_NEAR(FramePacer(0, -1, false).period(), 1.0 / FramePacer::kDefaultRefreshHz, 1e-12);
    EXPECT_NEAR(FramePacer(144, 50, false).period(), 1.0 / 50, 1e-12);
    EXPECT_EQ(FramePacer(144, 0, false).period(), 0);
}

}  // namespace
