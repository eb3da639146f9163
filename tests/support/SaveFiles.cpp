/*
 * Helps tests look into a save database and make writing to it fail: by triggers inside the
 * database, by a small or read-only disk, or by running code as another user. The SQL helpers open
 * their own connection for each call and close it again, so they can work beside a store that has
 * the file open.
 */
#include "support/SaveFiles.h"

#include <fcntl.h>
#include <grp.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace testing_support {

// Returns an empty string on success and the error text otherwise. The file is created if it does
// not exist.
std::string SqlOn(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "cannot open";
    } else {
        // Waits up to two seconds for a lock held by another connection before giving up.
        sqlite3_busy_timeout(db, 2000);
        char* err = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) error = err ? err : "failed";
        // SQLite allocates the message, so it is copied into the result before being freed here;
        // freeing null does nothing.
        sqlite3_free(err);
    }
    sqlite3_close(db);
    return error;
}

std::string DumpRows(const std::string& path) {
    sqlite3* db = nullptr;
    std::ostringstream out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "<cannot open>";
    }
    sqlite3_stmt* q = nullptr;
    // The type and the quoted value keep apart what would print alike: the integer 5 gives
    // integer|5 and the text gives text|'5'. Sorting by key makes two dumps comparable.
    if (sqlite3_prepare_v2(db, "SELECT key, typeof(value), quote(value) FROM kv ORDER BY key;", -1, &q, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(q) == SQLITE_ROW)
            out << sqlite3_column_text(q, 0) << '|' << sqlite3_column_text(q, 1) << '|' << sqlite3_column_text(q, 2) << '\n';
    } else {
        out << "<" << sqlite3_errmsg(db) << ">";
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return out.str();
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The marker tells a missing file from an empty one, which gives an empty string.
    if (!in) return "<missing>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The triggers live in the database file, so they bind every connection to it while reads still
// work. The kv table must exist, and a second call without AllowWrites between them returns an
// error, as the triggers are already there.
std::string RefuseWrites(const std::string& path) {
    return SqlOn(path,
                 "CREATE TRIGGER refuse_insert BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'writes refused'); END;"
                 "CREATE TRIGGER refuse_update BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'writes refused'); END;"
                 "CREATE TRIGGER refuse_delete BEFORE DELETE ON kv BEGIN SELECT RAISE(ABORT, 'writes refused'); END;");
}

std::string AllowWrites(const std::string& path) {
    return SqlOn(path,
                 "DROP TRIGGER IF EXISTS refuse_insert; DROP TRIGGER IF EXISTS refuse_update;"
                 "DROP TRIGGER IF EXISTS refuse_delete;");
}

SmallDisk::SmallDisk(const std::string& dir, int kib) : dir_(dir) {
    std::string opts = "size=" + std::to_string(kib) + "k,mode=0755";
    // Mounting needs privileges. On failure ok_ is not set, so the destructor leaves the folder
    // alone.
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, opts.c_str()) != 0) {
        reason_ = std::string("cannot mount a small tmpfs here (") + std::strerror(errno) + ")";
        return;
    }
    ok_ = true;
}

SmallDisk::~SmallDisk() {
    // A detached unmount succeeds even while files on the disk are still open.
    if (ok_) ::umount2(dir_.c_str(), MNT_DETACH);
}

bool SmallDisk::Fill(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // A disk too full to create the file already counts as filled.
    if (fd < 0) return errno == ENOSPC;
    std::vector<char> block(4096, 'x');
    bool full = false;
    // Stops after 4 GiB (1 << 20 blocks of 4096 bytes), so a larger disk is not reported as full.
    for (int i = 0; i < 1 << 20 && !full; ++i)
        if (::write(fd, block.data(), block.size()) < 0) full = errno == ENOSPC;
    // Single bytes into whatever a partial block left.
    while (full && ::write(fd, "x", 1) == 1) {
    }
    ::close(fd);
    return full;
}

bool SmallDisk::SetReadOnly(bool readOnly) {
    // A remount changes the flags of the mount in place, so its files stay. Turning it read-only
    // fails while a file on it is open for writing.
    unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", dir_.c_str(), "tmpfs", flags, nullptr) == 0;
}

// Runs the body in a forked child, because giving up root cannot be undone in the test's own
// process. Only the returned text and changes outside memory reach the parent; variables set by
// the body are lost.
std::string RunAs(const Unprivileged& who, const std::function<std::string()>& body, bool* skip) {
    *skip = false;
    if (::geteuid() != 0 && ::geteuid() != who.uid) {
        *skip = true;
        return "not running as root, so the test cannot switch to an unprivileged user";
    }
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    pid_t pid = ::fork();
    if (pid < 0) return "cannot fork";
    if (pid == 0) {
        ::close(fds[0]);
        std::string report;
        // The groups go first, since after setuid the process no longer has the right to change
        // them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(who.gid) != 0 || ::setuid(who.uid) != 0) {
            report = "!cannot switch user: " + std::string(std::strerror(errno));
        } else if (::geteuid() == 0) {
            report = "!still root";
        } else {
            report = body();
        }
        // A pipe may take only part of a long report, so the rest is written in further turns.
        size_t off = 0;
        while (off < report.size()) {
            ssize_t n = ::write(fds[1], report.data() + off, report.size() - off);
            if (n <= 0) break;
            off += size_t(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // Reading ends when the child exits and its write end closes. It comes before waitpid because
    // a report larger than the pipe's buffer would leave the child blocked in write and the parent
    // waiting for it.
    std::string report;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) report.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return "the child did not finish: status " + std::to_string(status);
    // A leading exclamation mark means skip: "!still root" comes back as "still root" with skip
    // set. A report from the body must therefore not begin with one.
    if (report.rfind("!", 0) == 0) {
        *skip = true;
        return report.substr(1);
    }
    return report;
}

}  // namespace testing_support
