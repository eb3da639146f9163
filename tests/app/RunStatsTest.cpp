// The run's statistics: every form of operator new is counted, the allocations land in the frame
// that made them, only settled frames count as steady, and the program reports a number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/ProgramRun.h"
#include "app/RunStats.h"
#include "platform/AllocCount.h"
#include "support/DrawHarness.h"
#include "support/Harness.h"

using testing_support::ProgramRun;
using testing_support::TempDir;

namespace {

// Keeps the compiler from pairing a new with its delete and dropping both.
template <class T>
void Escape(T* p) {
    asm volatile("" : : "g"(p) : "memory");
}

struct alignas(64) Wide {
    char bytes[64];
};

struct NewCase {
    const char* name;
    void (*allocate)();
};

class EveryNew : public ::testing::TestWithParam<NewCase> {};

TEST_P(EveryNew, CountsOneAllocation) {
    size_t before = eng::AllocCount::Now();
    GetParam().allocate();
    EXPECT_EQ(eng::AllocCount::Now() - before, 1u) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    AllocCount, EveryNew,
    ::testing::Values(NewCase{"new", [] { int* p = new int(1); Escape(p); delete p; }},
                      NewCase{"new[]", [] { int* p = new int[7]; Escape(p); delete[] p; }},
                      NewCase{"nothrow new", [] { int* p = new (std::nothrow) int(2); Escape(p); delete p; }},
                      NewCase{"nothrow new[]", [] { int* p = new (std::nothrow) int[3]; Escape(p); delete[] p; }},
                      NewCase{"aligned new", [] { Wide* p = new Wide; Escape(p); delete p; }},
                      NewCase{"aligned new[]", [] { Wide* p = new Wide[2]; Escape(p); delete[] p; }},
                      NewCase{"aligned nothrow new", [] { Wide* p = new (std::nothrow) Wide; Escape(p); delete p; }},
                      NewCase{"a growing vector", [] { std::vector<int> v; v.push_back(1); Escape(v.data()); }},
                      NewCase{"a long string", [] { std::string s(100, 'x'); Escape(s.data()); }}),
    [](const ::testing::TestParamInfo<NewCase>& info) {
        std::string n;
        for (const char* c = info.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

TEST(AllocCount, AlignedNewKeepsItsAlignment) {
    Wide* p = new Wide[3];
    Escape(p);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    delete[] p;
}

constexpr double kStep = 1.0 / 60.0;
// Frames of 1/60 s after an unsettled frame until the settling time has passed.
constexpr int kSettling = 120;

// Runs `frames` frames through `stats`; `during(i)` is what frame i does.
template <class F>
void Frames(RunStats& stats, int frames, F during) {
    for (int i = 0; i < frames; ++i) {
        during(i);
        stats.AddFrame(0.001, kStep, 3, kStep);
    }
}

void AllocateIn(int count) {
    for (int k = 0; k < count; ++k) {
        int* p = new int(k);
        Escape(p);
        delete p;
    }
}

TEST(RunStatsSteadyFrames, AFrameThatAllocatesIsCountedInItsOwnFrame) {
    RunStats stats;
    Frames(stats, 200, [](int i) {
        if (i == 150) AllocateIn(3);
    });
    nlohmann::json j = stats.Summary(true);
    // The first frame starts the run; the next 120 settle.
    EXPECT_EQ(j["steadyFrames"], 200 - 1 - kSettling);
    EXPECT_EQ(j["allocatingSteadyFrames"], 1);
    EXPECT_EQ(j["allocationsMaxSteadyFrame"], 3);
    EXPECT_DOUBLE_EQ(j["allocationsPerSteadyFrame"].get<double>(), std::round(3.0 / 79 * 100) / 100);
}

TEST(RunStatsSteadyFrames, LoadsAndLevelStartsAndWhatFollowsThemAreNotSteady) {
    struct Case {
        RunStats::Unsettler why;
        const char* name;
    };
    for (Case c : {Case{RunStats::Unsettler::SceneLoad, "scene load"}, Case{RunStats::Unsettler::LevelStart, "level start"},
                   Case{RunStats::Unsettler::LevelSetUp, "level set up"}}) {
        RunStats stats;
        // Frame 130 is unsettled and allocates; 200 allocates while the frames settle again;
        // 260 allocates once they have.
        Frames(stats, 300, [&](int i) {
            if (i == 130) {
                stats.Unsettle(c.why);
                AllocateIn(50);
            }
            if (i == 200) AllocateIn(7);
            if (i == 260) AllocateIn(2);
        });
        nlohmann::json j = stats.Summary(true);
        int steady = (130 - 1 - kSettling) + (300 - 131 - kSettling);
        EXPECT_EQ(j["steadyFrames"], steady) << c.name;
        EXPECT_EQ(j["allocatingSteadyFrames"], 1) << c.name;
        EXPECT_EQ(j["allocationsMaxSteadyFrame"], 2) << c.name;
    }
}

TEST(RunStatsLongestFrames, NameTheFrameAndWhatUnsettledIt) {
    RunStats stats;
    Frames(stats, 300, [&](int i) {
        if (i == 200) stats.Unsettle(RunStats::Unsettler::LevelStart);
    });
    stats.AddFrame(0.020, 0.030, 3, kStep);  // frame 300, the longest, steady
    nlohmann::json longest = stats.Summary(true)["longestFrames"];
    ASSERT_EQ(longest.size(), 10u);
    EXPECT_EQ(longest[0]["frame"], 300);
    EXPECT_DOUBLE_EQ(longest[0]["frameMs"].get<double>(), 30.0);
    EXPECT_DOUBLE_EQ(longest[0]["workMs"].get<double>(), 20.0);
    EXPECT_TRUE(longest[0]["unsettledBy"].is_null());

    RunStats loads;
    Frames(loads, 5, [](int) {});
    loads.Unsettle(RunStats::Unsettler::SceneLoad);
    loads.AddFrame(0.4, 0.5, 3, kStep);
    Frames(loads, 10, [](int) {});
    longest = loads.Summary(true)["longestFrames"];
    EXPECT_EQ(longest[0]["unsettledBy"], "scene load");
    EXPECT_EQ(longest[0]["frame"], 5);
    // The run's first frame is its start, whatever else it does.
    EXPECT_TRUE(std::any_of(longest.begin(), longest.end(), [](const nlohmann::json& f) {
        return f["frame"] == 0 && f["unsettledBy"] == "run start";
    })) << longest.dump();
}

TEST(RunStatsLevels, EachLevelHasItsOwnFiguresAndAReplayedLevelAddsToThem) {
    RunStats stats;
    auto frame = [&](int calls, double ms) { stats.AddFrame(ms / 2000, ms / 1000, calls, kStep); };
    frame(40, 300);  // the menu: no level
    stats.Unsettle(RunStats::Unsettler::SceneLoad);
    stats.LevelStarted(1);
    frame(12, 90);
    frame(10, 16);
    frame(11, 17);
    stats.LevelStarted(2);
    frame(15, 16);
    frame(19, 40);
    stats.Unsettle(RunStats::Unsettler::SceneLoad);  // game over: the play scene again
    frame(30, 200);
    stats.LevelStarted(2);
    frame(17, 18);
    frame(-1, 16);  // the same as the frame on screen: not drawn, not in the draw-call figures
    // The play scene loads from the menu and starts level 3 in the same frame; the load is
    // announced after the level's start.
    stats.Unsettle(RunStats::Unsettler::SceneLoad);
    frame(40, 300);
    stats.LevelStarted(3);
    stats.Unsettle(RunStats::Unsettler::LevelStart);
    stats.Unsettle(RunStats::Unsettler::SceneLoad);
    frame(21, 500);
    frame(22, 16);
    nlohmann::json summary = stats.Summary(false);
    nlohmann::json levels = summary["levels"];
    ASSERT_EQ(levels.size(), 3u) << levels.dump();
    EXPECT_EQ(levels[2], (nlohmann::json{{"level", 3}, {"frames", 2}, {"drawCallsMedian", 21}, {"drawCallsMax", 22}, {"drawCallsMaxAtFrame", 11},
                                        {"framesNotRedrawn", 0}, {"workMsMax", 250.0}, {"frameMsMax", 500.0}}));
    EXPECT_EQ(summary["longestFrames"][0]["unsettledBy"], "scene load");
    EXPECT_EQ(summary["longestFrames"][0]["level"], 3);
    EXPECT_EQ(levels[0], (nlohmann::json{{"level", 1}, {"frames", 3}, {"drawCallsMedian", 11}, {"drawCallsMax", 12}, {"drawCallsMaxAtFrame", 1},
                                        {"framesNotRedrawn", 0}, {"workMsMax", 45.0}, {"frameMsMax", 90.0}}));
    EXPECT_EQ(levels[1], (nlohmann::json{{"level", 2}, {"frames", 4}, {"drawCallsMedian", 17}, {"drawCallsMax", 19}, {"drawCallsMaxAtFrame", 5},
                                        {"framesNotRedrawn", 1}, {"workMsMax", 20.0}, {"frameMsMax", 40.0}}));
}

TEST(RunStatsSteadyFrames, NoSteadyFrameReportsNull) {
    RunStats stats;
    Frames(stats, kSettling, [](int) {});
    nlohmann::json j = stats.Summary(true);
    EXPECT_EQ(j["steadyFrames"], 0);
    EXPECT_TRUE(j["allocationsPerSteadyFrame"].is_null());
}

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// The real program, headless: a bot plays the first level past its settling time.
TEST(RunStatsProgram, AHeadlessRunReportsAllocationsPerSteadyFrame) {
    TempDir dir;
    std::string file = (dir.path() / "stats.json").string();
    ProgramRun r = testing_support::RunProgramIn(
        dir, "--headless --assets \"" SLINGAHOY_SOURCE_ASSETS "\" --scene game --autoplay --seed 3 --frames 900 --stats \"" +
                 file + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json j = ReadJson(file);
    ASSERT_FALSE(j.is_discarded()) << file;
    EXPECT_EQ(j["frames"], 900);
    ASSERT_TRUE(j["allocationsPerSteadyFrame"].is_number()) << j.dump(2);
    EXPECT_GT(j["steadyFrames"].get<int>(), 0);
    EXPECT_LT(j["steadyFrames"].get<int>(), 900 - kSettling);
    EXPECT_GE(j["allocationsMaxSteadyFrame"].get<double>(), j["allocationsPerSteadyFrame"].get<double>());
    ASSERT_EQ(j["longestFrames"].size(), 10u);
    // Headless there is no drawing.
    EXPECT_EQ(j["drawCallsPerFrame"]["max"], 0);
}

// In a window the sprite is drawn from an atlas page: a texture on the GPU like any other, which
// the figures must hold.
TEST(RunStatsProgram, AWindowedRunCountsTheAtlasPagesAmongTheTextures) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    TempDir dir;
    testing_support::WriteShotScene(dir);
    std::string file = (dir.path() / "stats.json").string();
    ProgramRun r = testing_support::RunProgramIn(dir, "--scene Shot --frames 3 --size 300x200 --stats \"" + file + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json j = ReadJson(file);
    ASSERT_FALSE(j.is_discarded()) << file;
    EXPECT_EQ(j["headless"], false);
    ASSERT_GE(j["atlasPages"].get<int>(), 1) << j.dump(2);
    EXPECT_GE(j["textures"].get<int>(), j["atlasPages"].get<int>());
    // The smallest page is 256 texels a side.
    EXPECT_GE(j["textureBytes"].get<long long>(), 256LL * 256 * 4 * j["atlasPages"].get<int>());
    // The still scene is drawn once; the frames after it, the same, are not drawn again and do
    // not pull the draw-call figures down to 0.
    EXPECT_GE(j["drawCallsPerFrame"]["median"].get<int>(), 1);
    EXPECT_EQ(j["framesNotRedrawn"].get<int>(), 2) << j.dump(2);
    EXPECT_GT(j["firstFrameSeconds"].get<double>(), 0);
}

}  // namespace
