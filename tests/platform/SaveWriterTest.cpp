/*
 * Checks the store's write-behind mode, in which Commit hands changes to a writer and the caller
 * carries on. The tests follow a change along its way: reads see it at once, WaitSaved or the end
 * of the store's life brings it to the file, and a refused write leaves it in memory for a retry.
 * They judge the file by reopening it or by dumping its rows, once after killing the process that
 * was writing it.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/Debug.h"
#include "platform/KeyValueStore.h"
#include "support/Harness.h"
#include "support/SaveFiles.h"

using namespace eng;
using namespace testing_support;

namespace {

// A child plays saves the way a frame does: change, hand to the writer, go on with the frame,
// and wait only before showing. The parent kills it right after a save is shown.
TEST(SaveWriterTest, AKillRightAfterAShownSaveLosesNothingShown) {
    TempDir dir;
    std::string path = (dir.path() / "progress.db").string();
    // The rounds share one file but tag their keys, so later rounds open a file that a kill left
    // behind. The kill comes after 25, 38, 51 and 64 numbers.
    for (int round = 0; round < 4; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Debug::SetEchoToStderr(false);
            auto s = KeyValueStore::Open(path);
            s->SetWriteBehind(true);
            // The child leaves through _exit so that it does not run the exit handlers copied from
            // the test process. The codes tell the causes apart: 5 for no write-behind, 3 for a
            // failed save, 4 for a failed pipe write.
            if (!s->writeBehind()) _exit(5);
            std::string tag = std::to_string(round);
            for (int i = 0;; ++i) {
                s->SetInt("JewelCount" + tag, i);
                // Each step also gets a key that is not written again, so the parent can check
                // every shown step and not just the latest counter.
                s->SetInt("k" + tag + "_" + std::to_string(i), i);
                s->Commit();
                volatile int work = 0;  // the rest of the frame
                for (int n = 0; n < 20000; ++n) work = work + n;
                // This wait has to come before the write to the pipe. Sending the number is what
                // counts as showing the save, so it must be in the file by then.
                if (s->CommitsInFlight() && !s->WaitSaved()) _exit(3);
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
            }
        }
        // The parent closes its own copy of the write end, or read would not report the end of the
        // data once the child is dead.
        close(fds[1]);
        int last = -1, v, reads = 0;
        while (read(fds[0], &v, sizeof v) == sizeof v) {
            last = v;
            // Reading goes on after the kill, because numbers still in the pipe were shown too and
            // raise last further.
            if (++reads == 25 + round * 13) kill(pid, SIGKILL);
        }
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with status " << WEXITSTATUS(status);
        ASSERT_GE(last, 24 + round * 13);
        LogCapture log;
        auto s = KeyValueStore::Open(path);
        EXPECT_TRUE(log.errors().empty()) << "the file must stay readable";
        std::string tag = std::to_string(round);
        // The counter may be ahead of last, since the child can die after a save and before
        // showing it.
        EXPECT_GE(s->GetInt("JewelCount" + tag, -1), last) << "round " << round << ": a shown save was lost";
        for (int i = 0; i <= last; ++i)
            ASSERT_EQ(s->GetInt("k" + tag + "_" + std::to_string(i), -1), i) << "round " << round;
    }
}

TEST(SaveWriterTest, CommitsLandInTheirOrderAndReadsSeeThemMeanwhile) {
    TempDir dir;
    std::string path = (dir.path() / "progress.db").string();
    {
        auto s = KeyValueStore::Open(path);
        s->SetWriteBehind(true);
        ASSERT_TRUE(s->writeBehind());
        for (int i = 0; i < 300; ++i) {
            s->SetInt("a", i);
            // Deletes and sets of b alternate in the queue, so a swapped order would show. 299 % 3
            // is 2, so the last step is a set and b ends as 299.
            if (i % 3 == 0) s->DeleteKey("b");
            else s->SetInt("b", i);
            s->Commit();
            ASSERT_EQ(s->GetInt("a", -1), i) << "reads see a change the writer has not finished";
            ASSERT_EQ(s->HasKey("b"), i % 3 != 0);
            if (i % 50 == 0) s->Poll();
        }
        s->SetInt("c", 1);  // never handed over: the end of the store's life saves it
        EXPECT_TRUE(s->WaitSaved() == false) << "c is still only in memory";
        // A change that was never handed over is not a failed write, so the state stays Saved
        // although WaitSaved returned false.
        EXPECT_EQ(s->state(), SaveState::Saved);
    }
    EXPECT_EQ(DumpRows(path), "a|integer|299\nb|integer|299\nc|integer|1\n");
}

TEST(SaveWriterTest, ARefusedCommitIsPutBackInOrderSaidOnceAndRetried) {
    TempDir dir;
    std::string path = (dir.path() / "progress.db").string();
    {
        auto s = KeyValueStore::Open(path);
        s->SetInt("x", 0);
        ASSERT_TRUE(s->Flush());
    }
    ASSERT_EQ(RefuseWrites(path), "");
    LogCapture log;
    auto s = KeyValueStore::Open(path);
    int told = 0;
    s->SetStateListener([&] { ++told; });
    s->SetWriteBehind(true);
    // The three commits overlap on purpose. Put back in the wrong order, x could end as 1 or 2 and
    // y could reappear; in the right order x is 3 and y is gone.
    s->SetInt("x", 1);
    s->Commit();
    s->SetInt("x", 2);
    s->SetInt("y", 5);
    s->Commit();
    s->DeleteKey("y");
    s->SetInt("x", 3);
    s->Commit();
    s->SetInt("z", 9);  // changed after the refusals, before they came back
    EXPECT_FALSE(s->WaitSaved());
    EXPECT_EQ(s->state(), SaveState::WriteFailing);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(log.errors().size(), 1u) << "said once";
    EXPECT_EQ(s->GetInt("x", -1), 3);
    EXPECT_FALSE(s->HasKey("y"));
    EXPECT_EQ(s->GetInt("z", -1), 9);
    EXPECT_EQ(DumpRows(path), "x|integer|0\n") << "nothing half-written";
    ASSERT_EQ(AllowWrites(path), "");
    EXPECT_TRUE(s->Flush());
    EXPECT_EQ(s->state(), SaveState::Saved);
    // The listener hears changes of state, not commits: one call for the three refusals together
    // and one for the return to Saved.
    EXPECT_EQ(told, 2);
    s.reset();
    EXPECT_EQ(DumpRows(path), "x|integer|3\nz|integer|9\n");
}

}  // namespace
