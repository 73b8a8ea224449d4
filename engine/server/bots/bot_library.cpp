/*
 * Joins the bot library to the server: it hands over a table of functions for tracing, memory,
 * files, printing and debug drawing, and keeps the table it gets back. SV_BotInitBotLib has to
 * bind the two before SV_BotLibSetup can start the library. SV_LatchBotSettings decides whether
 * setup and bot frames do anything.
 */
#include "base/text/format.h"
#include "engine/botlib/bind.h"
#include "engine/common/collision/collision.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/files/files.h"
#include "engine/common/memory/hunk.h"
#include "engine/common/memory/zone.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/server/bots/bots.h"
#include "engine/server/bots/debug_polygons.h"
#include "engine/server/clients/client_commands.h"
#include "engine/server/game/game_module.h"
#include "engine/server/level/level.h"
#include "engine/server/server.h"
#include "engine/server/state.h"
#include "engine/server/world/sweeps.h"
#include "engine/server/world/world.h"

namespace {

constexpr size_t kMaxBotPrintChars = 2048;
constexpr int kNotBound = -1;

// It stands apart from the list because SV_LatchBotSettings registers it by itself too, and both
// must use the same default.
constexpr CvarSpec kBotEnable = {nullptr, "bot_enable", "1", kCvarLatched, "Whether the next map can have bots."};

constexpr CvarSpec kBotCvars[] = {
    kBotEnable,
    {nullptr, "bot_developer", "0"},
    {nullptr, "bot_debug", "0"},
    {nullptr, "bot_maxdebugpolys", "2"},
    {nullptr, "bot_groundonly", "1"},
    {nullptr, "bot_reachability", "0"},
    {nullptr, "bot_visualizejumppads", "0"},
    {nullptr, "bot_forceclustering", "0"},
    {nullptr, "bot_forcereachability", "0"},
    {nullptr, "bot_forcewrite", "0"},
    {nullptr, "bot_aasoptimize", "0"},
    {nullptr, "bot_saveroutingcache", "0"},
    {nullptr, "bot_thinktime", "100"},
    {nullptr, "bot_reloadcharacters", "0"},
    {nullptr, "bot_testichat", "0"},
    {nullptr, "bot_testrchat", "0"},
    {nullptr, "bot_testsolid", "0"},
    {nullptr, "bot_testclusters", "0"},
    {nullptr, "bot_fastchat", "0"},
    {nullptr, "bot_nochat", "0"},
    {nullptr, "bot_pause", "0"},
    {nullptr, "bot_report", "0"},
    {nullptr, "bot_grapple", "0"},
    {nullptr, "bot_rocketjump", "1"},
    {nullptr, "bot_challenge", "0"},
    {nullptr, "bot_minplayers", "0"},
    {nullptr, "bot_interbreedchar", ""},
    {nullptr, "bot_interbreedbots", "10"},
    {nullptr, "bot_interbreedcycle", "20"},
    {nullptr, "bot_interbreedwrite", ""},
};

// Null until SV_BotInitBotLib binds it. Stopping the library does not clear it.
const BotLibExportTable* library;
// A copy of bot_enable, false until SV_LatchBotSettings first runs.
bool botsEnabled;

ZARN_PRINTF(2, 3) void Print(int type, const char* format, ...) {
    char text[kMaxBotPrintChars];
    ZARN_FORMAT_INTO(text, format);
    switch (type) {
        case kBotPrintMessage: return Com_ConsolePrint(text);
        case kBotPrintWarning: return Com_ConsolePrintf("^3Warning: %s", text);
        case kBotPrintError: return Com_ConsolePrintf("^1Error: %s", text);
        case kBotPrintFatal: return Com_ConsolePrintf("^1Fatal: %s", text);
        // Only this type raises an error. kBotPrintFatal above is just printed, and the caller
        // goes on.
        case kBotPrintExit: Com_RaiseError(kErrorDrop, "^1Exit: %s", text);
        default: return Com_ConsolePrint("unknown print type\n");
    }
}

// One adapter serves both sweeps. The sweep is a template argument because the table holds plain
// function pointers, which have no room for a choice made at run time.
template <TraceResult (*kSweep)(const Sweep&, int)>
void Trace(BotLibTrace& trace, const Vec3& start, const Vec3& mins, const Vec3& maxs, const Vec3& end, int entity,
           int mask) {
    // The library passes the box between start and end, while Sweep wants both points first. All
    // four are Vec3, so the compiler would not notice a swap.
    const TraceResult result = kSweep({start, end, {mins, maxs}, mask}, entity);
    trace = {.allSolid = result.allSolid,
             .startSolid = result.startSolid,
             .fraction = result.fraction,
             .endPosition = result.endPos,
             .plane = result.plane,
             .surfaceFlags = result.surfaceFlags,
             .entity = result.entityNum};
}

/// The library takes model numbers from the map's entity text, so one that the map lacks gives an empty box.
void InlineModelBox(int model, const Vec3& angles, Vec3& mins, Vec3& maxs, Vec3* origin) {
    if (origin) *origin = kVecZero;
    if (model < 0 || model >= CM_InlineModelCount()) {
        mins = maxs = kVecZero;
        return;
    }
    Bounds box = CM_ModelBounds(CM_InlineModel(model));
    // A turned model gets a box around its origin that reaches as far as its farthest corner, so
    // it covers every rotation. Mins of (-3, -4, 0) and maxs of (3, 4, 0) give a radius of 5, more
    // than most angles need but enough for each.
    if (angles != kVecZero) box = Bounds::Around(kVecZero, B_BoundsRadius(box.mins, box.maxs));
    mins = box.mins;
    maxs = box.maxs;
}

void ClientCommand(int slot, const char* command) {
    // A slot without a client is passed over silently.
    if (ServerClient* client = SV_FindClient(slot)) SV_DispatchClientCommand(*client, command);
}

void* BotImport_HunkAlloc(int size) {
    // What is allocated after a mark is given back when the hunk is cleared to that mark, and the
    // library would be left with pointers into freed memory.
    if (Hunk_HasMark()) Com_RaiseError(kErrorDrop, "%s(): Alloc with marks already set", __func__);
    return Hunk_Alloc(static_cast<size_t>(size), kHunkLow);
}

// The library speaks in plain ints, so file modes and seek origins are cast here, and the free
// zone memory is capped: 3 GiB is reported as 2147483647. Debug lines share the numbers of debug
// polygons. A line starts as a polygon without points, and DebugLineShow gives it its corners.
constexpr BotLibImportTable kServices = {
    .Print = Print,
    .Trace = Trace<SV_SweepWorld>,
    .EntityTrace = Trace<SV_SweepEntity>,
    .PointContents = [](const Vec3& point) { return SV_PointContents(point, kEntityNone); },
    .InPvs = [](const Vec3& from, const Vec3& to) -> int { return Viewpoint(from).SeesPoint(to); },
    .MapEntityText = SV_EntityText,
    .InlineModelBox = InlineModelBox,
    .ClientCommand = ClientCommand,
    .ZoneAlloc = [](int size) { return Z_TagMalloc(static_cast<size_t>(size), kZoneBotLibrary); },
    .ZoneFree = Z_Free,
    .ZoneMemoryLeft = [] { return static_cast<int>(std::min<size_t>(Z_AvailableMemory(), INT32_MAX)); },
    .HunkAlloc = BotImport_HunkAlloc,
    .FileOpen = [](const char* path, int* handle,
                   int mode) { return FSH_FOpenFile(path, handle, static_cast<FileMode>(mode)); },
    .FileRead = FS_Read,
    .FileWrite = FS_Write,
    .FileClose = [](int handle) { FS_CloseHandle(handle); },
    .FileSeek = [](int handle, int offset,
                   int origin) { return FS_Seek(handle, offset, static_cast<SeekOrigin>(origin)); },
    .DebugLineCreate = [] { return SV_CreateDebugPolygon(0, 0, nullptr); },
    .DebugLineDelete = SV_DeleteDebugPolygon,
    .DebugLineShow = SV_ShowDebugLine,
    .DebugPolygonCreate = SV_CreateDebugPolygon,
    .DebugPolygonDelete = SV_DeleteDebugPolygon,
    .Milliseconds = Sys_ElapsedMilliseconds,
};

}  // namespace

