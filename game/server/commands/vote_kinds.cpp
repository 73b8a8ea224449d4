/*
 * Turns a called vote into a command and, once the vote has passed, carries that command out. One
 * table, kVoteKinds, ties each vote word to its disabling flag, a check and an optional action.
 * G_ValidateVote looks the word up, applies the common rules, writes a default command and lets
 * the check refuse or rewrite it. G_ExecuteVote later gets nothing but the command text and looks
 * up its first word in the same table, so a check must leave text that reads correctly there. What
 * no action handles goes to the engine's console.
 */
#include "game/server/commands/vote_kinds.h"

#include <algorithm>

#include "base/math/random.h"
#include "base/text/color_codes.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "game/server/commands/arguments.h"
#include "game/server/level/level.h"
#include "game/server/level/rotation.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

constexpr uint32_t kCoinSides = 2;
constexpr uint32_t kHighestRandomLimit = 100;

/// Tells the caller why, and gives false.
bool Refuse(const VoteRequest& request, const char* format, ...) ZARN_PRINTF(2, 3);
bool Refuse(const VoteRequest& request, const char* format, ...) {
    char text[kMaxStringChars];
    ZARN_FORMAT_INTO(text, format);
    // The finished text goes through %s, so a percent sign in it is not read as a format.
    G_SendPrint(request.caller.Number(), "%s\n", text);
    return false;
}

// A set bit in g_voteFlags disables a vote. Moderators and above are exempt, and can still call
// what is disabled for others.
bool IsForbidden(const VoteRequest& request, VoteFlag flag) {
    return (g_voteFlags.integer & flag) && !G_IsVotePrivileged(request.caller.privilegeLevel);
}

bool IsOneOf(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::ranges::any_of(words, [text](std::string_view word) { return B_SameTextNoCase(text, word); });
}

// Builds the command from both parameters, such as map arena1 duel, or map arena1 when no factory
// is given. An empty factory skips the two factory checks but still goes into the support test.
bool CheckMap(const VoteRequest& request, Proposal& proposal) {
    const char* map = request.parameter;
    const char* factory = request.secondParameter;
    if (!*map) return Refuse(request, "Missing map name.");
    if (*factory && IsForbidden(request, kNoVoteGameType)) {
        return Refuse(request, "Voting to change the gametype being played is disabled on this server.");
    }
    if (!G_MapFileExists(map)) return Refuse(request, "Map does not exist.");
    if (*factory && !G_SysIsKnownFactory(factory)) return Refuse(request, "Factory does not exist.");
    // Else the vote would pass, and the map command refuse it where only the server's console reads why.
    if (G_SysIsMapUnsupported(map, factory)) return Refuse(request, "Map not supported for this gametype.");
    B_Format(proposal.command, "map %s%s%s", map, *factory ? " " : "", factory);
    return true;
}

// The command becomes the text of the nextmap cvar, so G_ExecuteVote looks up the first word of
// that text and not nextmap itself.
bool CheckNextMap(const VoteRequest& request, Proposal& proposal) {
    G_SysCvarStringInto("nextmap", proposal.command);
    return (*proposal.command && !B_SameText(proposal.command, "map_restart 0")) ||
           Refuse(request, "No nextmap is currently set.");
}

bool CheckKickable(const VoteRequest& request, const GameClient& target) {
    return target.privilegeLevel < kPrivilegeAdmin || Refuse(request, "Voting to kick a server admin is not allowed.");
}

// Proposes a kick by slot number for the first connected player whose plain name matches, ignoring
// case. Players who share a name cannot be told apart here; clientkick can do that.
bool CheckKickByName(const VoteRequest& request, Proposal& proposal) {
    if (!*request.parameter) return Refuse(request, "Missing player name.");
    for (const GameClient& target : G_ConnectedClients()) {
        if (!B_SameTextNoCase(PlainName(target.playerName).text, request.parameter)) continue;
        if (B_SameTextNoCase(request.parameter, "all"))
            return Refuse(request, "Voting to kick all players is not allowed.");
        // The engine knows the names before they were tidied, and might find somebody else under this one.
        B_strncpyz(proposal.display, proposal.command);
        // This overwrites the default text from G_ValidateVote, so the copy for display has to be
        // made first: voters read kick "name" while clientkick 3 is what runs.
        B_Format(proposal.command, "clientkick %i", target.Number());
        return CheckKickable(request, target);
    }
    return Refuse(request, "Player %s is not on the server.", request.parameter);
}

