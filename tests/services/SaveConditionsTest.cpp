/*
 * Checks what becomes of saved progress under bad conditions: numbers out of range, values of the
 * wrong type, counts at their ceiling, a database that refuses writes, and a second process on the
 * same data folder. The in-process tests plant rows in the store of a Harness or PlayScene and
 * read them back through DataManager or GameManager, whose calls reach that world's store without
 * being handed it. Log lines are part of the result, so where the log is cleared decides which
 * step is being judged. The last test runs the built program itself, as two processes.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "platform/FolderLock.h"
#include "platform/KeyValueStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "services/DataManager.h"
#include "support/Harness.h"
#include "support/PlayScene.h"
#include "support/SaveFiles.h"
#include "ui/SaveNotice.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn below so that the
// first game inherits the test's environment.
extern char** environ;

using Tovarn::DataManager;
using namespace testing_support;

namespace {

// Stored numbers outside what the game can use: clamped or replaced, said once per key.
TEST(SavedRanges, NumbersOutOfRangeAreClampedOrReplacedWithOneLineNamingTheKey) {
    struct Case {
        const char* key;
        int stored;
        // A function rather than a value, because the table is built before any harness exists and
        // the read must happen against the store of its own case.
        std::function<int()> read;
        int expected;
    };
    // Counts and volumes move to the nearest end of their range, but a checkpoint level does not:
    // a stored 37 reads as 0, not as 36, while Music at -2000 reads as -80 and SFX at 12 as 0.
    const Case cases[] = {
        {"JewelCount", INT_MAX, [] { return DataManager::RetrieveJewel(); }, DataManager::kMaxCount},
        {"JewelCount", -7, [] { return DataManager::RetrieveJewel(); }, 0},
        {"CheckPointCount", INT_MIN, [] { return DataManager::RetriveCheckPointCount(); }, 0},
        {"CheckPointCount", 100000, [] { return DataManager::RetriveCheckPointCount(); }, DataManager::kMaxCount},
        {"LevelCheckPoint", INT_MAX, [] { return DataManager::RetrieveCheckpointLevel(); }, 0},
        {"LevelCheckPoint", -5, [] { return DataManager::RetrieveCheckpointLevel(); }, 0},
        {"LevelCheckPoint", 37, [] { return DataManager::RetrieveCheckpointLevel(); }, 0},
        {"SFX", 12, [] { return DataManager::GetSFXMode(); }, 0},
        {"Music", -2000, [] { return DataManager::GetMusicMode(); }, -80},
        {"Instruction0", -3, [] { return DataManager::GetInstructionFlag(0); }, 0},
    };
    for (const Case& c : cases) {
        // Several cases share a key, so each gets its own harness; a line already logged for
        // JewelCount in one case must not count in the next.
        Harness h;
        h.world().store().SetInt(c.key, c.stored);
        ASSERT_TRUE(h.world().store().Flush());
        h.ReopenStore();
        // Cleared after the reopening, so the count below covers just the two reads.
        h.log().Clear();
        EXPECT_EQ(c.read(), c.expected) << c.key << " = " << c.stored;
        // The same read again: the value must hold, and the count that follows must still be 1
        // rather than 2.
        EXPECT_EQ(c.read(), c.expected) << c.key << " = " << c.stored;
        EXPECT_EQ(h.log().Count(std::string("\"") + c.key + "\""), 1) << c.key << " = " << c.stored;
    }
    // The edges themselves are values the game plays with, silently.
    const std::pair<const char*, int> edges[] = {{"JewelCount", 0}, {"JewelCount", DataManager::kMaxCount},
                                                 {"LevelCheckPoint", 36}, {"SFX", -80}};
    for (auto [key, value] : edges) {
        Harness h;
        h.world().store().SetInt(key, value);
        h.log().Clear();
        // With the whole int range allowed nothing can be out of range, so this read shows the raw
        // stored value and leaves the judging to the DataManager call below.
        EXPECT_EQ(h.world().store().GetInt(key, 0, INT_MIN, INT_MAX, eng::OutOfRange::Clamp), value);
        // The keys are C strings, so they are wrapped in std::string to compare text and not
        // addresses.
        int read = std::string(key) == "JewelCount"        ? DataManager::RetrieveJewel()
                   : std::string(key) == "LevelCheckPoint" ? DataManager::RetrieveCheckpointLevel()
                                                           : DataManager::GetSFXMode();
        EXPECT_EQ(read, value) << key;
        EXPECT_TRUE(h.log().lines().empty()) << key << " = " << value;
    }
}

TEST(SavedRanges, TextWhereAJewelCountBelongsGivesTheDefaultAndIsSaidBeforeAnyWrite) {
    Harness h;
    // The world gives up its store first, so the rows are planted from outside and then met by
    // ReopenStore as if an earlier run had left them.
    h.world().SetStore(nullptr);
    ASSERT_EQ(SqlOn(h.storePath(), "INSERT INTO kv VALUES ('JewelCount', 'thirteen'), ('CheckPointCount', x'00');"), "");
    // Cleared before the reopening, unlike in the range test: here the lines must come from
    // opening the store, since they are counted before any value is read.
    h.log().Clear();
    h.ReopenStore();
    EXPECT_EQ(h.log().Count("\"JewelCount\""), 1);
    EXPECT_EQ(h.log().Count("\"CheckPointCount\""), 1);
    // Both rows still hold their original type and content, so complaining about a value does not
    // overwrite it.
    EXPECT_EQ(DumpRows(h.storePath()), "CheckPointCount|blob|X'00'\nJewelCount|text|'thirteen'\n");
    EXPECT_EQ(DataManager::RetrieveJewel(), 10) << "the default, not 0";
    EXPECT_EQ(DataManager::RetriveCheckPointCount(), 3);
}

struct SaturationTest : ::testing::Test {
    Harness h;
    GameManager* gm = nullptr;
    // Write the stored counts before calling this, because the manager takes them up when it
    // starts. The object stays inactive while the component is added, so gameSpeed is in place
    // before activation.
    void Make() {
        auto* go = h.world().CreateGameObject("GameManager");
        go->SetActive(false);
        gm = go->AddComponent<GameManager>();
        gm->gameSpeed = 1;
        go->SetActive(true);
    }
};

// A stored 2147483647 once overflowed at the next reward and was saved negative.
TEST_F(SaturationTest, RewardsAndPurchasesStopAtTheLargestCount) {
    h.world().store().SetInt("JewelCount", INT_MAX);
    h.world().store().SetInt("CheckPointCount", INT_MAX);
    Make();
    EXPECT_EQ(gm->jewelCount, DataManager::kMaxCount);
    gm->currentLevel = 36;
    // The count already stands at the top, so the reward must change nothing. Reading through
    // DataManager checks the saved number as well as the one in the manager.
    gm->AddJewelForCurrentLevel();
    EXPECT_EQ(DataManager::RetrieveJewel(), DataManager::kMaxCount);
    gm->AddJewel(INT_MAX);
    EXPECT_EQ(gm->jewelCount, DataManager::kMaxCount);
    // INT_MIN has no positive counterpart in int, and kMaxCount - INT_MIN lies above INT_MAX, so
    // plain int arithmetic would overflow here.
    gm->DeductJewel(INT_MIN);  // a negative price adds, and still stops at the top
    EXPECT_EQ(gm->jewelCount, DataManager::kMaxCount);
    // kMaxCount - INT_MAX is below zero, so the purchase must stop at 0.
    gm->DeductJewel(INT_MAX);
    EXPECT_EQ(gm->jewelCount, 0);
    gm->AddCheckPoint(INT_MAX);
    EXPECT_EQ(gm->checkpointCount, DataManager::kMaxCount);
    gm->DeductCheckPoint(INT_MAX);
    EXPECT_EQ(gm->checkpointCount, 0);
    gm->jewelCount = DataManager::kMaxCount - 1;
    gm->AddJewel(1);
    EXPECT_EQ(gm->jewelCount, DataManager::kMaxCount) << "sums up to the top are exact";
    h.ReopenStore();
    EXPECT_EQ(h.world().store().GetInt("JewelCount"), DataManager::kMaxCount);
    EXPECT_EQ(h.world().store().GetInt("CheckPointCount"), 0);
}

// No stored checkpoint level can make a start fail.
TEST(SavedRanges, AnImpossibleCheckpointLevelStartsTheGameAtLevelOne) {
    // Each of these falls back to 0, and play starts one level past the stored checkpoint, so all
    // four begin at level 1.
    for (int stored : {INT_MAX, -5, 37, INT_MIN}) {
        PlayScene play([stored](eng::KeyValueStore& s) { s.SetInt("LevelCheckPoint", stored); });
        EXPECT_TRUE(play.world().fatalMessage().empty()) << stored << ": " << play.world().fatalMessage();
        ASSERT_NE(play.gm(), nullptr);
        EXPECT_EQ(play.gm()->currentLevel, 1) << stored;
        EXPECT_EQ(play.h().log().Count("\"LevelCheckPoint\""), 1) << stored;
    }
}

// The HUD says once that saving failed, fades, keeps retrying, and clears when it works.
TEST(SaveNoticeTest, ARefusedSaveIsShownOnceRetriedAndClearedWhenItWorks) {
    PlayScene play;
    auto* notice = play.world().FindObjectOfType<SaveNotice>();
    ASSERT_NE(notice, nullptr) << "the HUD holds the notice";
    ASSERT_TRUE(notice->group && notice->message);
    EXPECT_FALSE(notice->showing());
    EXPECT_EQ(notice->group->alpha, 0);
    ASSERT_EQ(RefuseWrites(play.h().storePath()), "");
    int raised = 0;
    // The lambda holds a reference to the local counter while the event outlives this test, so the
    // delegate has to be taken off the event before the test ends.
    eng::Delegate<> count(&raised, 1, [&] { ++raised; });
    DataManager::SaveStatusEvent += count;
    DataManager::StoreJewel(23);
    DataManager::StoreJewel(24);
    EXPECT_EQ(raised, 1) << "one change of status, one event";
    EXPECT_EQ(DataManager::SaveStatus(), eng::SaveState::WriteFailing);
    EXPECT_TRUE(notice->showing());
    EXPECT_EQ(notice->group->alpha, 1);
    EXPECT_EQ(notice->message->text, SaveNotice::MessageFor(eng::SaveState::WriteFailing));
    // The limit leaves two seconds beyond the display time for the notice to fade out.
    play.h().StepUntil([&] { return !notice->showing(); }, notice->showSeconds + 2);
    EXPECT_FALSE(notice->showing());
    EXPECT_EQ(notice->group->alpha, 0);
    DataManager::StoreJewel(25);
    EXPECT_FALSE(notice->showing()) << "said once";
    // The refused 25 has not reached the file; it waits as an unsaved change, which is what the
    // retry later writes.
    EXPECT_EQ(DumpRows(play.h().storePath()).find("JewelCount|integer|25"), std::string::npos);
    ASSERT_EQ(AllowWrites(play.h().storePath()), "");
    // No store call is made in this stretch. One retry interval plus a second is long enough for
    // the notice to try again by itself.
    bool saved = play.h().StepUntil([] { return !DataManager::HasUnsavedChanges(); }, notice->retrySeconds + 1);
    DataManager::SaveStatusEvent -= count;
    EXPECT_TRUE(saved) << "the notice's retry wrote it without another change";
    EXPECT_EQ(DataManager::SaveStatus(), eng::SaveState::Saved);
    // Saved to WriteFailing was the first change and WriteFailing to Saved the second; the refused
    // 25 in between raised nothing.
    EXPECT_EQ(raised, 2);
    EXPECT_NE(DumpRows(play.h().storePath()).find("JewelCount|integer|25"), std::string::npos);
}

TEST(SaveNoticeTest, EveryProblemHasWordsThatFitTheNotice) {
    // The states are listed by hand, so a problem added to the enum is checked only once it is
    // added here.
    for (auto s : {eng::SaveState::ReadOnly, eng::SaveState::InUse, eng::SaveState::Unreadable,
                   eng::SaveState::DiskFull, eng::SaveState::WriteFailing}) {
        std::string text = SaveNotice::MessageFor(s);
        EXPECT_FALSE(text.empty()) << int(s);
        // size() counts bytes, so a character outside ASCII uses up more than one of the 90.
        EXPECT_LE(text.size(), 90u) << "two lines of the notice at most: " << text;
    }
    EXPECT_TRUE(SaveNotice::MessageFor(eng::SaveState::Saved).empty());
}

// A file that cannot be opened gives an empty string, which the wait for the first game's log
// relies on: no file yet and nothing logged yet look the same.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The real program twice on one data folder: the second says so and exits non-zero, and the
// first one's save is unharmed.
TEST(SaveProgramTest, ASecondGameOnTheSameFolderRefusesToStart) {
    TempDir dir;
    std::string data = dir.str() + "/data";
    {
        // The store is scoped to this block so that the test has let go of the database before the
        // game opens it.
        auto s = eng::KeyValueStore::Open(data + "/progress.db");
        s->SetInt("JewelCount", 13);
        ASSERT_TRUE(s->Flush());
    }
    std::string firstErr = dir.str() + "/first.err";
    // No --frames here, so this copy keeps running until it is signalled. The second copy gets
    // --frames 5 and would end even if it wrongly started.
    std::vector<std::string> args = {SLINGAHOY_PROGRAM, "--headless", "--dt", "0.016667", "--assets", SourceAssets(), "--data-dir", data, "--log", dir.str() + "/first.log"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must stay alive and unchanged until the
    // spawn. The list has to end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is the child's stderr; it goes to a file so that a failure message can quote
    // it.
    posix_spawn_file_actions_addopen(&actions, 2, firstErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t first = 0;
    ASSERT_EQ(posix_spawn(&first, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The first copy logs once its scene runs, long after it locked the folder; probing the
    // lock any earlier could make the first copy itself find the folder taken.
    bool running = false;
    // waitpid with WNOHANG returns 0 while the child is still running, so an early exit ends the
    // wait at once. Otherwise it lasts at most 600 sleeps of 50 ms, about 30 seconds.
    for (int i = 0; i < 600 && !running && waitpid(first, nullptr, WNOHANG) == 0; ++i) {
        running = !ReadAll(dir.str() + "/first.log").empty();
        if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    eng::FolderLock probe;
    std::string problem;
    // The && keeps the probe from touching the lock until the first copy has logged.
    bool held = running && probe.Lock(data, problem) == eng::FolderLock::Result::HeldElsewhere;
    // popen hands this to a shell, hence the quotes around the paths. 2>&1 brings stderr into the
    // pipe, so the refusal is caught on either stream.
    std::string cmd = std::string("\"") + SLINGAHOY_PROGRAM + "\" --headless --frames 5 --assets \"" + SourceAssets() +
                      "\" --data-dir \"" + data + "\" 2>&1";
    std::string out;
    int status = -1;
    if (held) {
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        // pclose waits for the second copy and returns a wait status, not an exit code, so it is
        // unpacked with WIFEXITED and WEXITSTATUS below.
        status = pclose(p);
    }
    // The first copy is stopped and reaped before the checks below, so a failure among them does
    // not leave it running.
    kill(first, SIGTERM);
    int firstStatus = 0;
    waitpid(first, &firstStatus, 0);
    ASSERT_TRUE(held) << "the first copy never locked its folder: " << ReadAll(firstErr);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << out;
    EXPECT_NE(out.find("already running"), std::string::npos) << out;
    EXPECT_NE(out.find(data), std::string::npos) << "names the folder: " << out;
    // Only the first copy wrote: its jewels, and the language its menu stores when it starts.
    EXPECT_EQ(DumpRows(data + "/progress.db"), "JewelCount|integer|13\nLanguage|integer|0\n");
}

}  // namespace
