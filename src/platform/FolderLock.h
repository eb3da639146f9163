#pragma once
// An exclusive advisory lock on a folder, held for as long as the object lives. Two programs
// that save into the same folder would otherwise interleave their writes and lose each other's.
#include <string>

namespace eng {

class FolderLock {
public:
    enum class Result { Held, HeldElsewhere, Unavailable };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    /// Takes the lock on `dir` without waiting. HeldElsewhere: another process holds it (or
    /// another FolderLock of this one). Unavailable: the folder cannot be opened or locked at
    /// all; `problem` says why.
    Result Lock(const std::string& dir, std::string& problem);
    void Unlock();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace eng