bool CheckKickByNumber(const VoteRequest& request, Proposal& proposal) {
    if (!*request.parameter) return Refuse(request, "Missing player id.");
    const std::optional<uint32_t> slot = B_ParseUnsignedDecimal(request.parameter);
    if (!slot) return Refuse(request, "Invalid player id, parameter must be an integer.");
    // The slot test must come first, as it keeps the number within gameClients before it serves as
    // an index.
    if (!G_IsClientSlot(*slot) || !gameClients[*slot].IsConnected()) return Refuse(request, "Invalid player id.");
    B_Format(proposal.command, "clientkick %s", request.parameter);
    B_Format(proposal.display, "kick %s", gameClients[*slot].playerName);
    return CheckKickable(request, gameClients[*slot]);
}

/// What a vote for a number says when the number is missing or no number.
struct NumberRefusals {
    const char* missing;
    const char* invalid;
};

constexpr NumberRefusals kTimeLimitRefusals = {"Missing desired timelimit.",
                                               "Invalid desired timelimit, parameter must be an integer in minutes."};
constexpr NumberRefusals kFragLimitRefusals = {"Missing desired fraglimit.",
                                               "Invalid desired fraglimit, parameter must be an integer."};
constexpr NumberRefusals kTeamSizeRefusals = {"Missing desired teamsize.",
                                              "Invalid desired teamsize, parameter must be an integer."};
constexpr NumberRefusals kWeaponRespawnRefusals = {
    "Missing desired weapon respawn time.", "Invalid desired weapon respawn time, parameter must be an integer."};

// Tests whether a number could be parsed, not its value, so 0 passes. Any range is up to the
// calling check.
bool CheckNumber(const VoteRequest& request, const NumberRefusals& refusals) {
    if (!*request.parameter) return Refuse(request, "%s", refusals.missing);
    return B_ParseUnsignedDecimal(request.parameter) || Refuse(request, "%s", refusals.invalid);
}

bool CheckTimeLimit(const VoteRequest& request, Proposal&) { return CheckNumber(request, kTimeLimitRefusals); }
bool CheckFragLimit(const VoteRequest& request, Proposal&) { return CheckNumber(request, kFragLimitRefusals); }
bool CheckWeaponRespawn(const VoteRequest& request, Proposal&) { return CheckNumber(request, kWeaponRespawnRefusals); }

// Refuses a size that a team has already outgrown, then one outside the allowed range. With
// level.maxClients at 16, a team game allows up to 8 a side and other modes up to 16.
bool CheckTeamSize(const VoteRequest& request, Proposal&) {
    if (!CheckNumber(request, kTeamSizeRefusals)) return false;
    const int size = B_TextToInt(request.parameter);
    // 0 skips both the headcounts and the range, so it passes even when g_teamSizeMin is higher.
    if (size == 0) return true;
    for (const Team team : {kTeamFree, kTeamRed, kTeamBlue}) {
        if (G_TeamConnectedHeadcount(kIgnoreNobody, team) <= size) continue;
        if (team == kTeamFree) {
            G_SendPrint(request.caller.Number(),
                        "^1The arena has more than %d players. Players must leave before this teamsize can be set.^7",
                        size);
        } else {
            G_SendPrint(request.caller.Number(),
                        "^1%s has more than %d players. Players must leave the team before this teamsize can be set.^7",
                        G_TeamName(team), size);
        }
        return false;
    }
    const int limit = IsTeamGame(G_GameType()) && size <= kMaxClients ? level.maxClients / 2 : level.maxClients;
    return (size >= g_teamSizeMin.integer && size <= limit) ||
           Refuse(request, "Invalid team size. (Valid Range: %d - %d)", g_teamSizeMin.integer, limit);
}

bool CheckShuffle(const VoteRequest& request, Proposal&) {
    return !*request.parameter || Refuse(request, "Too many parameters called for a shuffle.");
}

// The parameter may be left out. A side named by the caller is checked but has no part in the
// toss, since TossCoin ignores its parameter.
bool CheckCoinToss(const VoteRequest& request, Proposal&) {
    return IsOneOf(request.parameter, {"", "h", "heads", "t", "tails"}) ||
           Refuse(request, "Valid cointoss parameters are:    ^5heads    ^5tails ^7");
}

bool CheckRandom(const VoteRequest& request, Proposal&) {
    const std::optional<uint32_t> limit = B_ParseUnsignedDecimal(request.parameter);
    if (!limit) return Refuse(request, "Invalid upper limit, parameter must be an integer.");
    return (*limit >= kCoinSides && *limit <= kHighestRandomLimit) ||
           Refuse(request, "Invalid upper limit. (Valid Range: 2 - 100)");
}

// Case does not matter. An empty parameter matches neither word and is refused.
bool CheckChoice(const VoteRequest& request, std::string_view first, std::string_view second, const char* refusal) {
    return IsOneOf(request.parameter, {first, second}) || Refuse(request, "%s", refusal);
}

