/*
 * Brings the client in line with the server's system info string: server id, pure mode, game
 * directory, pak lists and cvars. CL_ApplySystemInfo goes through these in order and stops early
 * for a demo, or when a new game state leaves a change of game directory pending. ServerMaySet
 * decides for each cvar whether the server has a say in it. CL_SendPureChecksums uses the server
 * id and pure flag stored there, so it has to come afterwards.
 */
#include "engine/client/net/system_info.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "engine/client/modules/cgame.h"
#include "engine/client/net/game_directory.h"
#include "engine/client/net/reliable_commands.h"
#include "engine/client/state/active.h"
#include "engine/client/state/connection.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/files/paths.h"
#include "engine/common/files/pure.h"
#include "engine/common/print.h"

namespace {

/// Keys that are no cvars for the client.
constexpr std::string_view kEngineKeys[] = {"sv_pure",
                                            "sv_serverid",
                                            "sv_fps",
                                            "sv_paks",
                                            "sv_pakNames",
                                            "sv_referencedPaks",
                                            "sv_referencedPakNames",
                                            "sv_zarnClientPaks",
                                            "fs_game"};
/// Prediction needs the server's values, whoever registered these first.
constexpr std::string_view kMovementCvars[] = {"g_synchronousClients", "pmove_fixed", "pmove_msec"};
/// The client runs the texts of these as commands.
constexpr std::string_view kScriptCvars[] = {"nextmap", "nextdemo"};
constexpr std::string_view kScriptCvarPrefix = "cl_mapConfig_";

/// They outlast the connection, and must leave the table room for the client's own.
constexpr int kMaxServerCreatedCvars = 256;
constexpr CvarFlags kSettableByServer = kCvarSystemInfo | kCvarUserCreated | kCvarServerCreated;

bool IsAmong(std::string_view name, std::span<const std::string_view> names) {
    return std::ranges::any_of(names, [name](std::string_view other) { return B_SameTextNoCase(name, other); });
}

void ApplyGameDirectory(const char* directory) {
    if (FS_IsUnsafeDirName(directory)) {
        Com_ConsolePrintf("^3WARNING: Server sent invalid fs_game value %s\n", directory);
    } else if (!B_SameText(directory, Cvar_TextOf("fs_game"))) {
        Cvar_Store("fs_game", directory);
    }
}

void ApplyPakLists(std::string_view info) {
    // A local server reads through the same filesystem, and its lists describe it.
    if (comCvars.serverRunning->integer) info = {};
    FS_SetPureList(Info_ValueForKey(info, "sv_paks"), Info_ValueForKey(info, "sv_pakNames"));
    FS_SetReferencedList(Info_ValueForKey(info, "sv_referencedPaks"), Info_ValueForKey(info, "sv_referencedPakNames"));
}

// Script cvars are refused first, whatever their flags. A cvar that exists needs one of the flags
// or a place in kMovementCvars, and the limit does not touch it. An unknown one may be created
// while fewer than kMaxServerCreatedCvars exist: the 256th is accepted, the 257th is not.
bool ServerMaySet(const char* name, const CvarRecord* cvar) {
    if (IsAmong(name, kScriptCvars) || B_HasPrefix(name, kScriptCvarPrefix)) return false;
    if (cvar) return (cvar->flags & kSettableByServer) || IsAmong(name, kMovementCvars);
    const auto byServer = [](const CvarRecord* other) { return (other->flags & kCvarServerCreated) != 0; };
    return std::ranges::count_if(Cvar_All(), byServer) < kMaxServerCreatedCvars;
}

/// A refused value that the client holds already changes nothing, so it is no news: a client game that
/// keeps its own copy of a cvar the server publishes would otherwise hear of it on every join.
bool RefusalChangesNothing(const CvarRecord* cvar, const char* value) { return cvar && B_SameText(cvar->text, value); }

void ApplyCvar(const char* name, const char* value) {
    const CvarRecord* cvar = Cvar_Find(name);
    if (!ServerMaySet(name, cvar)) {
        if (RefusalChangesNothing(cvar, value)) return;
        Com_ConsolePrintf("^3WARNING: server is not allowed to set %s=%s\n", name, value);
    } else if (cvar) {
        Cvar_StoreRestrictedStrict(name, value);
    } else {
        Cvar_Get(name, value, kCvarReadOnly | kCvarServerCreated);
    }
}

void ApplyCvars(std::string_view info) {
    for (InfoPair pair; Info_TakePair(info, pair);) {
        if (pair.key.empty() || IsAmong(pair.key, kEngineKeys)) continue;
        // The views in the pair need not end in a null, so copies are made; they live until the
        // call returns.
        ApplyCvar(std::string(pair.key).c_str(), std::string(pair.value).c_str());
    }
}

int ClientGamePakChecksum() {
    bool refused = false;
    int checksum = 0;
    // False alone is no error: `refused` tells a module from an unaccepted pak apart from one that
    // has no pak checksum to give.
    if (VM_NativeModulePak(CL_CGameModule(), &refused, &checksum)) return checksum;
    if (refused) {
        Com_RaiseError(kErrorDrop,
                       "CL_SendPureChecksums: the Zarn-game cgame was not read from a pak this pure server accepts");
    }

    // A loaded module with `info` is reported by a fixed value. Otherwise, also with no module at
    // all, the pak holding kRetailClientGame supplies the checksum.
    if (const vm_instance_t* module = CL_CGameModule(); module && module->info) return kInstalledClientGame;

    if (!FS_FindInPaks(kRetailClientGame, &checksum)) {
        Com_RaiseError(kErrorDrop, "CL_SendPureChecksums: no pak file for %s", kRetailClientGame);
    }
    return checksum;
}

}  // namespace

void CL_ApplySystemInfo(bool fromGamestate) {
    const std::string_view info = CL_ConfigstringText(kConfigSystemInfo);
    clActive.serverId = Info_IntForKey(info, "sv_serverid");
    // A demo takes only the server id from the string: game directory, pak lists and cvars are not
    // touched.
    if (clConnection.demo.playing) {
        VM_SetPureModulePaks("");
        return;
    }

    clConnection.pureServer = Info_IntForKey(info, "sv_pure") != 0;
    VM_SetPureModulePaks(clConnection.pureServer ? Info_ValueForKey(info, "sv_zarnClientPaks") : "");

    ApplyGameDirectory(Info_ValueForKey(info, "fs_game"));
    // Stops before the cheat defaults, pak lists and cvars, so a later call has to apply them.
    if (fromGamestate && CL_GameDirChangePending()) return;
    // After the return above, a change still pending here comes from an update outside a game
    // state. Clearing the mark keeps fs_game from counting as modified while the renderer runs on.
    if (CL_RendererKeepsRunning() && CL_GameDirChangePending()) Cvar_Find("fs_game")->modified = false;

    // Comes before ApplyCvars, so that it does not reset values which the server sends.
    if (!Info_IntForKey(info, "sv_cheats")) Cvar_EnforceCheatDefaults();
    ApplyPakLists(info);
    ApplyCvars(info);
}

void CL_SendPureChecksums() {
    if (!clConnection.pureServer || clConnection.demo.playing) return;

    char command[kMaxReliableCommandChars];
    const int length = B_Format(command, "cp %d %d ", clActive.serverId, ClientGamePakChecksum());
    // The report must fit behind the prefix with one character left for the null: after `cp 12345
    // 678 `, which is 13 long, it may take kMaxReliableCommandChars - 14.
    B_strcat(command, FS_BuildPureReport(kMaxReliableCommandChars - 1 - length));
    CL_AddReliableCommand(command);
}