void SV_RegisterBotCvars() { Cvar_RegisterAll(kBotCvars); }

void SV_BotInitBotLib() {
    // Done before the library gets the functions that use this store. Calling it again drops every
    // polygon.
    SV_ResetDebugPolygons(Cvar_IntOf("bot_maxdebugpolys"));
    library = BotLib_BindTables(BOTLIB_API_VERSION, kServices);
}

const BotLibExportTable* SV_BotLibrary() { return library; }

// Setup and bot frames look at this copy, so a change of the cvar does not reach them before the
// next call.
void SV_LatchBotSettings() { botsEnabled = Cvar_Register(kBotEnable)->integer; }

int SV_BotLibSetup() {
    // Disabled bots are no error: the result is 0, and the library is not touched even if it is
    // bound. kNotBound is for enabled bots without a library.
    if (!botsEnabled) return 0;
    if (library) return library->BotLib_Start();
    Com_ConsolePrintf("^1Error: SV_BotLibSetup without SV_BotInitBotLib\n");
    return kNotBound;
}

// This does not ask botsEnabled, so a library that was started can be stopped after the setting
// has changed.
int SV_StopBotLibrary() { return library ? library->BotLib_Stop() : kNotBound; }

void SV_RunBotFrame(int time) {
    // The frame goes to the game module and not to the library.
    if (botsEnabled) SV_CallGame(kGameBotFrame, time);
}