bool CheckLoadouts(const VoteRequest& request, Proposal&) {
    return CheckChoice(request, "on", "off", "^3Valid loadout options are:    ^5ON    ^5OFF^7");
}
bool CheckTimers(const VoteRequest& request, Proposal&) {
    return CheckChoice(request, "on", "off", "^3Valid item timer options are:    ^5ON    ^5OFF^7");
}
bool CheckAmmo(const VoteRequest& request, Proposal&) {
    return CheckChoice(request, "global", "weap", "^3Valid ammo options are:    ^5GLOBAL    ^5WEAP^7");
}

// These act on a vote that has passed. They give false to leave it to the engine's console.

bool TossCoin(std::string_view) {
    // A draw below half of kRand15Max scales to 0, which is tails, and one from half upwards to 1,
    // which is heads. A draw of kRand15Max itself would give 2 and so be tails.
    const bool heads = BG_Rand15() * static_cast<int>(kCoinSides) / kRand15Max == 1;
    G_SendPrint(kAllClients, "^3The coin is: ^5%s^7\n", heads ? "HEADS" : "TAILS");
    return true;
}

bool DrawNumber(std::string_view parameter) {
    const int limit = B_TextToInt(parameter);
    // Announces heads or tails instead of a 1 or 2, so random 2 ends just like cointoss.
    if (limit == kCoinSides) return TossCoin(parameter);
    // A draw of 0 gives 1. A draw of kRand15Max itself would give 1 + limit, say 11 for a limit of
    // 10, which the minimum brings back to 10.
    G_SendPrint(kAllClients, "^3Random number is: ^5%d^7\n", std::min(1 + BG_Rand15() * limit / kRand15Max, limit));
    return true;
}

bool SetLoadouts(std::string_view parameter) {
    // Stores 1 for on and 0 for other text; CheckLoadouts accepts nothing but on and off.
    G_SysCvarAssignInt("g_loadout", B_SameTextNoCase(parameter, "on"));
    return true;
}

bool SetTimers(std::string_view parameter) {
    G_SysCvarAssignInt("g_itemTimers", B_SameTextNoCase(parameter, "on"));
    return true;
}

// Global ammo is stored as 1 and weap as 0. The cvar is written before the restart is queued, so
// the restarted map finds the new value.
bool SetAmmo(std::string_view parameter) {
    G_SysCvarAssignInt("g_ammoPack", B_SameTextNoCase(parameter, "global"));
    G_SysAppendCommandText("map_restart 0\n");
    return true;
}

bool SetWeaponRespawn(std::string_view parameter) {
    G_SysCvarAssignInt("g_weaponRespawn", B_TextToInt(parameter));
    return true;
}

// Outside team games this gives false, which passes the shuffle command on to the console.
bool Shuffle(std::string_view) {
    if (IsTeamGame(G_GameType())) G_ShuffleTeams();
    return IsTeamGame(G_GameType());
}

/// Players may have joined since the vote was called.
bool BlockOutgrownTeamSize(std::string_view parameter) {
    const int size = B_TextToInt(parameter);
    for (const Team team : {kTeamRed, kTeamBlue}) {
        if (size == 0 || G_TeamHeadcount(kIgnoreNobody, team) <= size) continue;
        G_SendPrint(kAllClients, "^1%s has more than %d players.\n", G_TeamName(team), size);
        // True means that nothing is left to do, which keeps the command from the console. With a
        // size of 4 and 5 players in red, the vote has passed but its command is dropped.
        return true;
    }
    // The size is 0 or both teams fit, so the console gets the teamsize command.
    return false;
}

// One kind of vote. Without a check its parameter is accepted as it is, and without an execute its
// command goes to the engine's console.
struct VoteKind {
    const char* word;
    // The bit of g_voteFlags that disables it. Kinds may share one, as kick and clientkick do.
    VoteFlag flag;
    const char* description;
    // May replace the default command and fill in the display text. Gives false after telling the
    // caller why.
    bool (*check)(const VoteRequest& request, Proposal& proposal) = nullptr;
    bool (*execute)(std::string_view parameter) = nullptr;
    const char* midGameRefusal = nullptr;  ///< For a vote that belongs to the warm-up.
};

