#pragma once

#include <cstdint>
#include <filesystem>

// A lock that processes of one machine take on a file. The system lets it go when its holder ends, however it ends,
// so no process has to guess that another is gone.

namespace standin {

/// Holds an exclusive advisory lock on a file for as long as it lives; every other holder of the same file, in this
/// process or another, waits until it is let go. The file is made when missing and never removed, because a waiter
/// may already have it open.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    /// False when the file could not be opened or locked: nothing is held then.
    bool Held() const { return handle_ != kNoHandle; }

private:
    /// A file descriptor or a Windows handle; both systems use -1 for none.
    static constexpr intptr_t kNoHandle = -1;
    intptr_t handle_ = kNoHandle;
};

}  // namespace standin
