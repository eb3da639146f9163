#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

FolderLock::~FolderLock() { Unlock(); }

FolderLock::Result FolderLock::Lock(const std::string& dir, std::string& problem) {
    Unlock();
    // The folder itself carries the lock: it works in a read-only folder, where no lock file
    // could be made, and leaves nothing behind.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        problem = std::strerror(errno);
        return Result::Unavailable;
    }
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Result::HeldElsewhere;
        problem = std::strerror(err);
        return Result::Unavailable;
    }
    fd_ = fd;
    return Result::Held;
}

void FolderLock::Unlock() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the last descriptor releases the lock
    fd_ = -1;
}

}  // namespace eng
