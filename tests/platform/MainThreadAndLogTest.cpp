/*
 * Checks posting work from another thread into the frame loop, log output to a capture and a file,
 * and the parsing of command line options. Posted work is recorded with the number of the frame
 * that ran it. The log settings belong to the whole process, so the log tests turn the stderr echo
 * off for their own lines and on again afterwards, and they read the file back only after their
 * last SetLogFile call.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "app/Options.h"
#include "platform/Debug.h"
#include "support/Harness.h"

namespace {

TEST(MainThreadQueue, WorkFromAnotherThreadRunsAtTheStartOfTheNextFrame) {
    testing_support::Harness h;
    std::vector<long long> ranInFrame;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) h.world().Post([&] { ranInFrame.push_back(eng::Time::frameCount()); });
    });
    // Joining first puts all three posts in the queue before the frame begins, so the result does
    // not depend on thread timing.
    worker.join();
    EXPECT_TRUE(ranInFrame.empty()) << "nothing runs outside a frame";
    // The frame counter goes up before posted work runs, hence the + 1. All three posts see the
    // same number because one frame takes them all.
    long long next = h.world().clock().frameCount + 1;
    h.Step();
    EXPECT_EQ(ranInFrame, (std::vector<long long>{next, next, next}));
}

TEST(LogTest, LinesGoToTheCaptureAndToTheLogFile) {
    testing_support::TempDir dir;
    std::string file = (dir.path() / "run.log").string();
    ASSERT_TRUE(eng::Debug::SetLogFile(file));
    eng::LogCapture capture;
    eng::Debug::SetEchoToStderr(false);
    eng::Debug::Log("Reseting Positino");
    eng::Debug::LogError("something broke");
    eng::Debug::SetEchoToStderr(true);
    eng::Debug::SetLogFile("");
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Reseting Positino", "something broke"}));
    EXPECT_EQ(capture.errors(), (std::vector<std::string>{"something broke"}));
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    // The file puts "ERROR: " before an error and ends each entry with a newline, while the
    // capture holds the bare text.
    EXPECT_EQ(ss.str(), "Reseting Positino\nERROR: something broke\n");
    EXPECT_EQ(eng::Format("isReviving {0}  HasRewardedAd {1}  n {2}", true, false, 3),
              "isReviving True  HasRewardedAd False  n 3");
}

TEST(LogTest, TheLogFileStartsAfreshEachTime) {
    testing_support::TempDir dir;
    // The old line is in place before the log is opened, so appending would leave it in front of
    // "this run".
    dir.Write("run.log", "a line from an earlier run\n");
    std::string file = (dir.path() / "run.log").string();
    eng::Debug::SetEchoToStderr(false);
    ASSERT_TRUE(eng::Debug::SetLogFile(file));
    eng::Debug::Log("this run");
    eng::Debug::SetLogFile("");
    eng::Debug::SetEchoToStderr(true);
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "this run\n");
}

TEST(OptionsTest, ParsesTheProgramsOptionsAndRefusesBadOnes) {
    std::string error;
    auto o = Options::Parse({"--headless", "--frames", "120", "--dt", "0.02", "--scene", "Demo", "--size", "1024x768",
                             "--seed", "7", "--data-dir", "d", "--autoplay", "--autoplay-miss", "0.25", "--until-level", "6"},
                            error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 120);
    EXPECT_FLOAT_EQ(o->dt, 0.02f);
    EXPECT_EQ(o->scene, "Demo");
    EXPECT_EQ(o->width, 1024);
    EXPECT_EQ(o->height, 768);
    EXPECT_TRUE(o->seedGiven);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_TRUE(o->autoplay);
    EXPECT_FLOAT_EQ(o->autoplayMiss, 0.25f);
    EXPECT_EQ(o->untilLevel, 6);
    // Each row breaks one rule: a negative frame count, a zero time step, a size without a height,
    // two values out of range, an unknown option, a bare word and an option without its value.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames", "-3"}, {"--dt", "0"}, {"--size", "12x"}, {"--until-level", "37"}, {"--autoplay-miss", "2"},
        {"--bogus"}, {"stray"}, {"--scene"}};
    for (const auto& args : bad) {
        // Emptied for each row, so a message left by the row before cannot satisfy the check
        // below.
        error.clear();
        EXPECT_FALSE(Options::Parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

}  // namespace
