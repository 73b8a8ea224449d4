/*
 * Writes, renames and removes files under the home path. GamePath works in the active game
 * directory and refuses paks, while HomePath starts at the home path itself and allows them. Both
 * return an empty path for a refused name, and Create, Remove and Move fail on it, so callers can
 * pass it on unchecked. Whole files go through a staged copy; handles write straight into the
 * target.
 */
#include <cstdio>

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/common/files/files.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/files/handles.h"
#include "engine/common/files/paths.h"
#include "engine/common/files/search_path.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"

namespace {

constexpr char kStagedExtension[] = ".tmp";

/// Where a path that may be written lies under a directory. For any other: empty, and a warning.
std::string WritablePath(const std::string& directory, const char* givenPath, bool allowPaks) {
    const std::string path = FS_NormalizePath(B_TextOrEmpty(givenPath));
    // Without these, "x.dll/" and "x.dll/." would slip past the test of the ending.
    const bool namesFile = !path.ends_with('/') && !path.ends_with('.');
    // Names with the ending of a download mark are refused, which leaves the marks to MarkIfPak
    // and FS_SV_HomeRemove.
    if (namesFile && FS_IsSafePath(path) && FS_IsSafeExtension(path.c_str(), allowPaks) &&
        !B_HasSuffix(path, kDownloadMarkExtension)) {
        return FS_JoinExistingPath(directory, path);
    }
    Com_ConsolePrintf("^3WARNING: refusing to write \"%s\"\n", path.c_str());
    return {};
}

std::string GamePath(const char* path) {
    return WritablePath(FS_JoinExistingPath(FS_HomePath(), FS_ActiveGameDir()), path, false);
}

std::string HomePath(const char* path) { return WritablePath(FS_HomePath(), path, true); }

std::FILE* Create(const std::string& systemPath, const char* mode) {
    if (systemPath.empty() || !FS_CreateParentDirectories(systemPath.c_str())) return nullptr;
    return Sys_OpenFileChecked(systemPath.c_str(), mode);
}

bool Remove(const std::string& systemPath) { return !systemPath.empty() && std::remove(systemPath.c_str()) == 0; }

// The read-only flag of the target is cleared only after a first attempt has failed, and then the
// move is tried once more.
bool Move(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty() || !FS_CreateParentDirectories(to.c_str())) return false;
    return Sys_ReplaceFile(from.c_str(), to.c_str()) ||
           (Sys_ClearReadOnly(to.c_str()) && Sys_ReplaceFile(from.c_str(), to.c_str()));
}

/// Every pak that the engine itself puts on disk came from the network.
bool MarkIfPak(const std::string& systemPath) {
    // For anything but a pak there is nothing to do, which counts as success. That includes the
    // empty path, which Create or Move then turns down.
    return !B_HasSuffix(systemPath, kPakExtension) || FS_ReplaceSystemFile(systemPath + kDownloadMarkExtension, {});
}

/// The process number keeps two programs that share a home path out of each other's way.
std::string StagedPath(const std::string& systemPath, int processId) {
    // With process 412, "q.cfg" is staged as "q.cfg.412.tmp", in the same directory as the target.
    return systemPath + '.' + std::to_string(processId) + kStagedExtension;
}

/// What a program that was killed while it wrote left beside the file, and nobody is still writing.
void RemoveAbandonedStagedCopies(const std::string& systemPath) {
    const size_t separator = systemPath.rfind(kSystem.pathSeparator);
    if (separator == std::string::npos) return;
    const std::string directory = systemPath.substr(0, separator);
    const std::string prefix = systemPath.substr(separator + 1) + '.';
    for (const std::string& name : Sys_ListDirectory(directory.c_str(), kStagedExtension, nullptr, 0)) {
        if (!name.starts_with(prefix)) continue;
        // For "q.cfg.412.tmp" the count is 13 - 6 - 4 = 3, which leaves "412". For "q.cfg.tmp" it
        // wraps below zero and substr runs to the end; "tmp" is no number, so that file is left
        // alone.
        const std::string_view number =
            std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - (sizeof(kStagedExtension) - 1));
        const std::optional<uint32_t> writer = B_ParseUnsignedDecimal(number);
        // A leftover with this process's own number needs no removal, since opening the staged
        // copy with "wb" empties it.
        if (!writer || static_cast<int>(*writer) == Sys_ProcessId() || Sys_ProcessIsRunning(static_cast<int>(*writer)))
            continue;
        Remove(directory + kSystem.pathSeparator + name);
    }
}

}  // namespace

