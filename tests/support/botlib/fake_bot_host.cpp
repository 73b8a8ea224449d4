/*
 * Serves the bot library's calls to its host from memory. The constructor points this file's
 * globals at the new object and then installs the import table, whose functions reach the object
 * through those globals, so the latest host built is the one that answers. A file is a string in a
 * map, and an open handle pairs that string with a position, so writes show in the map at once.
 * Zone blocks are only counted, while hunk blocks are kept and freed with the host.
 */
#include "tests/support/botlib/fake_bot_host.h"

#include <cstdlib>
#include <utility>

#include "abi/common/files.h"
#include "abi/game/limits.h"
#include "base/text/format.h"
#include "engine/botlib/support/host.h"

namespace {

// The table holds plain function pointers, which cannot capture an object, so they find it here.
FakeBotHost* host;
// Print is not a member and cannot reach the private printed_, so it gets its own pointer.
std::string* printed;

ZARN_PRINTF(2, 3) void Print(int type, const char* format, ...) {
    // Indexed by the print type, which must be 0 to 5. Type 3 gives "error: ", and types 0 and 1
    // add nothing.
    constexpr const char* kPrefixes[] = {"", "", "warning: ", "error: ", "fatal: ", "exit: "};
    char text[2048];
    ZARN_FORMAT_INTO(text, format);
    *printed += kPrefixes[type];
    *printed += text;
}

void Trace(BotLibTrace& trace, const Vec3& start, const Vec3&, const Vec3&, const Vec3& end, int, int) {
    trace = {.fraction = 1, .endPosition = end, .entity = kEntityNone};
    if (host->obstruct) host->obstruct(trace, start, end);
}

}  // namespace

BotLibImportTable FakeBotHost::Imports() {
    BotLibImportTable imports = {.Print = Print, .Trace = Trace, .EntityTrace = Trace};
    imports.PointContents = [](const Vec3&) { return 0; };
    imports.InPvs = [](const Vec3&, const Vec3&) { return 1; };
    imports.MapEntityText = [] { return host->entityText.c_str(); };
    imports.InlineModelBox = [](int, const Vec3&, Vec3& mins, Vec3& maxs, Vec3*) {
        mins = Splat(-32);
        maxs = Splat(32);
    };
    imports.ClientCommand = [](int client, const char* text) {
        host->commands.push_back(std::to_string(client) + ": " + text);
    };
    imports.Milliseconds = [] { return host->milliseconds; };

    imports.ZoneAlloc = [](int size) {
        ++host->zoneBlocksInUse;
        return std::malloc(static_cast<size_t>(size));
    };
    imports.ZoneFree = [](void* block) {
        --host->zoneBlocksInUse;
        std::free(block);
    };
    // There is no call to free hunk memory, so the block is recorded as it is returned.
    imports.HunkAlloc = [](int size) { return host->hunk_.emplace_back(std::malloc(static_cast<size_t>(size))); };

    imports.FileOpen = [](const char* path, int* handle, int mode) {
        *handle = kNoFile;
        // Writing creates the file or empties it. In other modes a missing file fails with -1 and
        // leaves kNoFile in the handle.
        if (mode == kFileWrite) host->files[path].clear();
        const auto found = host->files.find(path);
        if (found == host->files.end()) return -1;
        // The pointer stays good while other files are added, because a std::map does not move its
        // elements. Erasing an open file would break it.
        host->openFiles_.push_back({&found->second, 0});
        *handle = static_cast<int>(host->openFiles_.size());
        return static_cast<int>(found->second.size());
    };
    imports.FileRead = [](void* buffer, int length, int handle) {
        // Handles count from 1, so handle 1 is the first entry. The at() throws for a handle that
        // was never given out.
        OpenFile& file = host->openFiles_.at(handle - 1);
        // Stops at the end of the file: reading 4 bytes at position 8 of 10 returns 2.
        const size_t count = file.contents->copy(static_cast<char*>(buffer), length, file.position);
        file.position += count;
        return static_cast<int>(count);
    };
    imports.FileWrite = [](const void* buffer, int length, int handle) {
        if (host->diskIsFull) return 0;
        OpenFile& file = host->openFiles_.at(handle - 1);
        // Overwrites what is there and extends the file past its end: 4 bytes at position 8 of 10
        // leave a length of 12.
        file.contents->replace(file.position, length, static_cast<const char*>(buffer), length);
        file.position += length;
        return length;
    };
    imports.FileSeek = [](int handle, int offset, int) {
        OpenFile& file = host->openFiles_.at(handle - 1);
        // The end itself is a valid position, hence the + 1. Offsets count from the start,
        // whatever origin the caller passes.
        if (!B_InRange(offset, std::ssize(*file.contents) + 1)) return -1;
        file.position = offset;
        return 0;
    };
    // Entries stay after closing, so no handle is used twice.
    imports.FileClose = [](int) {};

    imports.DebugLineCreate = [] { return 0; };
    imports.DebugLineShow = [](int, const Vec3&, const Vec3&, int) {};
    imports.DebugPolygonCreate = [](int, int, const Vec3*) { return 0; };
    imports.DebugLineDelete = imports.DebugPolygonDelete = [](int) {};
    return imports;
}

FakeBotHost::FakeBotHost() {
    host = this;
    printed = &printed_;
    BotLib_SetHost(Imports());
}

FakeBotHost::~FakeBotHost() {
    for (void* const block : hunk_) std::free(block);
}

std::string FakeBotHost::TakePrinted() { return std::exchange(printed_, {}); }
