#pragma once

#include <string>
#include <vector>

#include <cstdint>
#include <span>
#include <string_view>

#include "abi/common/files.h"
#include "base/bytes/byte_reader.h"
#include "base/compiler.h"

// Reading and writing files. A path is relative to a game directory, ignores case when read, and can never lead
// out of the game's folders. Reads go through the search path; writes go to the home path.

/// Returns the length, or -1 and kNoFile. Without a place for the handle, only the length is looked up.
int FS_FOpenFileRead(const char* path, FileHandle* handle);
/// The same for a loose file of the home path's game directory.
int FS_Home_FOpenFileRead(const char* path, FileHandle* handle);
/// These create missing directories, and give kNoFile on failure.
FileHandle FS_FOpenFileWrite(const char* path);
FileHandle FS_FOpenFileAppend(const char* path);
/// Starts a program that writes the game file `name`, and gives a handle to its standard input. The file's system
/// path is added as the last argument, and the program's errors go to that path with "-log.txt" added.
FileHandle FS_PipeOpenWrite(std::vector<std::string> arguments, const char* name);
/// Opens in any mode. Returns the length when reading, else 0; -1 and kNoFile on failure.
int FSH_FOpenFile(const char* path, FileHandle* handle, FileMode mode);

/// These return the number of bytes that they moved.
int FS_Read(void* buffer, int length, FileHandle handle);
int FS_Write(const void* data, int length, FileHandle handle);
void FS_Printf(FileHandle handle, const char* format, ...) ZARN_PRINTF(2, 3);
/// 0, or -1 on failure.
int FS_Seek(FileHandle handle, int offset, SeekOrigin origin);
int FS_TellHandle(FileHandle handle);
void FS_Flush(FileHandle handle);
/// False when some of what was written did not reach the file. kNoFile is ignored.
bool FS_CloseHandle(FileHandle handle);

/// Reads a whole file into a block that ends with an extra zero. Returns the length, or -1 and null. Without a
/// place for the block, only the length is looked up. FileContents does this with less care needed.
int FS_ReadFile(const char* path, void** buffer);
void FS_FreeFile(void* buffer);
/// Writes beside the file first and then takes its place, so that a failure, which is reported, keeps the old one.
bool FS_WriteFile(const char* path, const void* data, int length);

bool FS_ExistsInHome(const char* path);
bool FS_Rename(const char* from, const char* to);
bool FS_HomeRemove(const char* path);

// These take a path that begins with its game directory, as in "baseb3/maps.pk3". They alone may write paks.

/// Looks under the home, base and Steam paths.
int FS_SV_FOpenFileRead(const char* path, FileHandle* handle);
FileHandle FS_SV_FOpenFileWrite(const char* path);
bool FS_SV_ExistsOnDisk(const char* path);
bool FS_SV_Rename(const char* from, const char* to);
bool FS_SV_HomeRemove(const char* path);

/// Who opened a file. A module can use only its own handles.
enum FileOwner : int { kOwnerEngine = 0, kOwnerServerGame = 1, kOwnerClientGame = 2, kOwnerUi = 3 };

int FS_OpenForOwner(const char* path, FileHandle* handle, FileMode mode, FileOwner owner);
int FS_ReadForOwner(void* buffer, int length, FileHandle handle, FileOwner owner);
int FS_WriteForOwner(const void* data, int length, FileHandle handle, FileOwner owner);
int FS_SeekForOwner(FileHandle handle, int offset, SeekOrigin origin, FileOwner owner);
void FS_CloseForOwner(FileHandle handle, FileOwner owner);
/// Closes what the owner left open, and reports each.
void FS_CloseOwnerHandles(FileOwner owner);

/// A whole file, for as long as this lives.
class FileContents {
public:
    explicit FileContents(const char* path) : length_(FS_ReadFile(path, &data_)) {}
    FileContents(const FileContents&) = delete;
    FileContents& operator=(const FileContents&) = delete;
    ~FileContents() { FS_FreeFile(data_); }

    /// Whether the file was there.
    explicit operator bool() const { return data_ != nullptr; }
    ByteSpan Bytes() const { return {static_cast<const uint8_t*>(data_), data_ ? static_cast<size_t>(length_) : 0}; }
    /// Terminated; empty when the file was missing.
    const char* Text() const { return data_ ? static_cast<const char*>(data_) : ""; }

private:
    void* data_ = nullptr;
    int length_;
};

/// Closes a handle when the scope ends.
class ScopedFile {
public:
    explicit ScopedFile(FileHandle handle) : handle_(handle) {}
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;
    ~ScopedFile() { FS_CloseHandle(handle_); }

    explicit operator bool() const { return handle_ != kNoFile; }
    FileHandle Handle() const { return handle_; }

private:
    FileHandle handle_;
};
