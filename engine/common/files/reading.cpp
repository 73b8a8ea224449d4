/*
 * Opens and measures files for reading, by two routes. FS_FOpenFileRead and FS_ReadFile go through
 * FS_Locate, so they see paks and loose files in search order, and opening may mark the pak as
 * used. The Home and SV functions look only at files on disk under fixed directories and leave the
 * marks alone.
 */
#include "base/text/text.h"
#include "engine/common/files/files.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/files/handles.h"
#include "engine/common/files/paths.h"
#include "engine/common/files/pure.h"
#include "engine/common/files/search_path.h"
#include "engine/common/memory/hunk.h"

namespace {

/// A server reads these from every pak that has one; that must not make its clients download them all.
constexpr std::string_view kIncidentalEndings[] = {".cfg", ".txt",       ".shader", ".arena",
                                                   ".bot", ".factories", ".factory"};

bool MakesPakNeeded(std::string_view path) {
    for (const std::string_view ending : kIncidentalEndings) {
        if (B_HasSuffix(path, ending)) return false;
    }
    return !B_HasPrefix(path, "levelshots/");
}

// Marking happens here and not in LengthOf, so asking for a length does not make a pak needed.
std::unique_ptr<ByteSource> OpenFromSearchPath(std::string_view path) {
    const std::optional<FileLocation> location = FS_Locate(path);
    if (!location) return nullptr;
    if (MakesPakNeeded(path)) location->node->usedBy |= kPakUsedByData;
    return location->Open();
}

std::unique_ptr<ByteSource> OpenUnder(const std::string& directory, std::string_view path) {
    return FS_IsSafePath(path) ? FS_OpenDiskFile(FS_JoinExistingPath(directory, path).c_str()) : nullptr;
}

int LengthOf(const char* path) {
    const std::optional<FileLocation> location = FS_Locate(B_TextOrEmpty(path));
    return location ? static_cast<int>(location->size) : -1;
}

}  // namespace

int FS_FOpenFileRead(const char* path, FileHandle* handle) {
    if (!handle) return LengthOf(path);
    return FS_AdoptSource(OpenFromSearchPath(B_TextOrEmpty(path)), B_TextOrEmpty(path), handle);
}

int FS_Home_FOpenFileRead(const char* path, FileHandle* handle) {
    return FS_AdoptSource(OpenUnder(FS_JoinExistingPath(FS_HomePath(), FS_ActiveGameDir()), path), path, handle);
}

// The roots are tried in the order of FS_Roots, and the first file that opens wins: once `source`
// is set, later roots are not touched.
int FS_SV_FOpenFileRead(const char* path, FileHandle* handle) {
    std::unique_ptr<ByteSource> source;
    for (const std::string& root : FS_Roots()) {
        if (!source) source = OpenUnder(root, path);
    }
    return FS_AdoptSource(std::move(source), path, handle);
}

// The test is for 0 or more, so a result of 0 counts as existing.
bool FS_ExistsInHome(const char* path) { return FS_Home_FOpenFileRead(path, nullptr) >= 0; }

bool FS_SV_ExistsOnDisk(const char* path) { return FS_SV_FOpenFileRead(path, nullptr) >= 0; }

int FS_ReadFile(const char* path, void** buffer) {
    // Without a buffer only the length is wanted, and nothing is allocated.
    if (!buffer) return LengthOf(path);
    *buffer = nullptr;
    const std::unique_ptr<ByteSource> source = OpenFromSearchPath(B_TextOrEmpty(path));
    if (!source) return -1;

    const size_t size = source->Size();
    // One byte more than the file holds, for the zero that lets callers read it as text. The
    // returned length leaves it out: a file of 10 bytes takes 11 and returns 10.
    auto* bytes = static_cast<uint8_t*>(Hunk_AllocateTempMemory(size + 1));
    if (source->Read({bytes, size}) != size) {
        Hunk_FreeTempMemory(bytes);
        return -1;
    }
    bytes[size] = 0;
    *buffer = bytes;
    return static_cast<int>(size);
}

void FS_FreeFile(void* buffer) { Hunk_FreeTempMemory(buffer); }
