/*
 * Runs the commands that need a privilege level, from one table that pairs a word with a level, a
 * function and a help text. A word is looked up, the issuer's level is compared with the row, and
 * the row's function is called with the issuer alone. That function fetches its own arguments from
 * the engine's current command, so it has to run while that command is still the current one. The
 * argument readers and the reply functions at the end are shared with the commands that the table
 * points to.
 */
#include "game/server/commands/privileged.h"

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/commands/arguments.h"
#include "game/server/commands/moderation.h"
#include "game/server/commands/referee.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"

namespace {

struct PrivilegedCommand {
    // Compared with >=, so the values of PrivilegeLevel have to rise with the rights they give.
    PrivilegeLevel lowestLevel;
    const char* word;
    void (*run)(const GameEntity* issuer);  ///< Null for a command that is only listed.
    // Printed straight after the word, so a text that names arguments begins with its own blank.
    const char* help;
};

/// For two commands that differ in one setting.
template <auto Function, auto Setting>
void With(const GameEntity* issuer) {
    // The setting is part of the type, so With<G_LockTeams, true> and With<G_LockTeams, false> are
    // two plain functions that fit the run pointer, with no room for the setting needed in the
    // table.
    Function(issuer, Setting);
}

// Declared ahead because the table points to this function while the function walks the table.
void ListCommands(const GameEntity* issuer);

// clang-format off
constexpr PrivilegedCommand kPrivilegedCommands[] = {
    {kPrivilegeNone, "?", ListCommands, ""},
    {kPrivilegeNone, "players", G_ListPlayersCommand, "^3 show currently connected players and their status"},
    {kPrivilegeNone, "timeout", G_TimeoutCommand, "^3 call a time out, temporarily pausing the game"},
    {kPrivilegeNone, "timein", G_TimeInCommand, "^3 call a time in, unpausing the game"},
    {kPrivilegeModerator, "allready", G_AllReadyCommand, "^3 force all players to 'ready' and start the match"},
    {kPrivilegeModerator, "pause", G_PauseCommand, "^3 pause the current match indefinitely"},
    {kPrivilegeModerator, "unpause", G_TimeInCommand, "^3 unpause the current match"},
    {kPrivilegeModerator, "lock", With<G_LockTeams, true>, " [team]^3 stops players from joining the team"},
    {kPrivilegeModerator, "unlock", With<G_LockTeams, false>, " [team]^3 allows players to join the team"},
    {kPrivilegeModerator, "put", G_PutCommand, " <playerid> <team>^3 move a player to a team, use (R/B/S) or (F/S)"},
    {kPrivilegeModerator, "mute", With<G_MuteTarget, true>, " <playerid>^3 temporarily mutes a player on the server"},
    {kPrivilegeModerator, "unmute", With<G_MuteTarget, false>,
     " <playerid>^3 restores a muted player's ability to chat"},
    {kPrivilegeModerator, "tempban", With<G_BanTarget, true>,
     " <playerid>^3 temporarily kicks a player from the server for the match"},
    {kPrivilegeModerator, "ban", With<G_BanTarget, false>, " <playerid>^3 permenantly bans a player from the server"},
    {kPrivilegeModerator, "listaccess", G_ListAccessCommand, " <page>^3 lists the accounts with access "},
    {kPrivilegeModerator, "unban", G_UnbanCommand, " <account>^3 removes a player from the banlist"},
    {kPrivilegeModerator, "opsay", G_OperatorSayCommand, " <message> ^3send a message to everyone on the server"},
    {kPrivilegeAdmin, "addadmin", With<G_PromoteTarget, kPrivilegeAdmin>,
     " <playerid>^3 give a player admin privileges"},
    {kPrivilegeAdmin, "addmod", With<G_PromoteTarget, kPrivilegeModerator>,
     " <playerid>^3 give a player moderator privileges"},
    {kPrivilegeAdmin, "demote", G_DemoteCommand, " <playerid>^3 remove a player's privileges"},
    {kPrivilegeModerator, "abort", G_AbortCommand, "^3 abandon the current game and go back to warmup"},
    {kPrivilegeModerator, "addscore", G_AddScoreCommand, " <playerid> <score>^3 add points to a player's score"},
    {kPrivilegeModerator, "addteamscore", G_AddTeamScoreCommand,
     " <team> <score>^3 add points to a team's score, use (R/B)"},
    {kPrivilegeModerator, "setmatchtime", G_SetMatchTimeCommand, " <time> ^3set match time in seconds"},
    {kPrivilegeAdmin, "rcon", nullptr, " <command> ^3run command on server"},
};
// clang-format on

bool MayUse(const GameEntity* issuer, const PrivilegedCommand& command) {
    // The null test has to come first: the console has no client whose level could be read.
    return !issuer || issuer->client->privilegeLevel >= command.lowestLevel;
}

void ListCommands(const GameEntity* issuer) {
    for (const PrivilegedCommand& command : kPrivilegedCommands) {
        // Rows above the issuer's level are left out silently. A row without a function is still
        // shown, so an admin sees rcon here although this table can't run it.
        if (MayUse(issuer, command)) G_ReplyTo(issuer, "%s%s\n", command.word, command.help);
    }
}

}  // namespace

