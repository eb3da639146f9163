#pragma once
// Integers under string keys in one SQLite file. Writes collect in memory until Flush, which
// commits them in one durable transaction; reads see unflushed writes. Keys and values are
// always bound as statement parameters, never spliced into SQL text.
//
// A file is only ever moved aside when SQLite calls it corrupt or not a database. Every other
// trouble (a read-only file or folder, a full disk, a refused write, another program holding
// the folder) keeps the file as it is and the values in memory; state() says which.
#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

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
    void DeleteKey(std::string_view key);
    /// Commits every change since the last successful flush. False while any change is not on
    /// disk; the changes are kept and the next call tries again (reopening the file if needed).
    bool Flush();
    bool HasUnsavedChanges() const { return !pending_.empty(); }

    SaveState state() const { return state_; }
    const std::string& path() const { return path_; }
    bool persistent() const { return db_ != nullptr; }

    /// The current world's store.
    static KeyValueStore& Current();

private:
    KeyValueStore() = default;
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
    std::map<std::string, std::optional<int>, std::less<>> pending_;  // nullopt: delete
    mutable std::set<std::string, std::less<>> reported_;             // keys whose range was logged
};

}  // namespace eng
