/*
 * Keeps the engine's open files in one fixed table and gives out indices into it as handles. An
 * opened source or stream is adopted into the first free slot, is reached through Lookup by each
 * operation, and leaves the slot again in FS_CloseHandle. Lookup turns a bad or closed handle into
 * null, so that the operations fail softly. The functions for owners pass the handle through Owned
 * first, which replaces a handle of somebody else by kNoFile and leaves the rest to the plain
 * functions.
 */
#include "engine/common/files/handles.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "abi/common/limits.h"
#include "base/text/format.h"
#include "engine/common/error.h"
#include "engine/common/files/search_path.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"

namespace {

// Slots are given out from 1 on, so 63 files can be open at once.
constexpr int kHandleCount = 64;

/// An open file is either read or written.
struct FileHandleRecord {
    // Of `source` and `output` just one is set while the file is open, and both are null in a free
    // slot.
    std::unique_ptr<ByteSource> source;
    std::FILE* output;
    FileOutputKind outputKind;
    // Zero, the engine, unless FS_OpenForOwner sets another owner after opening.
    FileOwner owner;
    std::string name;

    bool IsOpen() const { return source || output; }
};

std::array<FileHandleRecord, kHandleCount> files;

FileHandleRecord* Lookup(FileHandle handle) {
    return handle > kNoFile && handle < kHandleCount && files[handle].IsOpen() ? &files[handle] : nullptr;
}

// Takes the record by value, so a source is closed when the parameter goes away. True only if an
// output had no error earlier and also closed well.
bool Close(FileHandleRecord file) {
    if (!file.output) return true;
    // Read before closing, because the stream cannot be asked afterwards.
    const bool intact = !std::ferror(file.output);
    return (file.outputKind == FileOutputKind::kPipe ? Sys_ClosePipe(file.output) : std::fclose(file.output) == 0) &&
           intact;
}

FileHandle Adopt(FileHandleRecord file) {
    for (FileHandle handle = 1; handle < kHandleCount; ++handle) {
        if (files[handle].IsOpen()) continue;
        files[handle] = std::move(file);
        return handle;
    }
    // The record is moved from only when a slot is found, so its name and stream are still there
    // to report and close.
    Com_ConsolePrintf("^1ERROR: too many open files to open %s\n", file.name.c_str());
    Close(std::move(file));
    return kNoFile;
}

/// The handle if it is that owner's, else kNoFile.
FileHandle Owned(FileHandle handle, FileOwner owner) {
    const FileHandleRecord* file = Lookup(handle);
    return file && file->owner == owner ? handle : kNoFile;
}

// The sum is made in 64 bits so that it cannot wrap. In a source of 100 bytes, -10 from the end
// gives 90, and 100 itself is a valid place; 101 or -1 is refused and the position stays.
int SeekSource(ByteSource& source, int offset, SeekOrigin origin) {
    const int64_t base = origin == kSeekCurrent ? source.Position() : origin == kSeekEnd ? source.Size() : 0;
    const int64_t target = base + offset;
    return target >= 0 && target <= source.Size() && source.Seek(static_cast<uint32_t>(target)) ? 0 : -1;
}

}  // namespace

int FS_AdoptSource(std::unique_ptr<ByteSource> source, std::string_view name, FileHandle* handle) {
    if (handle) *handle = kNoFile;
    if (!source) return -1;
    // Taken before the source is moved into the table.
    const int length = static_cast<int>(source->Size());
    if (!handle) return length;
    *handle = Adopt({.source = std::move(source), .name = std::string(name)});
    return *handle == kNoFile ? -1 : length;
}

FileHandle FS_AdoptOutput(std::FILE* stream, FileOutputKind kind, std::string_view name) {
    return stream ? Adopt({.output = stream, .outputKind = kind, .name = std::string(name)}) : kNoFile;
}

int FS_Read(void* buffer, int length, FileHandle handle) {
    const FileHandleRecord* file = Lookup(handle);
    if (!file || !file->source || length <= 0) return 0;
    return static_cast<int>(file->source->Read({static_cast<uint8_t*>(buffer), static_cast<size_t>(length)}));
}

