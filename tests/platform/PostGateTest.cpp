// Work other threads hand to the main thread: without a gate it runs at the next frame in the
// order it came; with one, each sender's work runs at the frame the gate names, whichever
// sender's thread came first, and a frame waits for work the gate says is due.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/World.h"

namespace {

void PostFrom(eng::World& w, std::vector<std::string>& ran, const std::string& source, const std::string& what) {
    std::thread([&w, &ran, source, what] { w.Post([&ran, what] { ran.push_back(what); }, source); }).join();
}

TEST(PostGate, EachSendersWorkRunsWhereTheGateSaysWhateverCameFirst) {
    eng::World w;
    std::vector<std::string> ran;
    PostFrom(w, ran, "ads", "ad loaded");
    PostFrom(w, ran, "remote", "settings read");
    w.Frame(1.f / 60);
    EXPECT_EQ(ran, (std::vector<std::string>{"ad loaded", "settings read"})) << "no gate: as they came";

    ran.clear();
    std::map<long long, std::map<std::string, size_t>> plan = {{3, {{"remote", 1}}}, {4, {{"ads", 1}}}};
    w.SetPostGate([&](const std::map<std::string, size_t>&) {
        auto it = plan.find(w.clock().frameCount);
        return it == plan.end() ? std::map<std::string, size_t>{} : it->second;
    });
    PostFrom(w, ran, "ads", "ad loaded");
    PostFrom(w, ran, "remote", "settings read");
    w.Frame(1.f / 60);  // frame 2: nothing is due
    EXPECT_TRUE(ran.empty());
    w.Frame(1.f / 60);
    EXPECT_EQ(ran, (std::vector<std::string>{"settings read"})) << "the later sender's work, due first";
    w.Frame(1.f / 60);
    EXPECT_EQ(ran, (std::vector<std::string>{"settings read", "ad loaded"}));

    // Due but not yet sent: the frame waits for it.
    ran.clear();
    plan = {{5, {{"remote", 1}}}};
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        w.Post([&ran] { ran.push_back("late answer"); }, "remote");
    });
    w.Frame(1.f / 60);
    late.join();
    EXPECT_EQ(ran, (std::vector<std::string>{"late answer"}));
}

}  // namespace
