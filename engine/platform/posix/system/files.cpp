/*
 * Puts the system's file calls behind the engine's functions: opening, listing, sizes and times,
 * and changes to names, directories and permissions. The functions share no state and print
 * nothing; a failure shows only in what they return.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "engine/platform/system.h"
#include "engine/platform/system/directory.h"
#include "engine/platform/system/native.h"

namespace {

constexpr mode_t kDirectoryPermissions = 0777;

bool IsDirectory(DIR* directory, const dirent& entry) {
    // The type that comes with the entry spares a query per file. Links and unreported types need
    // one; it follows links, so a link to a directory counts as a directory and a broken link does
    // not.
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
    struct stat status;
    return fstatat(dirfd(directory), entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::FILE* Native_OpenFile(const char* path, const char* mode) {
    std::FILE* file = std::fopen(path, mode);
    if (!file) return nullptr;
    // Keeps programs started later from inheriting the file.
    fcntl(fileno(file), F_SETFD, FD_CLOEXEC);
    struct stat status;
    // fopen can open a directory for reading, so directories are turned away here.
    if (fstat(fileno(file), &status) == 0 && !S_ISDIR(status.st_mode)) return file;
    std::fclose(file);
    return nullptr;
}

std::string Native_ExecutablePath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
    // readlink adds no terminator and returns -1 on failure, which becomes an empty string.
    return std::string(path, static_cast<size_t>(std::max<ssize_t>(length, 0)));
}

std::string Native_WorkingDirectory() {
    char path[PATH_MAX];
    return getcwd(path, sizeof(path)) ? path : ".";
}

// Entries come in the system's order, with "." and ".." among them. An unreadable directory looks
// like an empty one.
std::vector<DirectoryEntry> Sys_ReadDirectory(const char* path) {
    std::vector<DirectoryEntry> entries;
    DIR* directory = opendir(path);
    if (!directory) return entries;
    while (const dirent* entry = readdir(directory)) entries.push_back({entry->d_name, IsDirectory(directory, *entry)});
    closedir(directory);
    return entries;
}

int64_t Sys_OpenFileSize(std::FILE* file) {
    struct stat status;
    return fstat(fileno(file), &status) == 0 ? status.st_size : -1;
}

bool Sys_FileSizeAndTimes(const char* path, uint32_t* size, int64_t* modified, int64_t* created) {
    // Zeroed, so that size and times come out as 0 when the path is not found.
    struct stat status {};
    const bool found = stat(path, &status) == 0;
    *size = static_cast<uint32_t>(status.st_size);
    *modified = status.st_mtime;
    *created = status.st_ctime;
    return found;
}

bool Sys_MakeDirectory(const char* path) { return mkdir(path, kDirectoryPermissions) == 0 || errno == EEXIST; }

bool Sys_RemoveDirectory(const char* path) { return rmdir(path) == 0; }

bool Sys_ReplaceFile(const char* from, const char* to) { return std::rename(from, to) == 0; }

bool Sys_ClearReadOnly(const char* path) {
    struct stat status;
    // True only if the permission was changed: 0444 becomes 0644, while a file its owner can
    // already write gives false.
    return stat(path, &status) == 0 && !(status.st_mode & S_IWUSR) && chmod(path, status.st_mode | S_IWUSR) == 0;
}
