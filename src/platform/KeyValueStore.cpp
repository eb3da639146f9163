#include "platform/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "platform/Debug.h"
#include "platform/World.h"

namespace eng {

namespace {
bool Exec(sqlite3* db, const char* sql, std::string& problem) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        problem = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        return false;
    }
    return true;
}
}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() { return std::unique_ptr<KeyValueStore>(new KeyValueStore()); }

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& path) {
    auto store = std::unique_ptr<KeyValueStore>(new KeyValueStore());
    std::string problem;
    if (store->OpenFile(path, problem)) return store;
    store->Close();
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::string aside = path + ".corrupt-" + std::to_string(std::time(nullptr));
        std::filesystem::rename(path, aside, ec);
        for (const char* suffix : {"-wal", "-shm"}) {
            std::error_code ignore;
            if (std::filesystem::exists(path + suffix, ignore)) std::filesystem::rename(path + suffix, aside + suffix, ignore);
        }
        if (!ec) {
            Debug::LogError(Format("Saved data {0} was unreadable ({1}); moved it to {2} and started with defaults", path,
                                   problem, aside));
            std::string again;
            if (store->OpenFile(path, again)) return store;
            problem = again;
            store->Close();
        }
    }
    Debug::LogError(Format("Saved data {0} cannot be opened ({1}); progress is kept in memory only", path, problem));
    store = InMemory();
    store->path_ = path;
    return store;
}

bool KeyValueStore::OpenFile(const std::string& path, std::string& problem) {
    path_ = path;
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // Create the file ourselves so it never exists with wider permissions; SQLite gives its
    // journal files the same mode.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        problem = "cannot create the file";
        return false;
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        problem = sqlite3_errstr(rc);
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    if (!Exec(db_, "PRAGMA journal_mode=WAL;", problem)) return false;
    if (!Exec(db_, "PRAGMA synchronous=FULL;", problem)) return false;
    if (!Exec(db_, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);", problem))
        return false;
    // A damaged page shows up here rather than later in a game.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check;", -1, &check, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db_);
        return false;
    }
    bool healthy = sqlite3_step(check) == SQLITE_ROW &&
                   std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    if (!healthy) problem = sqlite3_errmsg(db_);
    sqlite3_finalize(check);
    if (!healthy) {
        if (problem.empty() || problem == "not an error") problem = "integrity check failed";
        return false;
    }
    if (!LoadAll(problem)) return false;
    if (sqlite3_prepare_v2(db_, "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value;",
                           -1, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1;", -1, &remove_, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool KeyValueStore::LoadAll(std::string& problem) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM kv;", -1, &q, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(q, 0);
        if (k) values_[reinterpret_cast<const char*>(k)] = sqlite3_column_int(q, 1);
    }
    sqlite3_finalize(q);
    if (rc != SQLITE_DONE) {
        problem = sqlite3_errstr(rc);
        return false;
    }
    return true;
}

void KeyValueStore::Close() {
    if (upsert_) sqlite3_finalize(upsert_);
    if (remove_) sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    values_.clear();
}

KeyValueStore::~KeyValueStore() {
    if (!pending_.empty()) Flush();
    Close();
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    if (auto p = pending_.find(key); p != pending_.end()) return p->second ? *p->second : defaultValue;
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    if (auto p = pending_.find(key); p != pending_.end()) return p->second.has_value();
    return values_.find(key) != values_.end();
}

void KeyValueStore::SetInt(std::string_view key, int value) { pending_[std::string(key)] = value; }

void KeyValueStore::DeleteKey(std::string_view key) { pending_[std::string(key)] = std::nullopt; }

bool KeyValueStore::Flush() {
    if (pending_.empty()) return true;
    if (db_) {
        std::string problem;
        bool ok = Exec(db_, "BEGIN IMMEDIATE;", problem);
        for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
            sqlite3_stmt* st = it->second ? upsert_ : remove_;
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, it->first.data(), int(it->first.size()), SQLITE_TRANSIENT);
            if (it->second) sqlite3_bind_int(st, 2, *it->second);
            if (sqlite3_step(st) != SQLITE_DONE) {
                problem = sqlite3_errmsg(db_);
                ok = false;
            }
            sqlite3_reset(st);
        }
        if (ok) ok = Exec(db_, "COMMIT;", problem);
        if (!ok) {
            std::string ignore;
            Exec(db_, "ROLLBACK;", ignore);
            Debug::LogError(Format("Saving to {0} failed ({1}); the change is kept in memory and retried", path_, problem));
            return false;
        }
    }
    for (auto& [k, v] : pending_) {
        if (v) values_[k] = *v;
        else values_.erase(k);
    }
    pending_.clear();
    return true;
}

KeyValueStore& KeyValueStore::Current() { return World::Current().store(); }

}  // namespace eng
