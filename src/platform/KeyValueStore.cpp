/*
 * Keeps integers by key in memory and saves them to a SQLite table, going on in memory when the
 * file cannot be written. Changes collect in pending_, Commit moves them as one batch to
 * inFlight_, and Write stores the batch, either directly or on the writer thread. Outcomes come
 * back through WaitSaved or Poll to Settle, which merges a saved batch into values_ or returns a
 * failed one to pending_. Only the calling thread touches those three; mutex_ guards the queue,
 * the outcomes and the flags shared with the writer. Reads look at the newest unsaved change
 * first, then at values_.
 */
#include "platform/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/Debug.h"
#include "platform/World.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

int Exec(sqlite3* db, const char* sql, std::string& problem) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) problem = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    // Extended codes carry detail above the low byte: SQLITE_IOERR_WRITE is 778, and 778 & 0xff is
    // 10, plain SQLITE_IOERR. The comparisons in this code expect the plain codes.
    return rc & 0xff;
}

// Only these two mean the file itself is bad; everything else is the place or the moment.
bool IsCorrupt(int rc) { return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB; }

// Puts failures from outside SQLite into its codes, so that StateAfter can judge both kinds alike:
// ENOSPC becomes SQLITE_FULL and so ends as DiskFull in a writable place.
int RcForErrno(int err) {
    if (err == ENOSPC || err == EDQUOT) return SQLITE_FULL;
    if (err == EACCES || err == EPERM || err == EROFS) return SQLITE_READONLY;
    return SQLITE_CANTOPEN;
}

