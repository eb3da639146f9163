#pragma once
// A read-only REST client of a realtime database: `<address>/<key>.json` over https, http or
// from a local folder (file://). Reads run on a worker thread and their results are handed to
// the main thread at the start of a later frame, so no frame ever waits on the network.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/World.h"

namespace eng {

/// What the dependency check of the cloud service found.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* ToString(DependencyStatus status);

/// The value read at one key, as the raw JSON text the database sent.
class DataSnapshot {
public:
    DataSnapshot() = default;
    DataSnapshot(std::string key, std::string rawJson, std::string source)
        : key_(std::move(key)), raw_(std::move(rawJson)), source_(std::move(source)) {}
    const std::string& Key() const { return key_; }
    const std::string& GetRawJsonValue() const { return raw_; }
    /// Where the value came from (the address read), for messages.
    const std::string& source() const { return source_; }

private:
    std::string key_, raw_, source_;
};

struct DatabaseReadResult {
    bool faulted = false;
    /// Why the read faulted, naming the address (empty when it did not).
    std::string cause;
    /// The answer; meaningful only when not faulted.
    DataSnapshot snapshot;
};

namespace detail {
struct DatabaseRequest;
}

/// A read in flight. Dropping or resetting it cancels the read: its completion is never
/// called, and the transfer stops within a few milliseconds.
class DatabaseRead {
public:
    DatabaseRead() = default;
    explicit DatabaseRead(std::shared_ptr<detail::DatabaseRequest> r) : request_(std::move(r)) {}
    DatabaseRead(DatabaseRead&&) noexcept = default;
    DatabaseRead& operator=(DatabaseRead&& o) noexcept;
    DatabaseRead(const DatabaseRead&) = delete;
    DatabaseRead& operator=(const DatabaseRead&) = delete;
    ~DatabaseRead() { Cancel(); }

    void Cancel();
    /// True until the completion has run or the read was cancelled.
    bool pending() const;

private:
    std::shared_ptr<detail::DatabaseRequest> request_;
};

class RealtimeDatabase : public WorldService {
public:
    /// Longest wait for the connection, and for the whole read (connection included).
    static constexpr long kConnectTimeoutMs = 2000;
    static constexpr long kTotalTimeoutMs = 3000;
    /// Answers past this size are cut off and count as a fault.
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;
    static constexpr int kMaxRedirects = 3;

    explicit RealtimeDatabase(World& world);
    /// Cancels every read in flight and waits for its worker, which stops at once.
    ~RealtimeDatabase() override;

    /// The current world's database.
    static RealtimeDatabase& DefaultInstance();

    /// True for an address this client can read: file://, http:// or https:// followed by
    /// something. Otherwise `why` says what is wrong.
    static bool IsSupportedAddress(const std::string& address, std::string* why = nullptr);

    /// The database address. Empty (the default) reads the `remote` folder of the content as
    /// a file:// address, so a fresh install works offline.
    void SetAddress(std::string address);
    std::string address() const;
    /// The full address a key is read from.
    std::string UrlFor(const std::string& key) const;

    /// The dependency check: completes on the main thread at the start of the next frame.
    /// The desktop client needs nothing installed, so it reports `Available` unless the
    /// address cannot be read at all (`UnavailableInvalid`).
    void CheckDependencies(std::function<void(DependencyStatus)> done);

    /// Reads the value under `key`; `done` runs on the main thread at the start of a frame
    /// after the read ended (never inside this call). Keep the handle for as long as the
    /// completion may run: its state must outlive it.
    [[nodiscard]] DatabaseRead GetValueAsync(const std::string& key,
                                             std::function<void(const DatabaseReadResult&)> done);

    /// Reads whose worker has not yet been joined (finished ones are joined on the main thread).
    size_t readsInFlight() const { return requests_.size(); }

private:
    void Finish(detail::DatabaseRequest* r);

    World& world_;
    std::string address_;
    std::vector<std::shared_ptr<detail::DatabaseRequest>> requests_;
};

}  // namespace eng
