/*
 * Provides the console commands that start, restart and stop a map. Each handler first asks
 * DeferWhileInGame, because it may replace or unload the game module. The starting commands check
 * the map before they touch the factory selection or the server, so a mistyped name leaves the
 * running level alone. They then hand over to SV_SpawnMap.
 */
#include "engine/server/level/map_commands.h"

#include <algorithm>
#include <string>

#include "abi/game/game_type.h"
#include "base/text/numbers.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "base/time_units.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/common_cvars.h"
#include "engine/common/console/completion.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/files.h"
#include "engine/common/files/pure.h"
#include "engine/common/print.h"
#include "engine/server/game/game_module.h"
#include "engine/server/level/level.h"
#include "engine/server/server.h"
#include "engine/server/state.h"
#include "engine/services/rotation/rotation.h"

namespace {

constexpr int kLongestRestartDelaySeconds = 3600;

/// The game cannot be replaced while it is on the stack, so the command waits for it to return.
bool DeferWhileInGame() {
    if (!SV_InsideGameCall()) return false;
    // The whole line goes back into the command buffer to be run again with its arguments. On true
    // the caller must return without doing anything.
    Cbuf_InsertText(Cmd_RawLine());
    return true;
}

/// The name ends up in info strings and in console commands.
bool IsUsableMapName(std::string_view map) {
    const auto isUnsafe = [](char c) {
        return static_cast<unsigned char>(c) < ' ' || c == ';' || c == '"' || c == '\\';
    };
    return std::none_of(map.begin(), map.end(), isUnsafe);
}

bool MapExists(const std::string& map) {
    const std::string path = "maps/" + map + ".bsp";
    // The pure list of the running level must not hide a map that the next level could load. No
    // path returns before the matching resume.
    FS_SuspendPure();
    const bool exists =
        IsUsableMapName(map) && path.size() < kMaxGamePath && FS_FOpenFileRead(path.c_str(), nullptr) > 0;
    FS_ResumePure();
    if (!exists) Com_ConsolePrintf("Can't find map %s\n", path.c_str());
    return exists;
}

void StartWithFactory(bool cheats) {
    if (DeferWhileInGame()) return;
    const std::string map = Cmd_ArgText(1);
    // The count includes the command itself, so "map", a map and a factory make 3. With no factory
    // given, an earlier selection has to exist.
    const bool factoryGiven = Cmd_CountArgs() > 2;
    if (map.empty() || (!factoryGiven && !Rotation_HasFactorySelection()))
        return Rotation_PrintMapUsage(Cmd_ArgText(0));
    if (!MapExists(map) || !Rotation_ApplyFactoryForMap(map, Cmd_ArgText(2), factoryGiven, cheats)) return;
    server.singlePlayer = false;
    SV_SpawnMap(map, cheats);
}

void StartWithoutFactory(bool cheats, bool singlePlayer) {
    if (DeferWhileInGame()) return;
    const std::string map = Cmd_ArgText(1);
    if (map.empty()) return Rotation_PrintMapUsage(Cmd_ArgText(0));
    if (!MapExists(map)) return;
    Rotation_ClearFactorySelection();
    if (singlePlayer) Cvar_StoreInt("g_gametype", kGameFreeForAll);
    // A dedicated server never becomes single player, even through spmap.
    server.singlePlayer = singlePlayer && !Com_IsDedicated();
    SV_SpawnMap(map, cheats);
}

void SV_MapRestart_f() {
    if (DeferWhileInGame()) return;
    if (server.runState != kServerRunning) return Com_ConsolePrintf("Server is not running.\n");
    // The limit also keeps the product below well within an int: 3600 seconds are 3600000 ms.
    const int delaySeconds = std::min(B_TextToInt(Cmd_ArgText(1)), kLongestRestartDelaySeconds);
    if (delaySeconds <= 0) return SV_RestartMap();
    // At game time 20000, a delay of 5 seconds sets 25000. A restart already scheduled is not
    // moved, though a delay of zero or less still restarts at once.
    if (server.restartTime == 0) server.restartTime = server.gameTime + delaySeconds * kMsecPerSecond;
}

void KillServer() {
    if (!DeferWhileInGame()) SV_ShutdownWithMessage("killserver");
}

void CompleteMapName(const char*, int argumentNumber) {
    // Only the map name is completed, not a factory after it.
    if (argumentNumber == 2) EditLine_CompleteFileName("maps", "bsp", true, 0);
}

constexpr CommandSpec kCommands[] = {
    {"map", [] { StartWithFactory(false); }, CompleteMapName},
    {"devmap", [] { StartWithFactory(true); }, CompleteMapName},
    {"spmap", [] { StartWithoutFactory(false, true); }, CompleteMapName},
    {"spdevmap", [] { StartWithoutFactory(true, true); }, CompleteMapName},
    {"arena", [] { StartWithoutFactory(false, false); }, CompleteMapName},
    {"map_restart", SV_MapRestart_f},
    {"killserver", KillServer},
};

}  // namespace

void SV_RegisterMapCommands() { Cmd_AddCommands(kCommands); }