std::string FolderOf(const std::string& path) {
    fs::path p(path);
    // A bare file name has an empty parent, which could be neither opened for the lock nor tested
    // for access.
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// Makes the missing folders of `dir` private: mkdir's mode passes through the umask, so the
// mode is set again afterwards. Folders that already exist are the user's and keep theirs.
int MakePrivateFolders(const std::string& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return 0;
    std::vector<fs::path> missing;
    // Collects from the deepest folder upwards. If only /a exists, /a/b/c gives c then b, and the
    // loop below makes them in reverse, parents first. The root is its own parent, hence the
    // break.
    for (fs::path q(dir); !q.empty() && !fs::exists(q, ec); q = q.parent_path()) {
        missing.push_back(q);
        if (q == q.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST means the folder appeared in the meantime, which is fine; its mode is then left
        // alone.
        if (::mkdir(it->c_str(), 0700) == 0) ::chmod(it->c_str(), 0700);
        else if (errno != EEXIST) return errno;
    }
    // Catches a plain file sitting where the folder should be.
    return fs::is_directory(dir, ec) ? 0 : ENOTDIR;
}

// A rename that never replaces what is already there.
bool MoveNoReplace(const std::string& from, const std::string& to) {
    // On failure errno tells the caller why: MoveAside tries another name on EEXIST and gives up
    // on anything else.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two mean that the kernel or the file system does not support the flag; other errors
    // are final.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A hard link also refuses to replace an existing name, so linking and then unlinking gives
    // the same guarantee.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    std::error_code ec;
    // Last resort where links fail too. Plain rename would replace the target, so its name is
    // tested first, and errno is set by hand because fs::exists does not report through it.
    if (fs::exists(to, ec)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string UriPath(const std::string& path) {
    std::string out = "file:";
    for (char c : path) {
        // In a URI these three would start an escape, the query or the fragment. A file named
        // 100%?.db becomes file:100%25%3F.db.
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

int QuickCheck(sqlite3* db, std::string& problem) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &check, nullptr) & 0xff;
    if (rc != SQLITE_OK) {
        problem = sqlite3_errmsg(db);
        return rc;
    }
    rc = sqlite3_step(check) & 0xff;
    // A sound database gives the single row "ok"; otherwise the rows describe damage, and the
    // first is enough. That verdict is returned as SQLITE_CORRUPT, so it is handled like
    // corruption SQLite reports itself.
    if (rc == SQLITE_ROW) {
        const unsigned char* verdict = sqlite3_column_text(check, 0);
        rc = verdict && std::string(reinterpret_cast<const char*>(verdict)) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
        if (rc != SQLITE_OK) problem = "integrity check failed";
    } else {
        problem = sqlite3_errmsg(db);
    }
    // Finalized only after the error text is read, since later calls on the connection may replace
    // it.
    sqlite3_finalize(check);
    return rc;
}

const char* TypeName(int type) {
    switch (type) {
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "a blob";
        case SQLITE_NULL: return "null";
        case SQLITE_FLOAT: return "a fraction";
        default: return "not an integer";
    }
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
    auto store = std::unique_ptr<KeyValueStore>(new KeyValueStore());
    // Write then returns success without a database, so changes still travel through Commit and
    // Settle into values_.
    store->memoryOnly_ = true;
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& path) {
    auto store = std::unique_ptr<KeyValueStore>(new KeyValueStore());
    store->path_ = path;
    // A file that fails to open does not make this return null; the failure shows in the store's
    // state.
    store->OpenPath();
    return store;
}

void KeyValueStore::OpenPath() {
    std::string dir = FolderOf(path_);
    // The order matters: the folder must exist before it can be locked, and the lock must be
    // settled before the file is opened for writing.
    if (int err = MakePrivateFolders(dir)) {
        mayReopen_ = true;  // there is no file yet whose values a later write could lose
        Degrade(RcForErrno(err), "the folder " + dir + " cannot be made: " + std::strerror(err));
        return;
    }
    std::string problem;
    switch (lock_.Lock(dir, problem)) {
        case FolderLock::Result::Held: break;
        case FolderLock::Result::HeldElsewhere: {
            std::string ignore;
            // A failed read may leave some rows behind, and half a set of values is worse than
            // defaults.
            if (LoadReadOnly(ignore) != SQLITE_OK) values_.clear();
            SetState(SaveState::InUse, {});
            return;
        }
        case FolderLock::Result::Unavailable:
            Debug::LogError(Format("Saved data {0}: the folder {1} cannot be locked ({2}); another copy of the game "
                                   "could write to it at the same time",
                                   path_, dir, problem));
            break;
    }
    int rc = OpenReadWrite(true, problem);
    if (rc == SQLITE_OK) return;
    // Must come before Close, because the system error is asked of the open connection.
    rc = WithSystemError(rc, problem);
    Close();
    if (IsCorrupt(rc)) {
        // The connection is already closed here, so the file and its log can be renamed together.
        // The second open then creates an empty file in their place.
        if (!MoveAside(problem)) {
            values_.clear();
            SetState(SaveState::Unreadable, problem + "; it cannot be moved aside either");
            return;
        }
        rc = OpenReadWrite(true, problem);
        if (rc == SQLITE_OK) return;
        Close();
    }
    Degrade(rc, problem);
}

// The file cannot be written now: read what it holds, so that play goes on with the player's
// values, and keep every change in memory.
void KeyValueStore::Degrade(int rc, const std::string& problem) {
    std::string readProblem;
    // Replaces whatever a failed open had loaded. A missing or zero-length file counts as read,
    // with no values, so it may be reopened for writing later. The connection is closed again,
    // which is how Write knows to try reopening.
    if (LoadReadOnly(readProblem) != SQLITE_OK) {
        values_.clear();
        mayReopen_ = false;  // writing defaults over a file we could not read would lose it
        SetState(SaveState::Unreadable, readProblem);
        return;
    }
    mayReopen_ = true;
    SetState(StateAfter(rc), problem);
}

// SQLite reports a full disk met while growing its shared memory or log as an I/O error; the
// system's own error tells them apart.
int KeyValueStore::WithSystemError(int rc, std::string& problem) const {
    int sys = db_ ? sqlite3_system_errno(db_) : 0;
    // An I/O error whose system error is ENOSPC thus becomes SQLITE_FULL, and the player is told
    // about the disk and not about a vague failure.
    if (rc != SQLITE_FULL && (sys == ENOSPC || sys == EDQUOT)) {
        problem += std::string(": ") + std::strerror(sys);
        return SQLITE_FULL;
    }
    return rc;
}

SaveState KeyValueStore::StateAfter(int rc) const {
    std::string dir = FolderOf(path_);
    std::error_code ec;
    // A missing file needs only a writable folder; an existing one must be writable itself too.
    bool writable = ::access(dir.c_str(), W_OK) == 0 && (!fs::exists(path_, ec) || ::access(path_.c_str(), W_OK) == 0);
    // Tested before the disk: a full-disk code in a folder without write permission still reports
    // ReadOnly.
    if (!writable || rc == SQLITE_READONLY || rc == SQLITE_PERM || rc == SQLITE_AUTH) return SaveState::ReadOnly;
    return rc == SQLITE_FULL ? SaveState::DiskFull : SaveState::WriteFailing;
}

// Opens, checks and prepares the database. Write passes load as false because it may run on the
// writer thread, while the calling thread reads values_ without a lock. On failure db_ can stay
// open, so the caller must take the system error from it and then call Close.
int KeyValueStore::OpenReadWrite(bool load, std::string& problem) {
    if (load) values_.clear();
    // Create the file ourselves so it never exists with wider permissions; SQLite gives its
    // journal files the same mode.
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        int err = errno;
        problem = std::strerror(err);
        return RcForErrno(err);
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    // FULLMUTEX makes the connection usable across threads: it is opened here and may later be
    // used by the writer. SQLite can hand back a handle even when opening fails.
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) & 0xff;
    if (rc != SQLITE_OK) {
        problem = sqlite3_errstr(rc);
        return rc;
    }
    // SQLite may fall back to a read-only connection when asked for a writable one, and still
    // report success.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        problem = "the file is read-only";
        return SQLITE_READONLY;
    }
    // Waits up to two seconds for another connection's lock before giving SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 2000);
    // Checked before anything is written, so that a damaged file is set aside as it was found;
    // a damaged page shows up here rather than later in a game.
    if ((rc = QuickCheck(db_, problem)) != SQLITE_OK) return rc;
    if ((rc = Exec(db_, "PRAGMA journal_mode=WAL;", problem)) != SQLITE_OK) return rc;
    // In WAL mode this syncs the log at each commit, so a batch reported as saved should survive a
    // power cut.
    if ((rc = Exec(db_, "PRAGMA synchronous=FULL;", problem)) != SQLITE_OK) return rc;
    // Must precede the statements prepared below, which do not compile without the table.
    if ((rc = Exec(db_, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);",
                   problem)) != SQLITE_OK)
        return rc;
    if (load && (rc = LoadAll(problem)) != SQLITE_OK) return rc;
    // Both statements take the key as parameter 1, so Write binds it the same way for either.
    if (sqlite3_prepare_v2(db_, "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value;",
                           -1, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1;", -1, &remove_, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db_);
        return sqlite3_errcode(db_) & 0xff;
    }
    return SQLITE_OK;
}

// Fills values_ without writing to the database, and leaves db_ closed whatever happens. SQLITE_OK
// with no values means that there was nothing to read.
int KeyValueStore::LoadReadOnly(std::string& problem) {
    values_.clear();
    std::error_code ec;
    if (!fs::exists(path_, ec)) return SQLITE_OK;
    if (fs::file_size(path_, ec) == 0 && !ec) return SQLITE_OK;  // made but never written: holds nothing
    auto attempt = [&](const std::string& name, int flags) {
        // The second attempt must not inherit rows from a first that failed halfway.
        values_.clear();
        int rc = sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr) & 0xff;
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db_, 2000);
            rc = QuickCheck(db_, problem);
        } else {
            problem = sqlite3_errstr(rc);
        }
        if (rc == SQLITE_OK) rc = LoadAll(problem);
        Close();
        return rc;
    };
    int rc = attempt(path_, 0);
    // Damage would not read better a second time, and a busy file is being changed, which the
    // immutable mode below would not notice.
    if (rc == SQLITE_OK || IsCorrupt(rc) || rc == SQLITE_BUSY) return rc;
    // A read-only folder cannot take the shared-memory file a WAL reader needs. With no
    // unmerged log beside it the main file holds everything, and can be read as it is.
    if (fs::exists(path_ + "-wal", ec) && fs::file_size(path_ + "-wal", ec) > 0) return rc;
    // Immutable tells SQLite that the file cannot change, so it needs neither locks nor shared
    // memory.
    return attempt(UriPath(path_) + "?immutable=1", SQLITE_OPEN_URI);
}

