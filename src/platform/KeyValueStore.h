#pragma once
// Integers under string keys in one SQLite file. Writes collect in memory until Flush, which
// commits them in one durable transaction; reads see unflushed writes. Keys and values are
// always bound as statement parameters, never spliced into SQL text.
//
// With write-behind on, Commit hands the changes to a writer thread that commits them in the
// order given, so a frame does not wait for the disk sync; WaitSaved is the point where a caller
// that needs them on disk (a frame about to show them, the end of the run) waits for them.
//
// A file is only ever moved aside when SQLite calls it corrupt or not a database. Every other
// trouble (a read-only file or folder, a full disk, a refused write, another program holding
// the folder) keeps the file as it is and the values in memory; state() says which.
#include <climits>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/FolderLock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

enum class SaveState {
    Saved,         ///< every change so far is on disk (or the store is memory-only by design)
    ReadOnly,      ///< the file or its folder cannot be written: values were read, changes stay in memory
    InUse,         ///< another process holds the folder: values were read, nothing is ever written
    Unreadable,    ///< the file exists but cannot be read: defaults are used and the file is never written
    DiskFull,      ///< the disk is full: changes stay in memory and each Flush retries
    WriteFailing,  ///< a write was refused for another reason: changes stay in memory and each Flush retries
};

/// What GetInt does with a stored value outside the asked range.
enum class OutOfRange { Clamp, UseDefault };

class KeyValueStore {
public:
    /// Opens (creating with mode 0600, in folders made 0700) the file at `path` and locks its
    /// folder for the store's life. Never fails: whatever cannot be done shows in state(),
    /// with one log line.
    static std::unique_ptr<KeyValueStore> Open(const std::string& path);
    static std::unique_ptr<KeyValueStore> InMemory();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The stored value, clamped to the range of int.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// The stored value if it lies in [min, max]; otherwise the clamped value or `defaultValue`,
    /// with one log line naming the key (once, until the key is written again).
    int GetInt(std::string_view key, int defaultValue, int min, int max, OutOfRange outside) const;
    void SetInt(std::string_view key, int value);
    bool HasKey(std::string_view key) const;
    /// Every key and its value as reads see them now.
    std::map<std::string, long long> Values() const;
    void DeleteKey(std::string_view key);
    /// Commits every change since the last successful flush and waits until it is on disk. False
    /// while any change is not on disk; the changes are kept and the next call tries again
    /// (reopening the file if needed).
    bool Flush();
    /// Starts committing every change so far without waiting: on the writer thread with
    /// write-behind on, at once otherwise. Reads see the changes meanwhile.
    void Commit();
    /// Waits until everything committed so far is settled; true when nothing is left unsaved.
    bool WaitSaved();
    /// Takes in what the writer has finished (state, log lines) without waiting. Main thread.
    void Poll();
    /// True while a commit handed to the writer has not been settled by Poll or WaitSaved.
    bool CommitsInFlight() const { return !inFlight_.empty(); }
    /// Moves the disk syncs to a writer thread (on) or back onto the caller (off, the default).
    /// Ignored by stores that never write.
    void SetWriteBehind(bool on);
    bool writeBehind() const { return writer_.joinable(); }
    /// Called on the main thread after state() changed through a commit the writer finished.
    void SetStateListener(std::function<void()> listener) { stateListener_ = std::move(listener); }
    bool HasUnsavedChanges() const { return !pending_.empty() || !inFlight_.empty(); }

    SaveState state() const { return state_; }
    const std::string& path() const { return path_; }
    bool persistent() const { return db_ != nullptr; }

    /// The current world's store.
    static KeyValueStore& Current();

private:
    using Changes = std::map<std::string, std::optional<int>, std::less<>>;  // nullopt: delete
    struct Batch {
        Changes changes;
    };
    enum class Written { Yes, Refused, NotTried };
    struct Outcome {
        Written written = Written::Yes;
        int rc = 0;
        std::string problem;
    };

    KeyValueStore() = default;
    Outcome Write(const Changes& changes);
    void WriterLoop();
    void StopWriter();
    void Settle(std::vector<Outcome> outcomes);
    const std::optional<int>* Unsettled(std::string_view key) const;
    void OpenPath();
    int OpenReadWrite(bool load, std::string& problem);
    int LoadReadOnly(std::string& problem);
    int LoadAll(std::string& problem);
    bool MoveAside(const std::string& problem);
    void Degrade(int rc, const std::string& problem);
    SaveState StateAfter(int rc) const;
    int WithSystemError(int rc, std::string& problem) const;
    void SetState(SaveState s, const std::string& problem);
    void Close();

    std::string path_;
    FolderLock lock_;
    bool memoryOnly_ = false;
    bool mayReopen_ = false;  // the values in memory are the file's, so writing them back loses nothing
    SaveState state_ = SaveState::Saved;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    std::map<std::string, long long, std::less<>> values_;
    Changes pending_;
    std::deque<std::shared_ptr<const Batch>> inFlight_;  // handed to the writer, oldest first
    std::function<void()> stateListener_;

    // Shared with the writer thread, under mutex_. The writer alone touches the database while
    // it runs.
    std::thread writer_;
    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<std::shared_ptr<const Batch>> queue_;
    std::vector<Outcome> outcomes_;
    bool stop_ = false;
    bool refused_ = false;  // a commit failed: later ones are not tried, so none lands out of order
    mutable std::set<std::string, std::less<>> reported_;             // keys whose range was logged
};

}  // namespace eng
