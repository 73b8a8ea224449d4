#include "tests/support/steam_standin/file_lock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace standin {

#ifdef _WIN32

namespace {
/// The range locked: the whole file, whatever its length.
constexpr DWORD kWholeFileLow = MAXDWORD;
constexpr DWORD kWholeFileHigh = MAXDWORD;
}  // namespace

FileLock::FileLock(const std::filesystem::path& path) {
    // Not inherited by programs that the holder starts, so they cannot keep the lock.
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    OVERLAPPED start{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, kWholeFileLow, kWholeFileHigh, &start)) {
        CloseHandle(file);
        return;
    }
    handle_ = reinterpret_cast<intptr_t>(file);
}

FileLock::~FileLock() {
    if (!Held()) return;
    const auto file = reinterpret_cast<HANDLE>(handle_);
    OVERLAPPED start{};
    UnlockFileEx(file, 0, kWholeFileLow, kWholeFileHigh, &start);
    CloseHandle(file);
}

#else

namespace {
constexpr mode_t kLockFileMode = 0644;
}  // namespace

FileLock::FileLock(const std::filesystem::path& path) {
    // Each lock opens the file anew: a lock belongs to one open file, so two threads of a process exclude each other
    // too. Not inherited by programs that the holder starts, so they cannot keep the lock.
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kLockFileMode);
    if (file < 0) return;
    while (flock(file, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        close(file);
        return;
    }
    handle_ = file;
}

FileLock::~FileLock() {
    // Closing the only descriptor of the open file lets the lock go.
    if (Held()) close(static_cast<int>(handle_));
}

#endif

}  // namespace standin
