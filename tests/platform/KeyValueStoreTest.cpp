/*
 * Tests the integer key-value store kept in an SQLite file, above all what it does when the file
 * or its surroundings fail. The usual path is to open a store, change and flush values, close it,
 * and then check the result through a new store or by reading the raw rows and bytes. Damaged
 * files, killed writers, a second process, read-only saves, a full disk and refused writes are
 * each staged for real. Through them run the same rules: Flush returns true only when the data is
 * in the file, unsaved changes stay readable in memory, and a problem is logged once.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <climits>
#include <set>

#include "platform/Debug.h"
#include "platform/FolderLock.h"
#include "platform/KeyValueStore.h"
#include "support/Harness.h"
#include "support/SaveFiles.h"

using namespace eng;
using namespace testing_support;

namespace {

TEST(KeyValueStoreTest, ValuesSurviveAReopenOnlyOnceFlushed) {
    TempDir dir;
    std::string path = (dir.path() / "progress.db").string();
    {
        auto s = KeyValueStore::Open(path);
        ASSERT_TRUE(s->persistent());
        // The second argument is what a missing key reads as. Reading it does not create the key,
        // as the next line checks.
        EXPECT_EQ(s->GetInt("JewelCount", 10), 10);
        EXPECT_FALSE(s->HasKey("JewelCount"));
        s->SetInt("JewelCount", 25);
        s->SetInt("LevelCheckPoint", 12);
        EXPECT_EQ(s->GetInt("JewelCount"), 25) << "reads see unflushed writes";
        ASSERT_TRUE(s->Flush());
        // The first flush has already put this key in the file, so the delete has to remove a
        // stored row and not just a pending write.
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
    // Pasted into a statement, this key would close the string and drop the table. The plain key
    // next to it shows that the table and its other rows are still there.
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

// Gives full paths, in whatever order the directory lists them, so a caller cannot take the last
// entry for the newest.
std::vector<std::string> AsideFiles(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().find("progress.db.corrupt-") == 0) names.push_back(e.path().string());
    return names;
}

// Bytes SQLite calls not a database, and a real database with a damaged table page.
std::string NotADatabase(int seed) {
    // The seed goes into both the text and the bytes, so two such files differ and a lost or
    // replaced one can be told apart.
    std::string bytes = "this is not a database, just words where pages should be " + std::to_string(seed);
    for (int i = 0; i < 2000; ++i) bytes += char(i * 37 + seed);
    return bytes;
}

std::string MalformedDatabase(const std::string& scratch) {
    EXPECT_EQ(SqlOn(scratch, "PRAGMA page_size=1024; CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<200) "
                             "INSERT INTO kv SELECT 'key' || i, i FROM n;"),
              "");
    std::string bytes = FileBytes(scratch);
    // Pages are 1024 bytes here and the 200 rows need several of them. The first page, with the
    // file header and the schema, stays whole, so the file still looks like a database and the
    // damage shows when the table is read.
    for (size_t i = 1024 + 8; i < bytes.size() && i < 4096; ++i) bytes[i] = char(0xA5 ^ i);  // pages 2 and 3
    return bytes;
}

TEST(KeyValueStoreTest, OnlyACorruptFileIsMovedAsideAndNoMoveReplacesAnother) {
    TempDir dir;
    std::string path = (dir.path() / "progress.db").string();
    const std::string bad[] = {NotADatabase(1), MalformedDatabase((dir.path() / "scratch.db").string()), NotADatabase(2)};
    std::set<std::string> setAside;
    Debug::SetEchoToStderr(false);
    for (const std::string& bytes : bad) {
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the store opens the file. It also replaces the good database left by the previous
        // round.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        LogCapture log;
        auto s = KeyValueStore::Open(path);
        EXPECT_TRUE(s->persistent());
        EXPECT_EQ(s->state(), SaveState::Saved);
        EXPECT_EQ(s->GetInt("JewelCount", 10), 10);
        EXPECT_EQ(log.errors().size(), 1u) << "exactly one error line";
        EXPECT_TRUE(log.Contains("moved it to"));
        s->SetInt("JewelCount", 3);
        EXPECT_TRUE(s->Flush());
        // The store is closed before the next line opens the same path again.
        s.reset();
        EXPECT_EQ(KeyValueStore::Open(path)->GetInt("JewelCount"), 3);
        // The moves come within one second of each other: each still gets its own name.
        auto names = AsideFiles(dir.path());
        // The new file is found as the one name not seen in earlier rounds. The rounds must leave
        // 1, 2 and then 3 files; scratch.db does not match the prefix and is not counted.
        std::string added;
        for (auto& n : names)
            if (!setAside.count(n)) added = n;
        ASSERT_EQ(names.size(), setAside.size() + 1) << "every unreadable file is kept, none replaced";
        EXPECT_TRUE(FileBytes(added) == bytes) << "set aside byte for byte";
        setAside.insert(added);
    }
    Debug::SetEchoToStderr(true);
}

// A writer process flushes a burst of values and reports each flushed one through a pipe;
// it is killed with SIGKILL mid-burst. Every reported value must be there, and the file must open.
TEST(KeyValueStoreTest, KillDuringABurstLosesNoFlushedValue) {
    TempDir dir;
    std::string path = (dir.path() / "progress.db").string();
    // The rounds share one file, so the second and third writers start from a database whose last
    // writer was killed.
    for (int round = 0; round < 3; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child never returns into the test framework: it runs until it is killed or leaves
        // through _exit, which skips the destructors of the objects it shares with the parent,
        // such as the TempDir.
        if (pid == 0) {
            close(fds[0]);
            Debug::SetEchoToStderr(false);
            auto s = KeyValueStore::Open(path);
            for (int i = 0;; ++i) {
                s->SetInt("k" + std::to_string(round) + "_" + std::to_string(i), i);
                s->SetInt("last" + std::to_string(round), i);
                if (!s->Flush()) _exit(3);
                // The number is sent only after its flush returned true, so whatever the parent
                // reads has been promised as saved.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
            }
        }
        // The parent has to close its own copy of the write end. Otherwise read() would not see
        // the end of the pipe after the child's death, and the loop below would wait for ever.
        close(fds[1]);
        int last = -1, v;
        int reads = 0;
        while (read(fds[0], &v, sizeof v) == sizeof v) {
            last = v;
            // The kill comes after 40, 57 and 74 reports in the three rounds. The loop then goes
            // on reading, since reports already in the pipe count as promised too.
            if (++reads == 40 + round * 17) kill(pid, SIGKILL);
        }
        close(fds[0]);
        int status = 0;
        // Waits until the writer is gone, so that the file is opened with no other process on it.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer should have been killed";
        // Reports start at 0, so 40 of them end at 39 or later.
        ASSERT_GE(last, 39);
        LogCapture log;
        auto s = KeyValueStore::Open(path);
        EXPECT_TRUE(log.errors().empty()) << "the file must stay readable";
        for (int i = 0; i <= last; ++i)
            ASSERT_EQ(s->GetInt("k" + std::to_string(round) + "_" + std::to_string(i), -1), i) << "round " << round;
        // At least, not exactly: the kill can fall between a finished flush and its report, and
        // then the file is ahead of the last number read.
        EXPECT_GE(s->GetInt("last" + std::to_string(round), -1), last);
    }
}

// The folder the game creates is private whatever the umask; a folder that was there keeps its mode.
TEST(KeyValueStoreTest, NewFoldersArePrivateAndTheFileIsOwnerOnly) {
    TempDir dir;
    // A mask takes bits away from the mode asked for at creation. With 0777 a newly made folder
    // would end up with no permissions at all, so the expected 0700 cannot come from the creation
    // mode alone.
    for (mode_t mask : {0000, 0022, 0077, 0777}) {
        std::string top = (dir.path() / ("mask" + std::to_string(mask))).string();
        // The umask belongs to the whole process. It is put back straight after the flush, before
        // any check can fail.
        mode_t old = ::umask(mask);
        auto s = KeyValueStore::Open(top + "/a/b/progress.db");
        s->SetInt("JewelCount", 1);
        bool flushed = s->Flush();
        ::umask(old);
        EXPECT_TRUE(flushed) << "umask " << std::oct << mask;
        for (const std::string& folder : {top, top + "/a", top + "/a/b"}) {
            struct stat st{};
            ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
            // 07777 also covers the setuid, setgid and sticky bits, so none of those may be set
            // either.
            EXPECT_EQ(st.st_mode & 07777, 0700u) << folder << " under umask " << std::oct << mask;
        }
        struct stat st{};
        ASSERT_EQ(::stat((top + "/a/b/progress.db").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << "umask " << std::oct << mask;
    }
    // The mode is set with chmod because create_directory is subject to the umask.
    std::filesystem::create_directory(dir.path() / "shared");
    ::chmod((dir.path() / "shared").c_str(), 0755);
    KeyValueStore::Open((dir.path() / "shared" / "progress.db").string());
    struct stat st{};
    ASSERT_EQ(::stat((dir.path() / "shared").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u) << "a folder the player chose is not ours to change";
}

// Values of the wrong type or size are said at once, used as defaults, and left in the file
// until the game writes the key itself.
TEST(KeyValueStoreTest, NonIntegerAndHugeValuesAreReportedAndNeverReadAsZero) {
    TempDir dir;
    std::string path = (dir.path() / "progress.db").string();
    // The value column has no declared type, so SQLite keeps each value in the type it was
    // inserted with: text, blob, null, real and integer. 8589934592 is 2 to the power 33, an
    // integer too large for int.
    ASSERT_EQ(SqlOn(path, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value);"
                          "INSERT INTO kv VALUES ('JewelCount', 'lots'), ('CheckPointCount', x'0102'),"
                          " ('LevelCheckPoint', NULL), ('SFX', 2.5), ('Music', 8589934592), ('Language', 1);"),
              "");
    const std::string before = DumpRows(path);
    LogCapture log;
    auto s = KeyValueStore::Open(path);
    EXPECT_EQ(s->state(), SaveState::Saved);
    for (const char* key : {"JewelCount", "CheckPointCount", "LevelCheckPoint", "SFX"}) {
        EXPECT_EQ(log.Count(std::string("\"") + key + "\""), 1) << key << " is named once, on opening";
        EXPECT_EQ(s->GetInt(key, 10), 10) << key;
        EXPECT_FALSE(s->HasKey(key));
    }
    EXPECT_TRUE(log.Contains("is text")) << "the log says what was found";
    EXPECT_EQ(DumpRows(path), before) << "nothing is replaced before it was said";
    // Cleared after the opening, so the line about Music counted below comes from reading it.
    log.Clear();
    EXPECT_EQ(s->GetInt("Music", 0), INT_MAX) << "not the low 32 bits (0)";
    // The stored number lies far above the range -80 to 0. Clamp gives the nearest end, 0, while
    // UseDefault on the next line gives the caller's -7.
    EXPECT_EQ(s->GetInt("Music", 0, -80, 0, OutOfRange::Clamp), 0);
    EXPECT_EQ(s->GetInt("Music", -7, -80, 0, OutOfRange::UseDefault), -7);
    EXPECT_EQ(log.Count("\"Music\""), 1) << "one line however often it is read";
    s->SetInt("Music", 5);
    // 5 fits an int but is still above 0, so it is clamped again. Writing the key makes the store
    // report the range once more, hence two lines in total.
    EXPECT_EQ(s->GetInt("Music", 0, -80, 0, OutOfRange::Clamp), 0);
    EXPECT_EQ(log.Count("\"Music\""), 2) << "a new value out of range is said again";
    EXPECT_EQ(s->GetInt("Language", 0), 1);
    s->SetInt("JewelCount", 12);
    ASSERT_TRUE(s->Flush());
    s.reset();
    // Just the two keys that were set have changed. The unreadable values stay as they were, and
    // the clamped reads did not alter the stored 5.
    EXPECT_EQ(DumpRows(path),
              "CheckPointCount|blob|X'0102'\nJewelCount|integer|12\nLanguage|integer|1\nLevelCheckPoint|null|NULL\n"
              "Music|integer|5\nSFX|real|2.5\n");
}

// Another process holds the folder: this one reads the values, writes nothing, and the other
// one's commits keep working.
TEST(KeyValueStoreTest, ASecondProcessOnTheSameFolderReadsButNeverWrites) {
    TempDir dir;
    std::string path = (dir.path() / "progress.db").string();
    {
        auto s = KeyValueStore::Open(path);
        s->SetInt("JewelCount", 13);
        ASSERT_TRUE(s->Flush());
    }
    // The pipes fix the order: the child opens the folder and reports, the parent opens its store
    // while the child holds it, and the child writes after the parent says go.
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Debug::SetEchoToStderr(false);
        auto s = KeyValueStore::Open(path);
        char c = s->state() == SaveState::Saved ? 'y' : 'n';
        if (write(ready[1], &c, 1) != 1) _exit(4);
        if (read(go[0], &c, 1) != 1) _exit(5);
        s->SetInt("JewelCount", 14);
        // The exit code carries the result of the flush to the parent: 0 for saved, 3 for failed.
        _exit(s->Flush() ? 0 : 3);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y') << "the first process saves normally";
    {
        LogCapture log;
        auto s = KeyValueStore::Open(path);
        EXPECT_EQ(s->state(), SaveState::InUse);
        EXPECT_EQ(s->GetInt("JewelCount", 10), 13) << "the player's values, not the defaults";
        // This value may live only in this store's memory. The final rows show the child's 14, so
        // neither the flushes nor the closing of this store wrote the 99.
        s->SetInt("JewelCount", 99);
        EXPECT_FALSE(s->Flush()) << "never reported as saved";
        EXPECT_FALSE(s->Flush());
        EXPECT_EQ(s->GetInt("JewelCount"), 99);
        EXPECT_EQ(log.errors().size(), 1u);
        EXPECT_TRUE(log.Contains("in use by another running copy"));
        EXPECT_TRUE(AsideFiles(dir.path()).empty());
    }
    ASSERT_EQ(write(go[1], "g", 1), 1);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process's commit went through";
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
    EXPECT_EQ(DumpRows(path), "JewelCount|integer|14\n");
    // The child ended through _exit without closing its store, so being able to take the lock here
    // shows that the end of the process is enough to release it.
    FolderLock lock;
    std::string problem;
    EXPECT_EQ(lock.Lock(dir.str(), problem), FolderLock::Result::Held) << "released when the holder ended";
}

struct ReadOnlyCase {
    const char* what;
    // Permission bits set after the save has been written. A read-only folder blocks saving even
    // when the file is writable, since SQLite needs to create its journal beside the database.
    mode_t folderMode, fileMode;
    bool ownedByPlayer;  // false: the save belongs to another user (root)
};

// Read-only saves, as a user who cannot write them: the values are played with, said once,
// and the file stays byte for byte as it was.
TEST(KeyValueStoreTest, AReadOnlySaveIsPlayedWithAndLeftUntouched) {
    const ReadOnlyCase cases[] = {
        {"a read-only file", 0700, 0444, true},
        {"a read-only folder", 0555, 0644, true},
        {"a save owned by another user", 0755, 0644, false},
    };
    // File permissions do not stop root, so the store has to be opened as another user for these
    // modes to have any effect.
    Unprivileged nobody;
    for (const ReadOnlyCase& c : cases) {
        TempDir dir;
        std::string folder = (dir.path() / "data").string();
        std::string path = folder + "/progress.db";
        {
            auto s = KeyValueStore::Open(path);
            s->SetInt("JewelCount", 13);
            s->SetInt("LevelCheckPoint", 5);
            ASSERT_TRUE(s->Flush());
        }
        // In the third case the files keep the owner who created them, and the player gets only
        // the read access that 0755 and 0644 give to others.
        if (c.ownedByPlayer) {
            ASSERT_EQ(chown(folder.c_str(), nobody.uid, nobody.gid), 0);
            ASSERT_EQ(chown(path.c_str(), nobody.uid, nobody.gid), 0);
        }
        ASSERT_EQ(chmod(path.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        const std::string bytes = FileBytes(path);
        bool skip = false;
        // Findings are collected as text and handed back, and empty text means that all held. The
        // expectation is made outside, where the case can be named.
        std::string report = RunAs(nobody, [&] {
            std::ostringstream out;
            LogCapture log;
            auto s = KeyValueStore::Open(path);
            if (s->state() != SaveState::ReadOnly) out << "state " << int(s->state()) << "; ";
            if (s->GetInt("JewelCount", 10) != 13) out << "jewels " << s->GetInt("JewelCount", 10) << "; ";
            if (s->GetInt("LevelCheckPoint") != 5) out << "checkpoint " << s->GetInt("LevelCheckPoint") << "; ";
            s->SetInt("JewelCount", 14);
            // The second Flush is called only if the first returned false, so this checks that a
            // retry does not claim success either.
            if (s->Flush() || s->Flush()) out << "a flush reported saved; ";
            if (s->GetInt("JewelCount") != 14) out << "the change is not kept in memory; ";
            // Closed before the errors are counted, so a second error line written on closing
            // would be caught too.
            s.reset();
            if (log.errors().size() != 1) out << log.errors().size() << " error lines; ";
            return out.str();
        }, &skip);
        if (skip) GTEST_SKIP() << report;
        EXPECT_EQ(report, "") << c.what;
        EXPECT_TRUE(FileBytes(path) == bytes) << c.what;
        EXPECT_TRUE(AsideFiles(folder).empty()) << c.what;
        // The bytes and the folder listing are compared before this, while the modes are still
        // those of the case. The folder is then opened up again to read the rows.
        chmod(folder.c_str(), 0700);
        EXPECT_EQ(DumpRows(path), "JewelCount|integer|13\nLevelCheckPoint|integer|5\n") << c.what;
    }
}

// A read-only medium refuses root too, so this runs everywhere a tmpfs can be mounted.
TEST(KeyValueStoreTest, AReadOnlyMediumIsReadAndSavingResumesWhenItIsWritable) {
    TempDir dir;
    SmallDisk disk(dir.str(), 512);
    if (!disk.ok()) GTEST_SKIP() << disk.reason();
    // The save lies in a folder inside the mounted disk, so the store creates both the folder and
    // the file there.
    std::string path = dir.str() + "/data/progress.db";
    {
        auto s = KeyValueStore::Open(path);
        s->SetInt("JewelCount", 13);
        ASSERT_TRUE(s->Flush());
    }
    // The first store is closed by the end of the block above before the disk turns read-only;
    // Linux refuses that switch while a file on it is open for writing.
    const std::string bytes = FileBytes(path);
    ASSERT_TRUE(disk.SetReadOnly(true));
    LogCapture log;
    auto s = KeyValueStore::Open(path);
    EXPECT_EQ(s->state(), SaveState::ReadOnly);
    EXPECT_EQ(s->GetInt("JewelCount", 10), 13);
    s->SetInt("JewelCount", 14);
    EXPECT_FALSE(s->Flush());
    EXPECT_FALSE(s->Flush());
    EXPECT_EQ(log.errors().size(), 1u) << "said once";
    EXPECT_TRUE(FileBytes(path) == bytes);
    ASSERT_TRUE(disk.SetReadOnly(false));
    // The same store saves again without being reopened. The 14 set during the read-only time was
    // kept as pending, so this flush needs no new SetInt.
    EXPECT_TRUE(s->Flush()) << "the kept change is written once the medium takes it";
    EXPECT_EQ(s->state(), SaveState::Saved);
    s.reset();
    EXPECT_EQ(DumpRows(path), "JewelCount|integer|14\n");
}

// A full disk, at opening and at saving: the file stays, the values stay in memory, and the
// save goes through once there is room.
TEST(KeyValueStoreTest, AFullDiskKeepsTheFileAndTheValuesAndSavesLater) {
    TempDir dir;
    SmallDisk disk(dir.str(), 256);
    if (!disk.ok()) GTEST_SKIP() << disk.reason();
    std::string path = dir.str() + "/data/progress.db";
    {
        auto s = KeyValueStore::Open(path);
        s->SetInt("JewelCount", 13);
        s->SetInt("CheckPointCount", 4);
        ASSERT_TRUE(s->Flush());
    }
    // Taken before the filler uses up the space, so the later comparison is with the last good
    // save.
    const std::string bytes = FileBytes(path);
    const std::string filler = dir.str() + "/filler";
    ASSERT_TRUE(disk.Fill(filler));
    LogCapture log;
    // Opened with the disk already full: reading the old values must not depend on room to write.
    auto s = KeyValueStore::Open(path);
    EXPECT_EQ(s->GetInt("JewelCount", 10), 13);
    EXPECT_EQ(s->GetInt("CheckPointCount", 3), 4);
    s->SetInt("JewelCount", 14);
    EXPECT_FALSE(s->Flush());
    EXPECT_FALSE(s->Flush()) << "never reported as saved while the disk is full";
    EXPECT_EQ(s->state(), SaveState::DiskFull);
    EXPECT_EQ(s->GetInt("JewelCount"), 14);
    EXPECT_EQ(log.errors().size(), 1u) << "said once";
    EXPECT_TRUE(log.Contains("disk is full"));
    EXPECT_TRUE(AsideFiles(dir.str() + "/data").empty());
    EXPECT_TRUE(FileBytes(path) == bytes) << "the good file is untouched";
    // Removing the filler is the sole change before the next flush, so its success comes from the
    // freed space and the value kept in memory.
    std::filesystem::remove(filler);
    EXPECT_TRUE(s->Flush());
    EXPECT_EQ(s->state(), SaveState::Saved);
    EXPECT_TRUE(log.Contains("is written again"));
    s.reset();
    EXPECT_EQ(DumpRows(path), "CheckPointCount|integer|4\nJewelCount|integer|14\n");
}

// A write the database refuses (here a trigger) is said once, retried at every flush, and
// never counted as saved until it really is.
TEST(KeyValueStoreTest, ARefusedWriteIsSaidOnceAndRetriedUntilItGoesThrough) {
    TempDir dir;
    std::string path = (dir.path() / "progress.db").string();
    {
        auto s = KeyValueStore::Open(path);
        s->SetInt("JewelCount", 13);
        ASSERT_TRUE(s->Flush());
    }
    // Set up while no store is open. The refusal shows only when something is written, which is
    // why the opening below still reports Saved.
    ASSERT_EQ(RefuseWrites(path), "");
    const std::string rows = DumpRows(path);
    LogCapture log;
    auto s = KeyValueStore::Open(path);
    EXPECT_EQ(s->state(), SaveState::Saved);
    s->SetInt("JewelCount", 14);
    // Two changes wait together, one to an existing row and one new row. After the failed flushes
    // the file must hold neither of them, and after the successful one both.
    s->SetInt("CheckPointCount", 2);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(s->Flush());
    EXPECT_EQ(s->state(), SaveState::WriteFailing);
    EXPECT_TRUE(s->HasUnsavedChanges());
    EXPECT_EQ(log.errors().size(), 1u) << "said once, not at every retry";
    EXPECT_TRUE(log.Contains("writes refused"));
    // Read while the store is still open with its changes pending, so this sees what the failed
    // flushes left in the file and not what closing would do.
    EXPECT_EQ(DumpRows(path), rows) << "nothing half-written";
    ASSERT_EQ(AllowWrites(path), "");
    EXPECT_TRUE(s->Flush());
    EXPECT_EQ(s->state(), SaveState::Saved);
    EXPECT_FALSE(s->HasUnsavedChanges());
    s.reset();
    EXPECT_EQ(DumpRows(path), "CheckPointCount|integer|2\nJewelCount|integer|14\n");
}

}  // namespace