int KeyValueStore::LoadAll(std::string& problem) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM kv;", -1, &q, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db_);
        int rc = sqlite3_errcode(db_) & 0xff;
        // A database that was created but never given its table holds no values.
        return rc == SQLITE_ERROR && problem.rfind("no such table", 0) == 0 ? SQLITE_OK : rc;
    }
    int rc;
    while ((rc = sqlite3_step(q) & 0xff) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(q, 0);
        if (!k) continue;
        std::string key = reinterpret_cast<const char*>(k);
        int type = sqlite3_column_type(q, 1);
        if (type == SQLITE_INTEGER) {
            // Kept at 64 bits although SetInt takes an int; GetInt brings larger values into range
            // when they are read.
            values_[key] = sqlite3_column_int64(q, 1);
        } else {
            // Said now, before any write could replace it unseen.
            Debug::LogError(Format("Saved data {0}: the value of \"{1}\" is {2}, not an integer; its default is used "
                                   "until it is saved again",
                                   path_, key, TypeName(type)));
        }
    }
    sqlite3_finalize(q);
    // DONE is the one normal end. After any other code values_ holds only part of the rows, and
    // callers clear or reload it.
    if (rc != SQLITE_DONE) {
        problem = sqlite3_errstr(rc);
        return rc;
    }
    return SQLITE_OK;
}

