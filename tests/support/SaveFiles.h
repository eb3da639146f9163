#pragma once
// Real files for tests of the save: raw SQL on a store file (to plant wrong values or a trigger
// that refuses writes), a dump of its rows, its bytes, a small tmpfs to fill, and a child
// process that runs as an unprivileged user.
#include <functional>
#include <string>

namespace testing_support {

/// Runs `sql` on the database file at `path`; the error text, or empty on success.
std::string SqlOn(const std::string& path, const std::string& sql);
/// Every row as "key|type|value" lines in key order, read from the file as it is on disk.
std::string DumpRows(const std::string& path);
/// The file's bytes, or "<missing>".
std::string FileBytes(const std::string& path);
/// Makes every write to the store at `path` fail (a trigger), or lets writes through again.
std::string RefuseWrites(const std::string& path);
std::string AllowWrites(const std::string& path);

/// A tmpfs of `kib` KiB mounted on `dir` for the object's life. ok() is false (with the reason)
/// where this process may not mount.
class SmallDisk {
public:
    SmallDisk(const std::string& dir, int kib);
    ~SmallDisk();
    bool ok() const { return ok_; }
    const std::string& reason() const { return reason_; }
    /// Writes a file at `path` until the disk says it is full; false if it never does.
    bool Fill(const std::string& path);
    /// Makes the whole mount read-only (root cannot write it either) or writable again.
    bool SetReadOnly(bool readOnly);

private:
    std::string dir_, reason_;
    bool ok_ = false;
};

/// The user tests drop to for permission checks.
struct Unprivileged {
    unsigned uid = 65534, gid = 65534;
};
/// Runs `body` in a forked child as `who`; returns what it reported (empty: all checks held),
/// or why it could not run. `skip` is set when no unprivileged run is possible here.
std::string RunAs(const Unprivileged& who, const std::function<std::string()>& body, bool* skip);

}  // namespace testing_support
