/*
 * Builds the table of services that the game module calls. Every slot first gets a function that
 * raises a drop error, then one binder per subject puts in the real services. The small functions
 * here turn the game's raw pointers, sizes and numbers into the spans and references that the
 * engine uses, and check them on the way. The finished table is handed to a native module and also
 * serves the numbered calls of a legacy one.
 */
#include "engine/server/game/imports.h"

#include <algorithm>
#include <array>
#include <bit>

#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/clock.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/cvar/module_cvars.h"
#include "engine/common/error.h"
#include "engine/common/files/files.h"
#include "engine/common/files/listing.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/server/bots/bots.h"
#include "engine/server/clients/lifecycle.h"
#include "engine/server/clients/server_commands.h"
#include "engine/server/clients/userinfo.h"
#include "engine/server/game/bot_imports.h"
#include "engine/server/game/game_module.h"
#include "engine/server/level/configstrings.h"
#include "engine/server/level/level.h"
#include "engine/server/online/accounts.h"
#include "engine/server/online/player_stats.h"
#include "engine/server/online/statistics.h"
#include "engine/server/state.h"
#include "engine/server/world/sweeps.h"
#include "engine/server/world/world.h"
#include "engine/services/lockstep/lockstep.h"
#include "engine/services/rotation/rotation.h"