bool KeyValueStore::MoveAside(const std::string& problem) {
    // Named by the time and, if taken, a counter: an earlier file set aside is never replaced.
    std::string stamp = path_ + ".corrupt-" + std::to_string(std::time(nullptr));
    // Tries the stamp, then the stamp with -1 up to -999. Only a taken name leads to another try.
    for (int n = 0; n < 1000; ++n) {
        std::string aside = n == 0 ? stamp : stamp + "-" + std::to_string(n);
        if (!MoveNoReplace(path_, aside)) {
            if (errno == EEXIST) continue;
            return false;
        }
        std::error_code ec;
        // The log goes along under the matching name: it may hold commits of the old file, and
        // must not be left beside the new one.
        if (fs::exists(path_ + "-wal", ec)) MoveNoReplace(path_ + "-wal", aside + "-wal");
        fs::remove(path_ + "-shm", ec);  // rebuilt from the log; never holds data of its own
        Debug::LogError(Format("Saved data {0} was unreadable ({1}); moved it to {2} and started with defaults", path_,
                               problem, aside));
        return true;
    }
    return false;
}

void KeyValueStore::SetState(SaveState s, const std::string& problem) {
    // Each state is reported once on entry, so a save retried against a full disk does not repeat
    // its message.
    if (s == state_) return;
    SaveState was = state_;
    state_ = s;
    switch (s) {
        case SaveState::Saved:
            // Leaving any other state says nothing, as no failed saving was announced before it.
            if (was == SaveState::DiskFull || was == SaveState::WriteFailing || was == SaveState::ReadOnly)
                Debug::Log(Format("Saved data {0} is written again", path_));
            break;
        case SaveState::ReadOnly:
            Debug::LogError(Format("Saved data {0} cannot be written ({1}); its values are used and progress is kept in "
                                   "memory only",
                                   path_, problem));
            break;
        case SaveState::InUse:
            Debug::LogError(Format("Saved data {0} is in use by another running copy of the game; this one uses its "
                                   "values but saves nothing",
                                   path_));
            break;
        case SaveState::Unreadable:
            Debug::LogError(Format("Saved data {0} cannot be read ({1}); the file is left as it is, and this run starts "
                                   "from defaults and saves nothing",
                                   path_, problem));
            break;
        case SaveState::DiskFull:
            Debug::LogError(Format("Saving to {0} failed: the disk is full ({1}); progress is kept in memory and saved "
                                   "once there is room",
                                   path_, problem));
            break;
        case SaveState::WriteFailing:
            Debug::LogError(Format("Saving to {0} failed ({1}); progress is kept in memory and saving is retried", path_,
                                   problem));
            break;
    }
}

