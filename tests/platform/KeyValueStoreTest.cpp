#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Debug.h"
#include "platform/KeyValueStore.h"
#include "support/Harness.h"

using namespace eng;
using testing_support::TempDir;

namespace {

TEST(KeyValueStoreTest, ValuesSurviveAReopenOnlyOnceFlushed) {
    TempDir dir;
    std::string path = (dir.path() / "progress.db").string();
    {
        auto s = KeyValueStore::Open(path);
        ASSERT_TRUE(s->persistent());
        EXPECT_EQ(s->GetInt("JewelCount", 10), 10);
        EXPECT_FALSE(s->HasKey("JewelCount"));
        s->SetInt("JewelCount", 25);
        s->SetInt("LevelCheckPoint", 12);
        EXPECT_EQ(s->GetInt("JewelCount"), 25) << "reads see unflushed writes";
        ASSERT_TRUE(s->Flush());
        s->DeleteKey("LevelCheckPoint");
        EXPECT_FALSE(s->HasKey("LevelCheckPoint"));
        ASSERT_TRUE(s->Flush());
    }
    auto s = KeyValueStore::Open(path);
    EXPECT_EQ(s->GetInt("JewelCount", 10), 25);
    EXPECT_FALSE(s->HasKey("LevelCheckPoint"));
    EXPECT_EQ(s->GetInt("LevelCheckPoint", 0), 0);
    struct stat st{};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(KeyValueStoreTest, KeysAreDataNotSql) {
    TempDir dir;
    std::string path = (dir.path() / "p.db").string();
    const std::string nasty = "x'); DROP TABLE kv; --";
    {
        auto s = KeyValueStore::Open(path);
        s->SetInt(nasty, 7);
        s->SetInt("plain", 1);
        ASSERT_TRUE(s->Flush());
    }
    auto s = KeyValueStore::Open(path);
    EXPECT_EQ(s->GetInt(nasty), 7);
    EXPECT_EQ(s->GetInt("plain"), 1);
}

TEST(KeyValueStoreTest, ACorruptFileIsMovedAsideAndPlayStartsFromDefaults) {
    TempDir dir;
    std::string path = (dir.path() / "progress.db").string();
    {
        std::ofstream f(path, std::ios::binary);
        f << "this is not a database, just words where pages should be";
        for (int i = 0; i < 2000; ++i) f << char(i * 37);
    }
    LogCapture log;
    Debug::SetEchoToStderr(false);
    auto s = KeyValueStore::Open(path);
    Debug::SetEchoToStderr(true);
    EXPECT_TRUE(s->persistent());
    EXPECT_EQ(s->GetInt("JewelCount", 10), 10);
    EXPECT_EQ(log.errors().size(), 1u) << "exactly one error line";
    EXPECT_TRUE(log.Contains("moved it to"));
    int asideFiles = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().find("progress.db.corrupt-") == 0) ++asideFiles;
    EXPECT_EQ(asideFiles, 1) << "the unreadable file is kept for inspection, not deleted";
    s->SetInt("JewelCount", 3);
    EXPECT_TRUE(s->Flush());
    s.reset();
    EXPECT_EQ(KeyValueStore::Open(path)->GetInt("JewelCount"), 3);
}

// A writer process flushes a burst of values and reports each flushed one through a pipe;
// it is killed with SIGKILL mid-burst. Every reported value must be there, and the file must open.
TEST(KeyValueStoreTest, KillDuringABurstLosesNoFlushedValue) {
    TempDir dir;
    std::string path = (dir.path() / "progress.db").string();
    for (int round = 0; round < 3; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Debug::SetEchoToStderr(false);
            auto s = KeyValueStore::Open(path);
            for (int i = 0;; ++i) {
                s->SetInt("k" + std::to_string(round) + "_" + std::to_string(i), i);
                s->SetInt("last" + std::to_string(round), i);
                if (!s->Flush()) _exit(3);
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
            }
        }
        close(fds[1]);
        int last = -1, v;
        int reads = 0;
        while (read(fds[0], &v, sizeof v) == sizeof v) {
            last = v;
            if (++reads == 40 + round * 17) kill(pid, SIGKILL);
        }
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer should have been killed";
        ASSERT_GE(last, 39);
        LogCapture log;
        auto s = KeyValueStore::Open(path);
        EXPECT_TRUE(log.errors().empty()) << "the file must stay readable";
        for (int i = 0; i <= last; ++i)
            ASSERT_EQ(s->GetInt("k" + std::to_string(round) + "_" + std::to_string(i), -1), i) << "round " << round;
        EXPECT_GE(s->GetInt("last" + std::to_string(round), -1), last);
    }
}

}  // namespace
