/*
 * Runs the commands typed at the server's console, looked up in one constant table of words and
 * functions without parameters. A word that the table lacks goes to the privileged commands with a
 * null issuer, which stands for the console itself. The functions read their arguments from the
 * engine's current command, where position 0 is the command word. The result says whether the word
 * was taken, and a command that only prints its usage counts as taken.
 */
#include "game/server/commands/console_commands.h"

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/bots/bots.h"
#include "game/server/clients/team_change.h"
#include "game/server/commands/access_list.h"
#include "game/server/commands/arguments.h"
#include "game/server/commands/ip_filters.h"
#include "game/server/commands/privileged.h"
#include "game/server/level/level.h"
#include "game/server/level/rotation.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/memory_pool.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

// Indexed by eType, so the order must follow the type numbers. ListEntities prints a type from 12
// up as its number.
constexpr const char* kEntityTypeNames[] = {
    "ET_GENERAL", "ET_PLAYER",  "ET_ITEM",         "ET_MISSILE",          "ET_MOVER",     "ET_BEAM",
    "ET_PORTAL",  "ET_SPEAKER", "ET_PUSH_TRIGGER", "ET_TELEPORT_TRIGGER", "ET_INVISIBLE", "ET_GRAPPLE"};

void DumpPlayer() {
    const GameClient* client = G_FindClientByText(G_SysCmdArgAt(1), true);
    if (!client) return;
    const playerState& ps = client->ps;
    G_ConsolePrintf("Data Dump: (%s)\nclientNum: %d\npm_type: 0x%08x\npm_flags: 0x%08x\npm_time: %d\neFlags: %d\n"
                    "origin: (%0.3f, %0.3f, %0.3f)\n",
                    client->playerName, client->Number(), ps.pm_type, ps.pm_flags, ps.pm_time, ps.eFlags, ps.origin.x,
                    ps.origin.y, ps.origin.z);
}

// Raises the error only while developer is nonzero; otherwise the word is accepted and nothing
// happens.
void CrashOnPurpose() {
    if (G_SysCvarIntValue("developer")) G_RaiseError("game_crash requested");
}

void ListEntities() {
    for (const GameEntity& entity : G_EntitiesInUse()) {
        const int type = entity.state.eType;
        const char* typeName =
            B_InRange(type, std::size(kEntityTypeNames)) ? kEntityTypeNames[type] : B_FormatTemp("%3i", type);
        G_ConsolePrintf("%3i:%-20s%s\n", entity.Number(), typeName, entity.classname ? entity.classname : "");
    }
}

void MovePlayerToTeam() {
    // The total includes the command word, so a player and a team make 3.
    if (G_SysCmdArgTotal() < 3) return G_ConsolePrintf("Usage: forceteam <player> <team>\n");
    if (const GameClient* client = G_FindClientByText(G_SysCmdArgAt(1), false))
        G_SetTeamCommand(client->Entity(), G_SysCmdArgAt(2));
}

void AddFilter() {
    if (G_SysCmdArgTotal() < 2) return G_ConsolePrintf("Usage:  addip <ip-mask>\n");
    G_AddIPFilter(G_SysCmdArgAt(1));
}

void RemoveFilter() {
    if (G_SysCmdArgTotal() < 2) return G_ConsolePrintf("Usage:  sv removeip <ip-mask>\n");
    G_RemoveIPFilter(G_SysCmdArgAt(1));
}

// Queues the cvar's own name as a command, which makes the engine print its value. What appears is
// therefore the stored text and not the list in memory.
void ListFilters() { G_SysAppendCommandText("g_banIPs\n"); }

// If the rotation does not take over, the nextmap cvar decides: empty text or a map_restart goes
// to G_LoadMapOrRestart, and anything else is run as a command.
void Rotate() {
    const EngineText index = G_SysCmdArgAt(1);
    // "rotate 3" stores 3 before the rotation advances, while "rotate" and "rotate 0" leave the
    // index as it is.
    if (B_TextToInt(index) > 0) G_SysCvarAssign(kRotationIndexCvar, index.text);
    if (G_AdvanceMapRotation()) return;
    const EngineText nextMap = G_SysCvarText("nextmap");
    if (nextMap.empty() || B_HasPrefix(nextMap, "map_restart ")) return G_LoadMapOrRestart(nullptr);
    // vstr runs the text held by nextmap, so the cvar must contain a whole command and not just a
    // map name.
    G_SysAppendCommandText("vstr nextmap\n");
}

void Whisper() {
    const EngineText text = G_SysCmdArgAt(1);
    // The parser gives no value for text that is not a number, so "bob" is reported and not taken
    // for slot 0.
    const std::optional<uint32_t> slot = B_ParseUnsignedDecimal(text);
    if (!slot || !G_IsClientSlot(*slot)) return G_ConsolePrintf("Bad slot number: %s\n", text.text);
    // The message starts at argument 2; with a slot alone, nothing is sent.
    if (G_SysCmdArgTotal() > 2) G_SendPrint(static_cast<int>(*slot), "server whisper: %s\n", G_ConcatArgs(2));
}

/// A line of its own, or the next message that the players read would run on from it.
void SayToAll() { G_SendPrint(kAllClients, "server: %s\n", G_ConcatArgs(1)); }

struct ConsoleCommand {
    std::string_view word;
    void (*run)();  ///< Null for a word that old scripts use, and that is accepted without effect.
    bool dedicatedOnly = false;
};

constexpr ConsoleCommand kConsoleCommands[] = {
    {"forceshuffle", G_ShuffleTeams},
    {"dumpvars", DumpPlayer},
    {"game_crash", CrashOnPurpose},
    {"reload_access", G_ReloadAccessList},
    {"entitylist", ListEntities},
    {"forceteam", MovePlayerToTeam},
    {"game_memory", G_MemoryStatus},
    {"addbot", G_AddBotCommand},
    {"botlist", G_BotListCommand},
    {"addip", AddFilter},
    {"removeip", RemoveFilter},
    {"listip", ListFilters},
    {"rotate", Rotate},
    {"tell", Whisper, true},
    {"say", SayToAll, true},
    {"markstate", nullptr},
    {"diffstate", nullptr},
    {"dumpentities", nullptr},
    {"printentitystates", nullptr},
    {"abort_podium", nullptr},
};

}  // namespace

bool G_ServerConsoleCommand() {
    const EngineText word = G_SysCmdArgAt(0);
    const ConsoleCommand* command = G_FindCommand(kConsoleCommands, word);
    if (!command) return G_RunPrivilegedCommand(nullptr, word);
    // A false result hands the word back to the engine, so "say" and "tell" do not become server
    // messages unless the server is dedicated.
    if (command->dedicatedOnly && !dedicated.integer) return false;
    if (command->run) command->run();
    return true;
}