// The old file stays as it is until the new contents are completely written and closed; only then
// does Move put them in its place. On failure the staged copy is removed.
bool FS_ReplaceSystemFile(const std::string& systemPath, ByteSpan contents) {
    RemoveAbandonedStagedCopies(systemPath);
    const std::string staged = StagedPath(systemPath, Sys_ProcessId());
    std::FILE* file = Create(staged, "wb");
    if (!file) return false;
    // Empty contents may have no data pointer, so fwrite is not called for them.
    const bool written = contents.empty() || std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts, because buffered bytes may reach the disk only then.
    if (std::fclose(file) == 0 && written && Move(staged, systemPath)) return true;
    Remove(staged);
    return false;
}

bool FS_WriteFile(const char* path, const void* data, int length) {
    const std::string systemPath = GamePath(path);
    // A length of zero or less writes an empty file.
    const ByteSpan contents(static_cast<const uint8_t*>(data), length > 0 ? static_cast<size_t>(length) : 0);
    if (!systemPath.empty() && FS_ReplaceSystemFile(systemPath, contents)) return true;
    Com_ConsolePrintf("Failed to open %s\n", path);
    return false;
}

FileHandle FS_FOpenFileWrite(const char* path) {
    return FS_AdoptOutput(Create(GamePath(path), "wb"), FileOutputKind::kFile, B_TextOrEmpty(path));
}

FileHandle FS_FOpenFileAppend(const char* path) {
    return FS_AdoptOutput(Create(GamePath(path), "ab"), FileOutputKind::kFile, B_TextOrEmpty(path));
}

// The mark is written before the pak is created, so a pak never lies there without one. If the
// mark fails, no file is opened.
FileHandle FS_SV_FOpenFileWrite(const char* path) {
    const std::string systemPath = HomePath(path);
    return MarkIfPak(systemPath) ? FS_AdoptOutput(Create(systemPath, "wb"), FileOutputKind::kFile, path) : kNoFile;
}

FileHandle FS_PipeOpenWrite(std::vector<std::string> arguments, const char* name) {
    const std::string systemPath = GamePath(name);
    // The other program is handed the path as its last argument, so the directory has to exist
    // before it starts.
    if (systemPath.empty() || !FS_CreateParentDirectories(systemPath.c_str())) return kNoFile;
    arguments.push_back(systemPath);
    return FS_AdoptOutput(Sys_OpenPipe(arguments, systemPath + "-log.txt"), FileOutputKind::kPipe, name);
}

// Reading returns what FS_FOpenFileRead does, a length or -1; the other modes return 0 or -1. A
// null handle is accepted only for reading, where it asks for the length.
int FSH_FOpenFile(const char* path, FileHandle* handle, FileMode mode) {
    if (mode == kFileRead) return FS_FOpenFileRead(path, handle);
    if (!handle) return -1;
    switch (mode) {
        case kFileWrite: *handle = FS_FOpenFileWrite(path); break;
        case kFileAppend: *handle = FS_FOpenFileAppend(path); break;
        case kFileAppendSync:
            *handle = FS_AdoptOutput(Create(GamePath(path), "ab"), FileOutputKind::kFlushedFile, B_TextOrEmpty(path));
            break;
        default: *handle = kNoFile;
    }
    return *handle == kNoFile ? -1 : 0;
}

bool FS_Rename(const char* from, const char* to) { return Move(GamePath(from), GamePath(to)); }

bool FS_SV_Rename(const char* from, const char* to) {
    const std::string target = HomePath(to);
    return MarkIfPak(target) && Move(HomePath(from), target);
}

bool FS_HomeRemove(const char* path) { return Remove(GamePath(path)); }

// The file goes before its mark, so a pak that could not be removed keeps the mark. The second
// result is ignored, as ordinary files have none.
bool FS_SV_HomeRemove(const char* path) {
    const std::string systemPath = HomePath(path);
    if (!Remove(systemPath)) return false;
    Remove(systemPath + kDownloadMarkExtension);
    return true;
}
