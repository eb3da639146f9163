// The real program's shell: what it does without a display, with bad folders and files on the
// command line, and how a run that waits for a level ends when there is no level left to play.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/ProgramRun.h"
#include "platform/KeyValueStore.h"
#include "support/DrawHarness.h"
#include "support/Harness.h"

using testing_support::ProgramRun;
using testing_support::RunProgramIn;
using testing_support::TempDir;

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// SDL falls back to drivers that show nothing; they are no display unless asked for.
class DrawlessDriver : public ::testing::TestWithParam<const char*> {};

TEST_P(DrawlessDriver, CountsAsNoDisplayAndRunsHeadless) {
    TempDir dir;
    testing_support::WriteShotScene(dir);
    std::string shot = (dir.path() / "shot.png").string();
    std::string env = std::string("SDL_VIDEODRIVER=") + GetParam();
    ProgramRun r = RunProgramIn(dir, "--scene Shot --frames 5 --screenshot \"" + shot + "\"", env);
    EXPECT_TRUE(Has(r.err, "no display is available")) << r.err;
    EXPECT_TRUE(Has(r.err, "running headless")) << r.err;
    EXPECT_TRUE(Has(r.err, GetParam())) << "names the driver: " << r.err;
    // Headless draws nothing, so the screenshot is refused: proof that no window drew unseen.
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_TRUE(Has(r.err, "no screenshot: there is no window")) << r.err;
    EXPECT_FALSE(std::ifstream(shot).good());
    ProgramRun plain = RunProgramIn(dir, "--scene Shot --frames 5", env);
    EXPECT_EQ(plain.code, 0) << plain.err;
}

INSTANTIATE_TEST_SUITE_P(Drivers, DrawlessDriver, ::testing::Values("offscreen", "dummy"));

TEST(ProgramShell, OffscreenOptionDrawsWithTheOffscreenDriver) {
    TempDir dir;
    testing_support::WriteShotScene(dir);
    std::string shot = (dir.path() / "shot.png").string();
    ProgramRun r = RunProgramIn(dir, "--offscreen --scene Shot --frames 3 --size 200x100 --screenshot \"" + shot + "\"",
                                "SDL_VIDEODRIVER=offscreen");
    if (Has(r.err, "no display is available")) GTEST_SKIP() << "the offscreen driver has no GL here: " << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(std::ifstream(shot).good());
}

TEST(ProgramShell, MissingContentFolderIsNamed) {
    TempDir dir;
    std::string missing = (dir.path() / "no-such-content").string();
    ProgramRun r = RunProgramIn(dir, "--headless --frames 1 --assets \"" + missing + "\"");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Has(r.err, missing)) << r.err;
    EXPECT_TRUE(Has(r.err, "does not exist")) << r.err;
    dir.Write("a-file", "x");
    std::string file = (dir.path() / "a-file").string();
    r = RunProgramIn(dir, "--headless --frames 1 --assets \"" + file + "\"");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Has(r.err, file + " (--assets) is not a folder")) << r.err;
}

TEST(ProgramShell, UnwritableLogIsAnErrorAndTheLogStartsAfresh) {
    TempDir dir;
    testing_support::WriteShotScene(dir);
    for (std::string bad : {(dir.path() / "missing-folder" / "run.log").string(), dir.str()}) {
        ProgramRun r = RunProgramIn(dir, "--headless --scene Shot --frames 1 --log \"" + bad + "\"");
        EXPECT_EQ(r.code, 1) << bad;
        EXPECT_TRUE(Has(r.err, "cannot write the log file " + bad)) << r.err;
    }
    // A device that opens but takes nothing: said once, and the run goes on. The play scene
    // logs from its first frames.
    ProgramRun full = RunProgramIn(dir, "--headless --scene game --frames 3 --log /dev/full --assets \"" +
                                            std::string(SLINGAHOY_SOURCE_ASSETS) + "\"");
    EXPECT_EQ(full.code, 0) << full.err;
    EXPECT_TRUE(Has(full.err, "the log file /dev/full cannot be written")) << full.err;

    std::string log = (dir.path() / "run.log").string();
    dir.Write("run.log", "a line from an earlier run\n");
    ProgramRun r = RunProgramIn(dir, "--headless --scene Shot --frames 1 --log \"" + log + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(log);
    std::string first;
    std::getline(in, first);
    EXPECT_NE(first, "a line from an earlier run");
}

// A checkpoint past the last level: the game is complete at once and opens the menu, and a run
// waiting for an earlier level must not report that level as done, whether it starts in play
// or on the menu with the bot pressing play.
TEST(ProgramShell, UntilLevelEndsWithThreeWhenTheGameIsCompleteFirst) {
    for (std::string start : {"--scene game", "--autoplay"}) {
        SCOPED_TRACE(start);
        TempDir data;
        {
            auto store = eng::KeyValueStore::Open((data.path() / "progress.db").string());
            ASSERT_TRUE(store);
            store->SetInt("LevelCheckPoint", 36);
            ASSERT_TRUE(store->Flush());
        }
        ProgramRun r = RunProgramIn(data, "--headless " + start + " --until-level 6 --frames 1200 --seed 1 --assets \"" +
                                              std::string(SLINGAHOY_SOURCE_ASSETS) + "\"");
        EXPECT_EQ(r.code, 3) << r.err;
        EXPECT_TRUE(Has(r.err, "before level 6 was completed")) << r.err;
    }
}

// The program opens the menu unless told otherwise: there the bot starts by pressing play.
TEST(ProgramShell, TheMenuIsTheFirstScene) {
    TempDir data;
    std::string log = (data.path() / "run.log").string();
    ProgramRun r = RunProgramIn(data, "--headless --autoplay --frames 40 --log \"" + log + "\" --assets \"" +
                                          std::string(SLINGAHOY_SOURCE_ASSETS) + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(Has(text.str(), "Autoplay: pressing play on the menu")) << text.str();
}

}  // namespace