void KeyValueStore::Close() {
    if (upsert_) sqlite3_finalize(upsert_);
    if (remove_) sqlite3_finalize(remove_);
    // Null marks the store as closed, so that Close can be called again and Write knows that it
    // has to reopen.
    upsert_ = remove_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

KeyValueStore::~KeyValueStore() {
    // The order matters: save what is left, join the writer, and only then close the connection
    // the writer uses.
    if (HasUnsavedChanges()) Flush();
    StopWriter();
    // The other states already told the player, when they were entered, that nothing reaches the
    // disk.
    if (!pending_.empty() && (state_ == SaveState::DiskFull || state_ == SaveState::WriteFailing))
        Debug::LogError(Format("{0} changes could not be saved to {1} before the game ended", pending_.size(), path_));
    Close();
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    // Still guards against stored values wider than int: 3000000000 is returned as 2147483647.
    return GetInt(key, defaultValue, INT_MIN, INT_MAX, OutOfRange::Clamp);
}

// With a range of 0 to 10, a stored 12 gives 10 under Clamp and defaultValue otherwise. The
// default itself is not checked against the range, and min must not exceed max.
int KeyValueStore::GetInt(std::string_view key, int defaultValue, int min, int max, OutOfRange outside) const {
    long long v;
    if (const std::optional<int>* p = Unsettled(key)) {
        // A delete not yet saved hides the older value still in values_.
        if (!*p) return defaultValue;
        v = **p;
    } else if (auto it = values_.find(key); it != values_.end()) {
        v = it->second;
    } else {
        return defaultValue;
    }
    if (v >= min && v <= max) return int(v);
    int use = outside == OutOfRange::Clamp ? int(std::clamp<long long>(v, min, max)) : defaultValue;
    // Reported once per key, until SetInt or DeleteKey changes it; code that reads every frame
    // would otherwise flood the log.
    if (reported_.find(key) == reported_.end()) {
        reported_.emplace(key);
        Debug::Log(Format("Saved value \"{0}\" is {1}, outside {2} to {3}; {4} is used", key, v, min, max, use));
    }
    return use;
}

// The newest change of `key` not yet merged into values_, if any.
const std::optional<int>* KeyValueStore::Unsettled(std::string_view key) const {
    // Newest first: pending_, then the batches from last to first. Null means no change is
    // waiting, while an empty optional means a waiting delete. The pointer leads into the maps, so
    // use it before changing the store.
    if (auto p = pending_.find(key); p != pending_.end()) return &p->second;
    for (auto b = inFlight_.rbegin(); b != inFlight_.rend(); ++b)
        if (auto p = (*b)->changes.find(key); p != (*b)->changes.end()) return &p->second;
    return nullptr;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    if (const std::optional<int>* p = Unsettled(key)) return p->has_value();
    return values_.find(key) != values_.end();
}

std::map<std::string, long long> KeyValueStore::Values() const {
    std::map<std::string, long long> all(values_.begin(), values_.end());
    auto apply = [&](const Changes& c) {
        for (auto& [k, v] : c) {
            if (v) all[k] = *v;
            else all.erase(k);
        }
    };
    // Oldest to newest, the reverse of Unsettled, because here the later change overwrites the
    // earlier one.
    for (auto& b : inFlight_) apply(b->changes);
    apply(pending_);
    return all;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    // Nothing is written until Commit, so several sets of one key before it cost a single row. The
    // report mark is dropped because the new value deserves its own check.
    pending_[std::string(key)] = value;
    if (auto r = reported_.find(key); r != reported_.end()) reported_.erase(r);
}

void KeyValueStore::DeleteKey(std::string_view key) {
    // An empty entry stands for the delete. Removing the key from pending_ instead would let an
    // older value from a batch or values_ show again.
    pending_[std::string(key)] = std::nullopt;
    if (auto r = reported_.find(key); r != reported_.end()) reported_.erase(r);
}

bool KeyValueStore::Flush() {
    Commit();
    return WaitSaved();
}

void KeyValueStore::Commit() {
    if (pending_.empty()) return;
    // Shared between inFlight_, where reads still find the changes, and the queue the writer takes
    // from. Its changes are not modified after this point, so both threads can read them without a
    // lock.
    auto batch = std::make_shared<Batch>();
    batch->changes = std::move(pending_);
    // A moved-from map may hold anything, so it is emptied explicitly.
    pending_.clear();
    // inFlight_ and queue_ keep the same order; Settle depends on it to match outcomes with
    // batches. The direct path needs this entry too, since Settle takes the batch from here.
    inFlight_.push_back(batch);
    if (!writer_.joinable()) {
        Settle({Write(batch->changes)});
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(batch));
    }
    work_.notify_one();
}

