#pragma once
// Integers under string keys in one SQLite file. Writes collect in memory until Flush, which
// commits them in one durable transaction; reads see unflushed writes. Keys and values are
// always bound as statement parameters, never spliced into SQL text.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class KeyValueStore {
public:
    /// Opens (creating with mode 0600) the file at `path`. A corrupt or unreadable file is moved
    /// aside with one error line and a fresh one is used; if even that fails, the store lives
    /// in memory only (and says so once).
    static std::unique_ptr<KeyValueStore> Open(const std::string& path);
    static std::unique_ptr<KeyValueStore> InMemory();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    /// Commits every change since the last flush. False (and one error line) if the disk refused.
    bool Flush();

    const std::string& path() const { return path_; }
    bool persistent() const { return db_ != nullptr; }

    /// The current world's store.
    static KeyValueStore& Current();

private:
    KeyValueStore() = default;
    bool OpenFile(const std::string& path, std::string& problem);
    void Close();
    bool LoadAll(std::string& problem);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    std::map<std::string, int, std::less<>> values_;
    std::map<std::string, std::optional<int>, std::less<>> pending_;  // nullopt: delete
};

}  // namespace eng