// The result says whether the word was dealt with, not whether the command succeeded. A refusal
// for lack of privileges is true as well, since the issuer has had an answer. An unknown word and
// a row that is only listed both give false, which leaves them to the caller.
bool G_RunPrivilegedCommand(const GameEntity* issuer, std::string_view word) {
    const PrivilegedCommand* command = G_FindCommand(kPrivilegedCommands, word);
    if (!command || !command->run) return false;
    if (MayUse(issuer, *command)) {
        command->run(issuer);
    } else {
        G_ReplyTo(issuer, "You do not have the privileges required to use this command\n");
    }
    return true;
}

void G_ReplyTo(const GameEntity* issuer, const char* format, ...) {
    char text[kMaxStringChars];
    // The text is complete after this step. It is handed on through "%s" below, so a percent sign
    // in a player's name isn't read as a format a second time.
    ZARN_FORMAT_INTO(text, format);
    if (issuer) return G_SendPrint(issuer->Number(), "%s", text);
    // Tools that drive the console get the very command that a client would.
    G_ConsolePrintf("print \"%s\"", text);
}

// For a player this points into the client's own data rather than to a copy, so use it at once and
// don't keep it.
const char* G_IssuerName(const GameEntity* issuer) { return issuer ? issuer->client->playerName : "The server"; }

// Reads argument 1 as a slot number. Null means that the issuer has already been told, so callers
// just return.
GameClient* G_TargetPlayerArgument(const GameEntity* issuer) {
    const std::optional<uint32_t> slot = B_ParseUnsignedDecimal(G_SysCmdArgAt(1));
    // The order matters: the number must be parsed and within the slots before it may index
    // gameClients. Any state other than kClientFree is accepted, not just players who are fully in
    // the game.
    if (slot && G_IsClientSlot(*slot) && gameClients[*slot].connectionState != kClientFree) return &gameClients[*slot];
    // The total counts the command word too, so below 2 means that no argument was given.
    G_ReplyTo(issuer, "%s",
              G_SysCmdArgTotal() < 2 ? "Missing PlayerID (use \\players for a list)\n"
                                     : "Invalid PlayerID (use \\players for a list)\n");
    return nullptr;
}

// Looks at the first letter alone, in either case. In a team game "blue", "B" and "b" all give
// kTeamBlue, while in other games they are refused with the hint F/S. An empty result has already
// been reported to the issuer.
std::optional<Team> G_TeamArgument(const GameEntity* issuer, int index) {
    if (index >= G_SysCmdArgTotal()) {
        G_ReplyTo(issuer, "Missing TeamName\n");
        return std::nullopt;
    }
    const bool teamGame = IsTeamGame(G_GameType());
    const char letter = B_ToLower(G_SysCmdArgAt(index).text[0]);
    if (letter == 's') return kTeamSpectator;
    if (letter == 'f' && !teamGame) return kTeamFree;
    if (letter == 'r' && teamGame) return kTeamRed;
    if (letter == 'b' && teamGame) return kTeamBlue;
    G_ReplyTo(issuer, "%s", teamGame ? "Invalid TeamName (use R/B/S)\n" : "Invalid TeamName (use F/S)\n");
    return std::nullopt;
}

std::optional<int> G_IntegerArgument(int index) {
    const std::optional<double> value = B_ParseDouble(G_SysCmdArgAt(index));
    // The range is tested before the cast because converting a double that int can't hold is
    // undefined. "2.9" gives 2, "-2.9" gives -2 and "3000000000" gives nothing. No reply is sent
    // here; the callers choose a fallback with value_or.
    if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
    return static_cast<int>(*value);
}