bool KeyValueStore::WaitSaved() {
    if (writer_.joinable() && !inFlight_.empty()) {
        std::vector<Outcome> got;
        {
            std::unique_lock lock(mutex_);
            // Each batch yields exactly one outcome, written or not, so equal counts mean that all
            // are back.
            done_.wait(lock, [&] { return outcomes_.size() >= inFlight_.size(); });
            got.swap(outcomes_);
        }
        // Outside the block above because Settle locks mutex_ itself.
        Settle(std::move(got));
    }
    return !HasUnsavedChanges();
}

// Takes whatever has finished without waiting for the rest. Without regular calls, a batch that
// succeeded would stay in inFlight_ until the next WaitSaved.
void KeyValueStore::Poll() {
    if (!writer_.joinable() || inFlight_.empty()) return;
    std::vector<Outcome> got;
    {
        std::lock_guard lock(mutex_);
        got.swap(outcomes_);
    }
    if (!got.empty()) Settle(std::move(got));
}

// Outcomes arrive in the order the batches were handed over.
void KeyValueStore::Settle(std::vector<Outcome> outcomes) {
    SaveState before = state_;
    std::vector<std::shared_ptr<const Batch>> failed;
    const Outcome* refusal = nullptr;
    for (const Outcome& o : outcomes) {
        std::shared_ptr<const Batch> batch = inFlight_.front();
        inFlight_.pop_front();
        if (o.written == Written::Yes) {
            for (auto& [k, v] : batch->changes) {
                if (v) values_[k] = *v;
                else values_.erase(k);
            }
            continue;
        }
        // The first refusal holds the real reason; batches skipped after it were not tried and
        // have none.
        if (o.written == Written::Refused && !refusal) refusal = &o;
        failed.push_back(std::move(batch));
    }
    if (!failed.empty()) {
        if (!inFlight_.empty()) {
            // The writer refuses everything after a failure: let those come back too, so the
            // changes are put back in their order.
            std::vector<Outcome> rest;
            {
                std::unique_lock lock(mutex_);
                done_.wait(lock, [&] { return outcomes_.size() >= inFlight_.size(); });
                rest.swap(outcomes_);
            }
            for (size_t i = 0; i < rest.size(); ++i) {
                failed.push_back(inFlight_.front());
                inFlight_.pop_front();
            }
        }
        // Later entries overwrite earlier ones: if a failed batch set a key to 5 and pending_ now
        // has 7, 7 remains. Everything put back goes out with the next Commit.
        Changes back;
        for (auto& b : failed)
            for (auto& [k, v] : b->changes) back[k] = v;
        for (auto& [k, v] : pending_) back[k] = v;
        pending_ = std::move(back);
        {
            std::lock_guard lock(mutex_);
            // Cleared only once no batch is in flight, so the writer cannot take up a newer batch
            // while older changes are still on their way back.
            refused_ = false;
        }
        if (refusal) SetState(StateAfter(refusal->rc), refusal->problem);
    } else if (inFlight_.empty() && pending_.empty()) {
        // Reached only with nothing left to save; while other batches are in flight the state
        // stays as it was.
        SetState(SaveState::Saved, {});
    }
    // Told only of a real change, and only while the writer runs. The call is made on the thread
    // that settles, not on the writer.
    if (state_ != before && stateListener_ && writer_.joinable()) stateListener_();
}

