/*
 * Runs the bot library inside the tool, with memory in place of files. CompleteAreaFile fills the
 * global `host`, hands the library a table of callbacks that work on it, and drives the library
 * from loading to writing. Reads take from `host.input` and writes append to `host.output`. As
 * `host` and the loaded map are global, two runs can't overlap.
 */
#include "tools/datagen/navigation/library_run.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "abi/game/limits.h"
#include "base/scope_exit.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/botlib/reach/clusters.h"
#include "engine/botlib/reach/reachability.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/support/variables.h"
#include "engine/botlib/world/world.h"
#include "engine/botlib/world/world_file.h"
#include "engine/common/collision/collision.h"

namespace datagen {
namespace {

/// All that the library's host keeps: there is one file to read from start to end, and one to write.
struct HostState {
    ByteReader input;
    std::vector<uint8_t> output;
    std::string firstError;
    // No callback frees a hunk block, so they all live until `host` is reset. When the vector
    // grows it moves the owners, not the blocks, and the library's pointers hold.
    std::vector<std::unique_ptr<uint8_t[]>> hunk;
} host;

ZARN_PRINTF(2, 3) void Print(int type, const char* format, ...) {
    // Once an error is kept, later ones are dropped, as they may just follow from it.
    if (type < kBotPrintError || !host.firstError.empty()) return;
    char text[1024];
    ZARN_FORMAT_INTO(text, format);
    host.firstError = B_Trim(text);
}

BotLibImportTable Imports() {
    BotLibImportTable imports = {.Print = Print};
    UseCollisionModel(imports);
    imports.ZoneAlloc = [](int size) { return std::malloc(static_cast<size_t>(size)); };
    imports.ZoneFree = [](void* block) { std::free(block); };
    imports.HunkAlloc = [](int size) -> void* {
        // make_unique zeroes the block, which malloc in ZoneAlloc doesn't do.
        return host.hunk.emplace_back(std::make_unique<uint8_t[]>(static_cast<size_t>(size))).get();
    };
    // Path and mode are ignored: whatever the library asks for, it is told the size of the one
    // input.
    imports.FileOpen = [](const char*, int* handle, int) {
        *handle = 1;
        return static_cast<int>(host.input.Size());
    };
    imports.FileRead = [](void* buffer, int length, int) {
        const ByteSpan bytes = host.input.Bytes(length);
        std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(buffer));
        return static_cast<int>(bytes.size());
    };
    imports.FileWrite = [](const void* buffer, int length, int) {
        std::copy_n(static_cast<const uint8_t*>(buffer), length, std::back_inserter(host.output));
        return length;
    };
    imports.FileSeek = [](int, int, int) { return -1; };
    imports.FileClose = [](int) {};
    imports.DebugLineCreate = [] { return 0; };
    return imports;
}

}  // namespace

void UseCollisionModel(BotLibImportTable& imports) {
    imports.Trace = [](BotLibTrace& trace, const Vec3& start, const Vec3& mins, const Vec3& maxs, const Vec3& end, int,
                       int mask) {
        TraceResult sweep;
        CM_SweepBox(sweep, start, end, mins, maxs, kClipWorld, mask, false);
        // A sweep that gets all the way has a fraction of 1 and reports no entity; one that is
        // stopped reports the world.
        trace = {.allSolid = sweep.allSolid,
                 .startSolid = sweep.startSolid,
                 .fraction = sweep.fraction,
                 .endPosition = sweep.endPos,
                 .plane = sweep.plane,
                 .surfaceFlags = sweep.surfaceFlags,
                 .entity = sweep.fraction < 1 ? kEntityWorld : kEntityNone};
    };
    imports.PointContents = [](const Vec3& point) { return CM_ContentsAtPoint(point, kClipWorld); };
    imports.MapEntityText = CM_EntityText;
    imports.InlineModelBox = [](int model, const Vec3&, Vec3& mins, Vec3& maxs, Vec3* origin) {
        const Bounds box = CM_ModelBounds(CM_InlineModel(model));
        mins = box.mins;
        maxs = box.maxs;
        if (origin) *origin = kVecZero;
    };
}

std::vector<uint8_t> CompleteAreaFile(ByteSpan mapFile, ByteSpan bareFile, const SourceLocation& where,
                                      bool grappleLinks) {
    host = {ByteReader(bareFile)};
    BotLib_SetHost(Imports());
    // This also runs when an exception leaves the function, so the next map doesn't meet the
    // world, variables or host of this one.
    const ScopeExit release([] {
        AAS_ReleaseWorld();
        BotLib_VarFreeAll();
        CM_ResetMapState();
        host = {};
    });

    // Loading the map fills the collision model that the callbacks query, so it comes before the
    // steps that may trace.
    BotLib_VarSet("sv_mapChecksum", std::to_string(CM_LoadMapFromMemory(where.file.c_str(), mapFile)));
    BotLib_VarSet("grapplereach", grappleLinks ? "1" : "0");
    AAS_PrepareWorld();
    // The name doesn't select a file, because FileOpen disregards it.
    AAS_LoadWorldForMap("level");
    while (AAS_ReachabilityStep()) {
    }
    AAS_BuildClusters();
    // An error from any step so far ends the run before a file is written.
    if (!host.firstError.empty()) Fail(where, "navigation: %s", host.firstError.c_str());
    AAS_WriteAreaFile(aasWorld->fileName);
    // The result is moved out before `release` empties `host`.
    return std::move(host.output);
}

}  // namespace datagen