namespace {

// One table for the whole process. Both accessors return a reference to it, so building again
// changes what earlier holders of the reference see.
GameImportTable imports;

struct Extension {
    const char* name;
    int value;
};

// Where a value is a kGameCall number, it is the number under which SV_DispatchGameCall serves
// that extension.
constexpr Extension kExtensions[] = {
    {kSelfPortalExtension, kSendSelfPortal},
    {kGameCvarDescriptionExtension, kGameCallSetCvarDescription},
    {kStatsReportExtension, kGameCallStatsReport},
    {kStatsEventExtension, kGameCallStatsEvent},
};

// A null pointer or a count of zero or less gives an empty span. Without the test, a count of -1
// would turn into an enormous size_t.
template <typename Item>
std::span<Item> Buffer(Item* first, int count) {
    return {first, first && count > 0 ? static_cast<size_t>(count) : 0};
}

// Leaves the buffer untouched when it is null or has no room, not even writing a terminator.
void CopyOut(std::string_view text, char* buffer, int size) {
    if (buffer && size > 0) B_strncpyz(Buffer(buffer, size), text);
}

// For services that have no sensible answer without a client. Those that can just do nothing call
// SV_FindClient themselves and ignore a bad number.
ServerClient& ClientInSlot(int number, const char* caller) {
    ServerClient* client = SV_FindClient(number);
    if (!client) Com_RaiseError(kErrorDrop, "%s(): bad clientNum: %i", caller, number);
    return *client;
}

/// Checks a pointer that the game may have got wrong.
template <typename Entity>
Entity& Checked(Entity* entity) {
    // Called for its check alone, and the number is dropped. A null pointer is refused there as
    // well.
    SV_NumberOfGameEntity(entity);
    return *entity;
}

[[noreturn]] void UnassignedService() {
    Com_RaiseError(kErrorDrop, "The game called a service that this engine does not have");
}

// Returns 1 and writes the value as decimal text when the name is known. For kStatsEventExtension
// the buffer receives the digits of kGameCallStatsEvent. An unknown or null name returns 0 and
// leaves the buffer as it was.
int GetValue(char* buffer, int size, const char* name) {
    for (const Extension& extension : kExtensions) {
        if (B_TextOrEmpty(name) != extension.name) continue;
        CopyOut(B_FormatTemp("%d", extension.value), buffer, size);
        return true;
    }
    return false;
}

void CopyCvar(const char* name, char* buffer, int size) {
    // A private cvar reads as empty text, so the game cannot tell it from one that is set to
    // nothing.
    CopyOut(Cvar_FlagsOf(name) & kCvarPrivate ? "" : Cvar_TextOf(name), buffer, size);
}

// The command is recorded before the receiver is looked up, so even one for a slot without a
// client is in the record.
void SendCommand(int number, const char* text) {
    Lockstep_RecordServerCommand(number, text);
    if (number == kAllClients) return SV_BroadcastServerCommand(text);
    if (ServerClient* client = SV_FindClient(number)) SV_AddServerCommand(*client, text);
}

// Replaces the stored text, with null taken as empty, and then has the server apply it to the
// client.
void StoreUserinfo(int number, const char* text) {
    ServerClient& client = ClientInSlot(number, "SV_SetUserinfo");
    B_strncpyz(client.userinfo, B_TextOrEmpty(text));
    SV_ApplyClientUserinfo(client, true, false);
}

void FetchServerinfo(char* buffer, int size) {
    if (size < 1) Com_RaiseError(kErrorDrop, "SV_GetServerinfo: bufferSize == %i", size);
    // While the server runs, the game gets the text as it was published in the configstring.
    // Before that it is built from the cvars directly.
    if (server.runState == kServerRunning) return CopyOut(SV_ConfigstringText(kConfigServerInfo), buffer, size);
    Cvar_BuildInfoToBuffer(kCvarServerInfo, Buffer(buffer, size));
}

// The box and the capsule share one body and differ in the template argument, which gives each
// slot a plain function of the type it needs. Null mins or maxs count as zero, so with both null a
// point is swept.
template <bool kCapsule>
void SweepForGame(TraceResult& result, const Vec3& start, const Vec3* mins, const Vec3* maxs, const Vec3& end,
                  int passEntity, int mask) {
    result =
        SV_SweepWorld({start, end, {mins ? *mins : kVecZero, maxs ? *maxs : kVecZero}, mask, kCapsule}, passEntity);
}

void BindConsole(GameImportTable& table) {
    table.AppendCommandText = Cbuf_AddText;
    table.ConsolePrint = Com_ConsolePrint;
    // The text goes in as an argument and not as the format, so a percent sign in it is printed as
    // it is.
    table.RaiseError = [](const char* text) { Com_RaiseError(kErrorDrop, "%s", text); };
    table.WallClock = [](CalendarTime* calendar) {
        // The clock is picked at each call and not when the table is bound, so the choice follows
        // the lockstep state of the moment. MsecClock does the same.
        return (Lockstep_IsActive() ? Lockstep_RealTime : Com_WallClock)(calendar);
    };
    table.MsecClock = [] { return Lockstep_IsActive() ? Lockstep_FrameClock() : Sys_ElapsedMilliseconds(); };
    table.CmdArgAt = [](int index, char* buffer, int size) { CopyOut(Cmd_ArgText(index), buffer, size); };
    table.CmdArgTotal = Cmd_CountArgs;
    table.GetValue = GetValue;
}

// Handles are opened, used and closed under kOwnerServerGame. That lets FS_CloseOwnerHandles close
// whatever the module left open when it is restarted or unloaded.
void BindFiles(GameImportTable& table) {
    table.FileOpenMode = [](const char* path, int* handle, int mode) {
        return FS_OpenForOwner(path, handle, static_cast<FileMode>(mode), kOwnerServerGame);
    };
    table.FileReadBytes = [](void* buffer, int length, int handle) {
        // A length of zero or less reads nothing.
        if (length > 0) FS_ReadForOwner(buffer, length, handle, kOwnerServerGame);
    };
    table.FileWriteBytes = [](const void* buffer, int length, int handle) {
        FS_WriteForOwner(buffer, length, handle, kOwnerServerGame);
    };
    table.FileCloseHandle = [](int handle) { FS_CloseForOwner(handle, kOwnerServerGame); };
    table.FileListDir = [](const char* directory, const char* extension, char* buffer, int size) {
        return FS_FillFileListBuffer(directory, extension, Buffer(buffer, size));
    };
}

void BindCvars(GameImportTable& table) {
    table.CvarBind = [](ModuleCvarHandle* handle, const char* name, const char* defaultText, int flags) {
        // kCvarPrivate is passed along with each registration and sync, matching the reads below,
        // which hide cvars with that flag.
        Cvar_RegisterModuleVar(handle, name, defaultText, static_cast<CvarFlags>(flags), kCvarPrivate);
    };
    table.CvarSync = [](ModuleCvarHandle* handle) { Cvar_Update(handle, kCvarPrivate); };
    // A private cvar reads as 0 here, as it reads as empty text in CopyCvar.
    table.CvarValue = [](const char* name) { return Cvar_FlagsOf(name) & kCvarPrivate ? 0 : Cvar_FloatOf(name); };
    table.CvarStringInto = CopyCvar;
    table.CvarAssign = Cvar_StoreRestrictedStrict;
}

void BindClients(GameImportTable& table) {
    table.CommandToClient = SendCommand;
    table.DisconnectClient = [](int number, const char* reason) {
        // A number without a client is ignored, and a missing reason becomes empty text.
        if (ServerClient* client = SV_FindClient(number)) SV_DropClient(*client, reason ? reason : "");
    };
    table.RageQuit = [](int number) {
        if (ServerClient* client = SV_FindClient(number)) client->rageQuit = true;
    };
    table.FetchUserinfo = [](int number, char* buffer, int size) {
        // Unlike the two above, a bad number is a drop error here, because the caller expects data
        // back.
        CopyOut(ClientInSlot(number, "SV_GetUserinfo").userinfo, buffer, size);
    };
    table.StoreUserinfo = StoreUserinfo;
    table.FetchUsercmd = [](int number, usercmd& command) {
        command = ClientInSlot(number, "SV_GetUsercmd").lastUsercmd;
    };

    table.ReserveBotSlot = SV_ReserveBotSlot;
    table.BotSnapshotEntity = SV_BotFrameEntity;
    table.BotNextServerCommand = [](int number, char* buffer, int size) -> int {
        return SV_BotNextServerCommand(number, Buffer(buffer, size));
    };
    table.BotSubmitUsercmd = [](int number, const usercmd& command) {
        // Only bots may be driven this way. For a human client the command is dropped without an
        // error.
        if (ServerClient* client = SV_FindClient(number); client && client->IsBot()) SV_ApplyUsercmd(*client, command);
    };
}

void BindLevel(GameImportTable& table) {
    table.ShareGameRecords = SV_LocateGameData;
    table.NextEntityToken = [](char* buffer, int size) -> int { return SV_NextEntityToken(Buffer(buffer, size)); };
    table.StoreConfigstring = [](int index, const char* text) { SV_SetConfigstring(index, B_TextOrEmpty(text)); };
    table.FetchConfigstring = [](int index, char* buffer, int size) {
        CopyOut(SV_ConfigstringText(index), buffer, size);
    };
    table.ReissueConfigstring = SV_ReissueConfigstring;
    table.FetchServerinfo = FetchServerinfo;
    table.IsKnownFactory = [](const char* name) -> int { return Rotation_FactoryExists(B_TextOrEmpty(name)); };
    table.IsMapUnsupported = [](const char* map, const char* factory) -> int {
        return Rotation_IsMapUnsupported(B_TextOrEmpty(map), B_TextOrEmpty(factory));
    };
}

// Entity pointers from the game pass through Checked before the world code touches them, so a
// stray one ends in a drop error.
void BindWorld(GameImportTable& table) {
    table.SweepBox = SweepForGame<false>;
    table.SweepCapsule = SweepForGame<true>;
    table.ContentsAt = [](const Vec3& point, int passEntity) { return SV_PointContents(point, passEntity); };
    table.PotentiallyVisible = [](const Vec3& from, const Vec3& to) -> int { return Viewpoint(from).SeesPoint(to); };
    table.BindBrushModel = [](SharedEntity* entity, const char* name) { SV_SetBrushModel(Checked(entity), name); };
    table.SetAreaPortalOpen = [](SharedEntity* entity, int open) { SV_SetAreaPortalOpen(Checked(entity), open); };
    table.WorldLink = [](SharedEntity* entity) { SV_LinkEntity(Checked(entity)); };
    table.WorldUnlink = [](SharedEntity* entity) { SV_UnlinkEntity(Checked(entity)); };
    table.WorldBoxQuery = [](const Vec3& mins, const Vec3& maxs, int* list, int capacity) {
        // The result is how many entities were found within the given capacity. A null list or a
        // capacity of zero or less searches with an empty span.
        return static_cast<int>(SV_EntitiesInBox({mins, maxs}, Buffer(list, capacity)).size());
    };
    table.WorldTouchTest = [](const Vec3& mins, const Vec3& maxs, const SharedEntity* entity) -> int {
        return SV_BoxTouchesEntity({mins, maxs}, Checked(entity));
    };
}

void BindOnlineServices(GameImportTable& table) {
    table.ClientAccountNumber = SV_ClientAccountNumber;
    table.AddClientStat = SV_AddClientStat;
    table.AwardAchievement = SV_AwardAchievement;
    table.HasAchievement = [](int client, int achievement) -> int { return SV_HasAchievement(client, achievement); };
    table.NewMatchGuid = SV_GenerateGuidText;
    table.StatsReportJson = SV_PublishMatchReport;
    // The two leading numbers are part of the slot's type but are not used: name and text alone
    // are published.
    table.StatsEventJson = [](uint32_t, uint32_t, const char* name, const char* json) {
        SV_PublishMatchEvent(name, json);
    };
}

}  // namespace

const GameImportTable& SV_BuildGameImports() {
    // One function pointer for every pointer-sized piece of the table. std::bit_cast demands equal
    // sizes, so a table whose size is not a whole number of pointers does not compile.
    std::array<UnassignedSlot, sizeof(GameImportTable) / sizeof(UnassignedSlot)> unassigned;
    unassigned.fill(UnassignedService);
    imports = std::bit_cast<GameImportTable>(unassigned);

    // This must follow the fill above, which would otherwise wipe out the bindings. Starting from
    // defaults each time also clears bot slots of an earlier build, should the library be gone by
    // now.
    for (const auto bind : {BindConsole, BindFiles, BindCvars, BindClients, BindLevel, BindWorld, BindOnlineServices,
                            SV_BindBotLibraryImports}) {
        bind(imports);
    }
    return imports;
}

const GameImportTable& SV_GameImports() { return imports; }
