// The play scene headless: a frame as usual, and a frame while a read of the remote settings
// stalls (a server that takes the connection and never answers). The longest frame of each
// run is reported beside the mean: a read that blocked the main thread would show there.
#include <benchmark/benchmark.h>

#include "PlayWorld.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

#include "app/GameTypes.h"
#include "platform/Debug.h"
#include "platform/EngineTypes.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "platform/World.h"
#include "platform/net/RealtimeDatabase.h"

using namespace eng;

namespace {


// Takes connections (the kernel completes them from the backlog) and never answers.
struct SilentServer {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    SilentServer() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd, 64) != 0) std::abort();
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~SilentServer() { close(fd); }
};

template <typename BeforeFrame>
void MeasureFrames(benchmark::State& state, PlayWorld& w, BeforeFrame before) {
    double longest = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        before();
        w.world->Frame(1.f / 60);
        longest = std::max(longest, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["longest_frame_us"] = longest;
}

void BM_PlayFrame(benchmark::State& state) {
    PlayWorld w(120);  // past the first level's set-up
    MeasureFrames(state, w, [] {});
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_PlayFrameWhileRemoteReadStalls(benchmark::State& state) {
    PlayWorld w(120);  // past the first level's set-up
    SilentServer server;
    auto& db = w.world->service<RealtimeDatabase>();
    db.SetAddress("http://127.0.0.1:" + std::to_string(server.port) + "/db");
    DatabaseRead read;
    int started = 0, timedOut = 0;
    // A new read starts inside the frame after the last one timed out, as a fresh scene's would.
    MeasureFrames(state, w, [&] {
        if (read.pending()) return;
        ++started;
        read = db.GetValueAsync("AdSettings", [&](const DatabaseReadResult& r) { timedOut += r.faulted; });
    });
    state.counters["reads_started"] = started;
    state.counters["reads_timed_out"] = timedOut;
}
BENCHMARK(BM_PlayFrameWhileRemoteReadStalls)->Unit(benchmark::kMicrosecond)->MinTime(7.0);

}  // namespace
