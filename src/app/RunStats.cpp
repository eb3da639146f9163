#include "app/RunStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/render/Texture.h"

namespace {

using Clock = std::chrono::steady_clock;
// Taken before main runs, so the time to the first frame includes the program's own start.
const Clock::time_point programStart = Clock::now();

// Nearest-rank percentile of sorted values.
template <class T>
T Percentile(const std::vector<T>& sorted, double p) {
    if (sorted.empty()) return T{};
    size_t rank = size_t(std::ceil(p / 100.0 * double(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

nlohmann::json Millis(std::vector<double> seconds) {
    std::sort(seconds.begin(), seconds.end());
    auto ms = [](double s) { return std::round(s * 1e6) / 1e3; };
    return {{"p50", ms(Percentile(seconds, 50))},
            {"p95", ms(Percentile(seconds, 95))},
            {"p99", ms(Percentile(seconds, 99))},
            {"max", ms(seconds.empty() ? 0 : seconds.back())}};
}

}  // namespace

double RunStats::SecondsSinceStart() { return std::chrono::duration<double>(Clock::now() - programStart).count(); }

void RunStats::AddFrame(double workSeconds, double frameSeconds, int drawCalls) {
    work_.push_back(workSeconds);
    frame_.push_back(frameSeconds);
    drawCalls_.push_back(drawCalls);
}

void RunStats::FirstFrameDone() {
    if (firstFrame_ < 0) firstFrame_ = SecondsSinceStart();
}

bool RunStats::Write(const std::string& path, bool headless, std::string& error) const {
    std::vector<int> calls = drawCalls_;
    std::sort(calls.begin(), calls.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    nlohmann::json j = {
        {"frames", frame_.size()},
        {"headless", headless},
        {"workMs", Millis(work_)},
        {"frameMs", Millis(frame_)},
        {"drawCallsPerFrame", {{"median", Percentile(calls, 50)}, {"max", calls.empty() ? 0 : calls.back()}}},
        {"textures", eng::Texture::uploadedCount()},
        {"textureBytes", eng::Texture::uploadedBytes()},
        {"peakResidentBytes", static_cast<long long>(usage.ru_maxrss) * 1024},
        {"firstFrameSeconds", firstFrame_ < 0 ? nlohmann::json(nullptr) : nlohmann::json(std::round(firstFrame_ * 1e4) / 1e4)},
        // The program itself does not count allocations; the benchmarks' counting build does.
        {"allocationsPerSteadyFrame", nullptr},
    };
    std::ofstream out(path);
    if (!out) {
        error = "cannot write the statistics file " + path + " (--stats)";
        return false;
    }
    out << j.dump(2) << "\n";
    if (!out.flush()) {
        error = "cannot write the statistics file " + path + " (--stats)";
        return false;
    }
    return true;
}