// All or nothing for the caller: a short write or a failed flush gives 0, even if some bytes went
// out.
int FS_Write(const void* data, int length, FileHandle handle) {
    const FileHandleRecord* file = Lookup(handle);
    if (!file || !file->output || length <= 0) return 0;
    const bool whole = std::fwrite(data, 1, static_cast<size_t>(length), file->output) == static_cast<size_t>(length);
    // A flushed file is flushed after each write, so that a failure shows up in this call and not
    // at closing.
    if (whole && (file->outputKind != FileOutputKind::kFlushedFile || std::fflush(file->output) == 0)) return length;
    Com_ConsolePrintf("FS_Write: 0 bytes written\n");
    return 0;
}

void FS_Printf(FileHandle handle, const char* format, ...) {
    char text[kMaxPrintChars];
    ZARN_FORMAT_INTO(text, format);
    FS_Write(text, static_cast<int>(std::strlen(text)), handle);
}

int FS_Seek(FileHandle handle, int offset, SeekOrigin origin) {
    // Indexed by the origin, so the order has to match that of SeekOrigin, and the range check has
    // to come before the use.
    constexpr int kStreamOrigins[] = {SEEK_CUR, SEEK_END, SEEK_SET};
    if (origin < kSeekCurrent || origin > kSeekStart) Com_RaiseError(kErrorFatal, "Bad origin in FS_Seek");
    const FileHandleRecord* file = Lookup(handle);
    if (!file) return -1;
    if (file->source) return SeekSource(*file->source, offset, origin);
    return std::fseek(file->output, offset, kStreamOrigins[origin]) == 0 ? 0 : -1;
}

int FS_TellHandle(FileHandle handle) {
    const FileHandleRecord* file = Lookup(handle);
    if (!file) return -1;
    return file->source ? static_cast<int>(file->source->Position()) : static_cast<int>(std::ftell(file->output));
}

void FS_Flush(FileHandle handle) {
    if (const FileHandleRecord* file = Lookup(handle); file && file->output) std::fflush(file->output);
}

bool FS_CloseHandle(FileHandle handle) {
    FileHandleRecord* file = Lookup(handle);
    if (!file) return true;
    // Copied because the exchange below empties the record.
    const std::string name = file->name;
    // The slot is freed before the stream is closed, so it can be used again even when closing
    // fails.
    if (Close(std::exchange(*file, {}))) return true;
    Com_ConsolePrintf("^3WARNING: %s was not written completely\n", name.c_str());
    return false;
}

void FS_CloseAllHandles() {
    for (FileHandle handle = 1; handle < kHandleCount; ++handle) FS_CloseHandle(handle);
}

int FS_OpenForOwner(const char* path, FileHandle* handle, FileMode mode, FileOwner owner) {
    const int result = FSH_FOpenFile(path, handle, mode);
    // Opening leaves the file with the engine as its owner, so the real one is put in afterwards.
    // After a failure, or without a place for the handle, there is nothing to mark.
    if (FileHandleRecord* file = handle ? Lookup(*handle) : nullptr) file->owner = owner;
    return result;
}

// With a handle of another owner this reads nothing and returns 0, just as for a closed one.
int FS_ReadForOwner(void* buffer, int length, FileHandle handle, FileOwner owner) {
    return FS_Read(buffer, length, Owned(handle, owner));
}

int FS_WriteForOwner(const void* data, int length, FileHandle handle, FileOwner owner) {
    return FS_Write(data, length, Owned(handle, owner));
}

int FS_SeekForOwner(FileHandle handle, int offset, SeekOrigin origin, FileOwner owner) {
    return FS_Seek(Owned(handle, owner), offset, origin);
}

void FS_CloseForOwner(FileHandle handle, FileOwner owner) { FS_CloseHandle(Owned(handle, owner)); }

void FS_CloseOwnerHandles(FileOwner owner) {
    for (FileHandle handle = 1; handle < kHandleCount; ++handle) {
        if (Owned(handle, owner) == kNoFile) continue;
        // Reported before closing, which clears the name.
        Com_ConsolePrintf("^3WARNING: a module leaked the file %s\n", files[handle].name.c_str());
        FS_CloseHandle(handle);
    }
}