KeyValueStore::Outcome KeyValueStore::Write(const Changes& changes) {
    Outcome out;
    if (memoryOnly_) return out;
    if (!db_) {
        // The file could not be read earlier, so it is not touched. NotTried returns the changes
        // to pending_ without altering the state.
        if (!mayReopen_) {
            out.written = Written::NotTried;
            return out;
        }
        int rc = OpenReadWrite(false, out.problem);
        if (rc != SQLITE_OK) {
            out.rc = WithSystemError(rc, out.problem);
            out.written = Written::Refused;
            Close();
            return out;
        }
    }
    std::string& problem = out.problem;
    // Takes the write lock at once, so a busy file shows before any row is changed. The batch is
    // one transaction: all of it is saved or none.
    int rc = Exec(db_, "BEGIN IMMEDIATE;", problem);
    for (auto it = changes.begin(); rc == SQLITE_OK && it != changes.end(); ++it) {
        sqlite3_stmt* st = it->second ? upsert_ : remove_;
        sqlite3_reset(st);
        // TRANSIENT makes SQLite copy the key, so the binding does not depend on the map.
        sqlite3_bind_text(st, 1, it->first.data(), int(it->first.size()), SQLITE_TRANSIENT);
        if (it->second) sqlite3_bind_int(st, 2, *it->second);
        int step = sqlite3_step(st) & 0xff;
        if (step != SQLITE_DONE) {
            problem = sqlite3_errmsg(db_);
            // Neither statement returns rows, so ROW is unexpected and is turned into a code that
            // means failure.
            rc = step == SQLITE_ROW ? SQLITE_ERROR : step;
        }
        sqlite3_reset(st);
    }
    if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT;", problem);
    if (rc != SQLITE_OK) {
        // Asked before the rollback, which could replace the system error that explains this
        // failure.
        out.rc = WithSystemError(rc, problem);
        out.written = Written::Refused;
        std::string ignore;
        // Some errors make SQLite roll back by itself. Its problem text is dropped, so the first
        // cause is the one reported.
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK;", ignore);
    }
    return out;
}

void KeyValueStore::WriterLoop() {
    for (;;) {
        std::shared_ptr<const Batch> batch;
        bool refused;
        {
            std::unique_lock lock(mutex_);
            work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            // Tested on the queue and not on stop_, so batches still queued at shutdown are
            // handled before the thread ends.
            if (queue_.empty()) return;
            batch = std::move(queue_.front());
            queue_.pop_front();
            refused = refused_;
        }
        Outcome o;
        // Once one batch fails, the following ones are handed back untried. If a batch setting 5
        // failed and a later one setting 7 were saved, putting the 5 back would overwrite the
        // newer value.
        if (refused) o.written = Written::NotTried;
        else o = Write(batch->changes);
        {
            std::lock_guard lock(mutex_);
            if (o.written != Written::Yes) refused_ = true;
            outcomes_.push_back(std::move(o));
        }
        done_.notify_all();
    }
}

void KeyValueStore::SetWriteBehind(bool on) {
    // Does nothing if the mode is already as asked. A memory-only store gets no thread, having no
    // disk to wait for.
    if (on == writer_.joinable() || (on && memoryOnly_)) return;
    if (!on) {
        StopWriter();
        return;
    }
    // Needs no lock, as no writer exists yet. Left true from an earlier stop, it would end the new
    // thread on its first empty queue.
    stop_ = false;
    writer_ = std::thread([this] { WriterLoop(); });
}

void KeyValueStore::StopWriter() {
    if (!writer_.joinable()) return;
    // Settles every batch before the thread goes. Changes that failed are then back in pending_,
    // and a later Commit writes them directly.
    WaitSaved();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_.notify_one();
    writer_.join();
}

KeyValueStore& KeyValueStore::Current() { return World::Current().store(); }

}  // namespace eng