// The table is searched when a vote is called and again when its command runs. The second search
// sees the first word of the final command: a kick by name runs as clientkick, so an execute on
// the kick row would not be reached by it.
constexpr VoteKind kVoteKinds[] = {
    {"map", kNoVoteMap, "Voting to change the map being played", CheckMap},
    {"map_restart", kNoVoteMapRestart, "Voting on a map restart"},
    {"nextmap", kNoVoteNextMap, "Voting to move to the next map", CheckNextMap},
    {"kick", kNoVoteKick, "Voting to kick a player", CheckKickByName},
    {"clientkick", kNoVoteKick, "Voting to kick a player", CheckKickByNumber},
    {"timelimit", kNoVoteTimeLimit, "Voting to change the games time limit", CheckTimeLimit},
    {"fraglimit", kNoVoteFragLimit, "Voting to change the games frag limit", CheckFragLimit},
    {"shuffle", kNoVoteShuffle, "Voting to shuffle the teams", CheckShuffle, Shuffle,
     "Voting to shuffle the teams is only permitted during warmup."},
    {"teamsize", kNoVoteTeamSize, "Voting to change team size", CheckTeamSize, BlockOutgrownTeamSize},
    {"cointoss", kNoVoteRandom, "Voting to coin toss", CheckCoinToss, TossCoin},
    {"random", kNoVoteRandom, "Random number generation", CheckRandom, DrawNumber},
    {"loadouts", kNoVoteLoadouts, "Voting to alter loadouts", CheckLoadouts, SetLoadouts,
     "Voting to alter loadouts is only allowed during the warm up period."},
    {"ammo", kNoVoteAmmo, "Voting to alter the ammo system", CheckAmmo, SetAmmo,
     "Voting to alter the ammo system is only allowed during the warm up period."},
    {"timers", kNoVoteTimers, "Voting to alter the item timers", CheckTimers, SetTimers,
     "Voting to alter the item timers is only allowed during the warm up period."},
    {"weaprespawn", kNoVoteWeaponRespawn, "Voting to change the weapon respawn time", CheckWeaponRespawn,
     SetWeaponRespawn},
};

void G_ListVoteCommands(int clientNum) {
    // Red marks a disabled vote and cyan an open one. Privilege is not considered, so a moderator
    // also sees red for votes that IsForbidden would let through.
    const auto color = [](VoteFlag flag) { return g_voteFlags.integer & flag ? kTextRed : kTextCyan; };
    G_SendPrint(clientNum, "^3Callvote commands:\n");
    G_SendPrint(clientNum, "^%imap           ^%inextmap        ^%imap_restart   ^7\n", color(kNoVoteMap),
                color(kNoVoteNextMap), color(kNoVoteMapRestart));
    G_SendPrint(clientNum, "^%ikick          ^%iclientkick                      ^7\n", color(kNoVoteKick),
                color(kNoVoteKick));
    G_SendPrint(clientNum, "^%ishuffle       ^%iteamsize       ^%icointoss      ^7\n", color(kNoVoteShuffle),
                color(kNoVoteTeamSize), color(kNoVoteRandom));
    G_SendPrint(clientNum, "^%itimelimit     ^%ifraglimit      ^%iweaprespawn   ^7\n", color(kNoVoteTimeLimit),
                color(kNoVoteFragLimit), color(kNoVoteWeaponRespawn));
    G_SendPrint(clientNum, "^%iloadouts      ^%iammo           ^%itimers        ^7\n", color(kNoVoteLoadouts),
                color(kNoVoteAmmo), color(kNoVoteTimers));
    G_SendPrint(clientNum, "Usage: ^3\\callvote <command> <params>^7\n");
}

}  // namespace

// The Duel and warm-up rules bind moderators too; IsForbidden is the one test here that privilege
// lifts. After false the proposal may be unset or half written and must not be used.
bool G_ValidateVote(const VoteRequest& request, Proposal& proposal) {
    const VoteKind* kind = G_FindCommand(kVoteKinds, request.word);
    if (!kind) {
        G_ListVoteCommands(request.caller.Number());
        return false;
    }
    if (kind->flag == kNoVoteTeamSize && G_GameType() == kGameDuel)
        return Refuse(request, "Teamsize is not available in Duel.");
    if (IsForbidden(request, kind->flag)) return Refuse(request, "%s is disabled on this server.", kind->description);
    if (kind->midGameRefusal && request.midGame) return Refuse(request, "%s", kind->midGameRefusal);

    // The default command, such as timelimit "20". It has to be written before the check runs,
    // because a check may replace it or copy it.
    B_Format(proposal.command, "%s \"%s\"", kind->word, request.parameter);
    // The proposal may arrive uninitialised, and a display still empty after the check means that
    // the check chose no text of its own.
    proposal.display[0] = '\0';
    if (kind->check && !kind->check(request, proposal)) return false;
    if (proposal.display[0] == '\0') B_strncpyz(proposal.display, proposal.command);
    return true;
}

void G_ExecuteVote(const char* command) {
    TextCursor cursor(command);
    const VoteKind* kind = G_FindCommand(kVoteKinds, B_NextTokenAnyLine(cursor));
    // The second token is read when there is an execute to take it. Otherwise, or when execute
    // gives false, the console gets the whole command from its first word: timelimit "20" goes
    // there, a cointoss does not.
    if (kind && kind->execute && kind->execute(B_NextTokenAnyLine(cursor))) return;
    G_SysAppendCommandText(B_FormatTemp("%s\n", command));
}
