// A recorded run plays itself again: a bot game with losses, replayed in another data folder,
// ends with the same saved rows and the same log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/ProgramRun.h"
#include "platform/KeyValueStore.h"
#include "support/Harness.h"
#include "support/SaveFiles.h"

using testing_support::DumpRows;
using testing_support::ProgramRun;
using testing_support::RunProgramIn;
using testing_support::TempDir;

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The recorded run starts from a save of its own, which the replay must start from too.
void PlantSave(const std::string& path) {
    auto s = eng::KeyValueStore::Open(path);
    s->SetInt("JewelCount", 41);
    s->SetInt("CheckPointCount", 5);
    ASSERT_TRUE(s->Flush());
}

class RecordReplay : public ::testing::Test {
protected:
    TempDir recorded, replayed;
    std::string assets = SLINGAHOY_SOURCE_ASSETS;
    std::string recording = (recorded.path() / "run.rec").string();

    ProgramRun Record(const std::string& extra = "") {
        return RunProgramIn(recorded, "--headless --assets " + Quoted(assets) +
                                          " --autoplay --autoplay-miss 0.35 --until-level 3 --seed 2 --frames 30000"
                                          " --record " + Quoted(recording) + " --log " +
                                          Quoted((recorded.path() / "log.txt").string()) + extra);
    }
    ProgramRun Replay(const std::string& file) {
        return RunProgramIn(replayed, "--headless --assets " + Quoted(assets) + " --replay " + Quoted(file) +
                                          " --log " + Quoted((replayed.path() / "log.txt").string()));
    }
};

TEST_F(RecordReplay, ABotGameWithLossesReplaysToTheSameProgressAndLog) {
    PlantSave((recorded.path() / "progress.db").string());
    ProgramRun rec = Record();
    ASSERT_EQ(rec.code, 0) << rec.err;
    std::string log = Slurp((recorded.path() / "log.txt").string());
    // A thrown character lost in the sea, the game over and the revive that replays the level.
    ASSERT_TRUE(Has(log, "into the sea on purpose") && Has(log, "taking the revive")) << log;
    ProgramRun play = Replay(recording);
    ASSERT_EQ(play.code, 0) << play.err;
    std::string rows = DumpRows((recorded.path() / "progress.db").string());
    EXPECT_TRUE(Has(rows, "LevelCheckPoint3|integer|1")) << rows;
    EXPECT_TRUE(Has(rows, "CheckPointCount|integer|5")) << "the starting save is part of the run: " << rows;
    EXPECT_EQ(DumpRows((replayed.path() / "progress.db").string()), rows);
    EXPECT_EQ(Slurp((replayed.path() / "log.txt").string()), log);
}

// The cannon's shots are other input than the slingshot's: the replay must put it on deck too.
TEST_F(RecordReplay, ACannonGameReplaysWithTheCannon) {
    ProgramRun rec = Record(" --launcher cannon-v2");
    ASSERT_TRUE(rec.code == 0 || rec.code == 3) << rec.err;  // won, or lost on the way with its misses
    std::string log = Slurp((recorded.path() / "log.txt").string());
    ASSERT_TRUE(Has(log, "cannon shot")) << log;
    ProgramRun play = Replay(recording);
    EXPECT_EQ(play.code, rec.code) << play.err;
    EXPECT_EQ(DumpRows((replayed.path() / "progress.db").string()), DumpRows((recorded.path() / "progress.db").string()));
    EXPECT_EQ(Slurp((replayed.path() / "log.txt").string()), log);
}

// A recording that does not fit the game any more is told, not followed silently.
TEST_F(RecordReplay, ARecordingTheRunNoLongerFollowsEndsWithItsOwnCode) {
    ProgramRun rec = Record(" --until-level 2");
    ASSERT_EQ(rec.code, 0) << rec.err;
    std::string text = Slurp(recording);
    size_t at = text.find("\"seed\":2,");
    ASSERT_NE(at, std::string::npos) << text.substr(0, 300);
    text.replace(at, 9, "\"seed\":3,");
    std::string tampered = (recorded.path() / "tampered.rec").string();
    std::ofstream(tampered) << text;
    ProgramRun play = Replay(tampered);
    EXPECT_EQ(play.code, 4) << play.err;
    EXPECT_TRUE(Has(play.err, "left its recording")) << play.err;
}

TEST_F(RecordReplay, ABadRecordingNamesTheFileTheLineAndTheField) {
    struct Case {
        const char* text;
        const char* said;
    } cases[] = {
        {"", "the file is empty"},
        {"{\"recording\":7}\n", "\"recording\""},
        {"{\"recording\":1,\"seed\":\"x\"}\n", "\"seed\""},
        {"{\"recording\":1}\n{\"dt\":5}\n", "line 2: the field \"dt\""},
        {"{\"recording\":1}\n{\"dt\":0.01}\n{\"at\":1,\"kind\":\"wave\"}\n", "line 3: the field \"kind\""},
        {"{\"recording\":1}\nnot json\n", "line 2: not a JSON object"},
        {"{\"recording\":1,\"launcher\":\"catapult\"}\n", "\"launcher\""},
    };
    for (const Case& c : cases) {
        std::string file = (recorded.path() / "bad.rec").string();
        std::ofstream(file) << c.text;
        ProgramRun play = Replay(file);
        EXPECT_EQ(play.code, 1) << c.text;
        EXPECT_TRUE(Has(play.err, file)) << play.err;
        EXPECT_TRUE(Has(play.err, c.said)) << c.text << " -> " << play.err;
    }
}

}  // namespace
