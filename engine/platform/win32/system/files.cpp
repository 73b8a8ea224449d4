#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "engine/platform/system.h"
#include "engine/platform/system/directory.h"
#include "engine/platform/system/native.h"

std::FILE* Native_OpenFile(const char* path, const char* mode) { return std::fopen(path, mode); }

std::string Native_ExecutablePath() {
    char path[MAX_PATH];
    return std::string(path, GetModuleFileNameA(nullptr, path, sizeof(path) - 1));
}

std::string Native_WorkingDirectory() {
    char path[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(sizeof(path), path);
    return length > 0 && length < sizeof(path) ? path : ".";
}

std::vector<DirectoryEntry> Sys_ReadDirectory(const char* path) {
    std::vector<DirectoryEntry> entries;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((std::string(path) + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        entries.push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return entries;
}

int64_t Sys_OpenFileSize(std::FILE* file) { return _filelengthi64(_fileno(file)); }

bool Sys_FileSizeAndTimes(const char* path, uint32_t* size, int64_t* modified, int64_t* created) {
    struct _stat64 status;
    const bool found = _stat64(path, &status) == 0;
    *size = found ? static_cast<uint32_t>(status.st_size) : 0;
    *modified = found ? status.st_mtime : 0;
    *created = found ? status.st_ctime : 0;
    return found;
}

bool Sys_MakeDirectory(const char* path) {
    return CreateDirectoryA(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool Sys_RemoveDirectory(const char* path) { return RemoveDirectoryA(path); }

bool Sys_ReplaceFile(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool Sys_ClearReadOnly(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
           SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
}
