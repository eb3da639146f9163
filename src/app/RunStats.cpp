/*
 * Collects a record for each frame as the program runs and reduces the records to a JSON object at
 * its end. Unsettle and LevelStarted draw no figures themselves: they leave marks that the next
 * AddFrame copies into its record, so they must run before the AddFrame of the frame they
 * describe. Allocations are counted as the difference from a mark that the constructor sets and
 * AddFrame moves forward. Summary reads the records without changing them, and Write puts its
 * result into a file.
 */
#include "app/RunStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <numeric>

#include "platform/AllocCount.h"
#include "platform/render/Texture.h"

namespace {

using Clock = std::chrono::steady_clock;
// Taken before main runs, so the time to the first frame includes the program's own start.
const Clock::time_point programStart = Clock::now();

// Nearest-rank percentile of sorted values.
template <class T>
T Percentile(const std::vector<T>& sorted, double p) {
    if (sorted.empty()) return T{};
    // Of 10 values, p = 50 gives rank 5 (index 4) and p = 95 gives ceil(9.5) = 10, the last. The
    // clamp keeps the rank at 1 or more, so the subtraction cannot wrap below zero.
    size_t rank = size_t(std::ceil(p / 100.0 * double(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// Seconds to milliseconds with three decimals: 0.0166667 becomes 16667 whole microseconds, then
// 16.667.
double Ms(double s) { return std::round(s * 1e6) / 1e3; }

// Sorts its own copy, so the caller's list keeps frame order. An empty list gives zeros.
nlohmann::json Millis(std::vector<double> seconds) {
    std::sort(seconds.begin(), seconds.end());
    return {{"p50", Ms(Percentile(seconds, 50))},
            {"p95", Ms(Percentile(seconds, 95))},
            {"p99", Ms(Percentile(seconds, 99))},
            {"max", Ms(seconds.empty() ? 0 : seconds.back())}};
}

const char* Name(RunStats::Unsettler u) {
    switch (u) {
        case RunStats::Unsettler::RunStart: return "run start";
        case RunStats::Unsettler::SceneLoad: return "scene load";
        case RunStats::Unsettler::LevelStart: return "level start";
        case RunStats::Unsettler::LevelSetUp: return "level set up";
        case RunStats::Unsettler::None: break;
    }
    // None has no name; Summary turns the null into a JSON null.
    return nullptr;
}

}  // namespace

double RunStats::SecondsSinceStart() { return std::chrono::duration<double>(Clock::now() - programStart).count(); }

// Starting the mark here keeps allocations made before construction out of the first frame's
// count.
RunStats::RunStats() : allocationsMark_(eng::AllocCount::Now()) {}

void RunStats::AddFrame(double workSeconds, double frameSeconds, int drawCalls, double stepSeconds) {
    // Read before anything else here can allocate, so the count covers the frame alone.
    size_t made = eng::AllocCount::Now() - allocationsMark_;
    // The allocation count is capped to fit its 32 bits, and level_ fits 16 because LevelStarted
    // clamps it.
    Frame f{float(workSeconds), float(frameSeconds), drawCalls,
            std::uint32_t(std::min<size_t>(made, UINT32_MAX)), pending_, false, std::int16_t(level_)};
    // An unsettled frame restarts the clock, and its own step is not counted. With steps of 0.5 s,
    // the next four frames see 0, 0.5, 1.0 and 1.5 and are not steady; the fifth sees 2.0 and is.
    // The step is added after the test, so a frame is judged by the time before it.
    if (pending_ != Unsettler::None) {
        sinceUnsettled_ = 0;
        pending_ = Unsettler::None;
    } else {
        // A little slack: sixtieths of a second do not add up to whole seconds exactly.
        f.steady = sinceUnsettled_ >= kSettleSeconds - 1e-6;
        sinceUnsettled_ += stepSeconds;
    }
    // The mark lasts one frame; left set, it would make a later scene load keep the old level.
    levelStartedNow_ = false;
    frames_.push_back(f);
    // After the push: growing the list is the statistics' own allocation, not the frame's.
    allocationsMark_ = eng::AllocCount::Now();
}

void RunStats::Unsettle(Unsettler why) {
    // A new scene ends the level in play, unless the scene started one as it loaded (the load
    // is announced after the scene's objects have started).
    if (why == Unsettler::SceneLoad && !levelStartedNow_) level_ = 0;
    // The weightiest reason names the frame: the run's start, then a load, then a level.
    if (pending_ == Unsettler::None || why < pending_) pending_ = why;
}

void RunStats::LevelStarted(int level) {
    // The upper bound is the largest value a frame's 16-bit level holds. Level 0 means no level in
    // play, and Summary leaves such frames out of the levels.
    level_ = std::clamp(level, 0, 32767);
    levelStartedNow_ = true;
}

void RunStats::FirstFrameDone() {
    // Negative means not yet measured, so later calls keep the first time.
    if (firstFrame_ < 0) firstFrame_ = SecondsSinceStart();
}

void RunStats::SetAtlasPages(int pages, long long bytes) {
    atlasPages_ = pages;
    atlasBytes_ = bytes;
}

nlohmann::json RunStats::Summary(bool headless) const {
    std::vector<double> work, whole;
    std::vector<int> calls;
    work.reserve(frames_.size());
    whole.reserve(frames_.size());
    calls.reserve(frames_.size());
    size_t steady = 0, allocating = 0;
    unsigned long long steadyAllocations = 0;
    std::uint32_t mostAllocations = 0;
    for (const Frame& f : frames_) {
        work.push_back(f.work);
        whole.push_back(f.whole);
        // A negative count marks a frame that was not redrawn. Leaving it out keeps the median
        // honest, and the difference in list sizes later gives framesNotRedrawn.
        if (f.drawCalls >= 0) calls.push_back(f.drawCalls);
        // Timings above cover all frames; the allocation figures below cover steady ones only.
        if (!f.steady) continue;
        ++steady;
        steadyAllocations += f.allocations;
        allocating += f.allocations > 0;
        mostAllocations = std::max(mostAllocations, f.allocations);
    }
    std::sort(calls.begin(), calls.end());
    // The longest whole frames, with what they were doing.
    std::vector<size_t> order(frames_.size());
    // Indices are sorted instead of the frames, because the index is the frame number reported.
    std::iota(order.begin(), order.end(), size_t(0));
    size_t shown = std::min<size_t>(10, order.size());
    // Only the first `shown` places are put in order, longest first; the rest stay unsorted.
    std::partial_sort(order.begin(), order.begin() + long(shown), order.end(),
                      [&](size_t a, size_t b) { return frames_[a].whole > frames_[b].whole; });
    nlohmann::json longest = nlohmann::json::array();
    for (size_t k = 0; k < shown; ++k) {
        const Frame& f = frames_[order[k]];
        const char* during = Name(f.unsettled);
        longest.push_back({{"frame", order[k]},
                           {"frameMs", Ms(f.whole)},
                           {"workMs", Ms(f.work)},
                           {"allocations", f.allocations},
                           {"level", f.level},
                           {"unsettledBy", during ? nlohmann::json(during) : nlohmann::json(nullptr)}});
    }
    // Each level's frames (a level played again adds to its figures), for the busiest one.
    std::map<int, std::vector<size_t>> byLevel;
    for (size_t i = 0; i < frames_.size(); ++i)
        if (frames_[i].level > 0) byLevel[frames_[i].level].push_back(i);
    nlohmann::json levels = nlohmann::json::array();
    for (auto& [level, list] : byLevel) {
        std::vector<int> drawn;
        float longestWork = 0, longestWhole = 0;
        // The list has at least one entry, since a level enters the map only when a frame is added
        // to it. On equal draw counts the earlier frame stays.
        size_t mostDrawn = list.front();
        for (size_t i : list) {
            const Frame& f = frames_[i];
            if (f.drawCalls >= 0) drawn.push_back(f.drawCalls);
            longestWork = std::max(longestWork, f.work);
            longestWhole = std::max(longestWhole, f.whole);
            if (f.drawCalls > frames_[mostDrawn].drawCalls) mostDrawn = i;
        }
        std::sort(drawn.begin(), drawn.end());
        levels.push_back({{"level", level},
                          {"frames", list.size()},
                          {"drawCallsMedian", Percentile(drawn, 50)},
                          {"drawCallsMax", drawn.empty() ? 0 : drawn.back()},
                          {"framesNotRedrawn", list.size() - drawn.size()},
                          {"drawCallsMaxAtFrame", mostDrawn},
                          {"workMsMax", Ms(longestWork)},
                          {"frameMsMax", Ms(longestWhole)}});
    }
    // Linux gives ru_maxrss in kilobytes, hence the factor of 1024 below.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Null tells a figure that was not measured from a real zero. The value is worked out even
    // when it is not known, so the average below divides by at least 1.
    auto orNull = [](bool known, double value) { return known ? nlohmann::json(value) : nlohmann::json(nullptr); };
    return {
        {"frames", frames_.size()},
        {"headless", headless},
        {"workMs", Millis(work)},
        {"frameMs", Millis(whole)},
        {"longestFrames", longest},
        {"levels", levels},
        {"drawCallsPerFrame", {{"median", Percentile(calls, 50)}, {"max", calls.empty() ? 0 : calls.back()}}},
        {"framesNotRedrawn", frames_.size() - calls.size()},
        {"textures", eng::Texture::uploadedCount() + size_t(atlasPages_)},
        {"textureBytes", (long long)eng::Texture::uploadedBytes() + atlasBytes_},
        {"atlasPages", atlasPages_},
        {"peakResidentBytes", static_cast<long long>(usage.ru_maxrss) * 1024},
        {"firstFrameSeconds", orNull(firstFrame_ >= 0, std::round(firstFrame_ * 1e4) / 1e4)},
        {"steadyFrames", steady},
        {"allocationsPerSteadyFrame",
         orNull(steady > 0, std::round(double(steadyAllocations) / double(std::max<size_t>(steady, 1)) * 100) / 100)},
        {"allocatingSteadyFrames", allocating},
        {"allocationsMaxSteadyFrame", mostAllocations},
    };
}

bool RunStats::Write(const std::string& path, bool headless, std::string& error) const {
    nlohmann::json j = Summary(headless);
    // Opening empties an existing file, so an earlier run's figures are replaced.
    std::ofstream out(path);
    if (!out) {
        error = "cannot write the statistics file " + path + " (--stats)";
        return false;
    }
    out << j.dump(2) << "\n";
    // Flushing here brings out write errors such as a full disk while they can still be reported;
    // the stream's destructor would drop them.
    if (!out.flush()) {
        error = "cannot write the statistics file " + path + " (--stats)";
        return false;
    }
    return true;
}
