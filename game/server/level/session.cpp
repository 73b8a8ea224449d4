/*
 * Carries each client's session across a change of level as a line of numbers in a cvar. Saving
 * flattens the session into an array ordered by SessionWord and prints it; restoring parses the
 * text, lays the numbers over a set of defaults and brings most of them into range before they
 * reach the client. The number of words tells the current layout from the older one. The game type
 * is saved beside the sessions, so that the next level can tell whether they still fit.
 */
#include "game/server/level/session.h"

#include <charconv>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "game/server/clients/team_change.h"
#include "game/server/level/level.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

/// The numbers of a session text, in their order.
enum SessionWord {
    // WordsOf fills its array by position, so the two orders must change together.
    kWordTeam,
    kWordQueueJoinTime,
    kWordSpecMode,
    kWordSpecTarget,
    kWordLoadoutWeapon,
    kWordWins,
    kWordLosses,
    kWordLeadsTeam,
    kWordPrivilege,
    kWordSpectatorOnly,
    kWordQueuePosition,
    kWordVoiceMuted,
    kWordBot,
    // 13 words mark the current layout; a text with 7 to 12 is read by kOlderLayout. A change to
    // this count therefore changes how stored texts are understood.
    kSessionWordCount,
};

/// Older versions wrote the first seven or more of these.
constexpr SessionWord kOlderLayout[] = {kWordTeam,          kWordQueueJoinTime, kWordSpecMode,   kWordSpecTarget,
                                        kWordWins,          kWordLosses,        kWordLeadsTeam,  kWordLoadoutWeapon,
                                        kWordSpectatorOnly, kWordQueuePosition, kWordVoiceMuted, kWordPrivilege};
constexpr size_t kFewestWords = 7;

using SessionWords = std::array<int, kSessionWordCount>;
using WordList = FixedVector<int, kSessionWordCount>;

// Client 3 has "session3".
const char* CvarOf(const GameClient& client) { return B_FormatTemp("session%i", client.Number()); }

/// With `prefixes`, "0x" begins a hexadecimal number and "0" an octal one.
std::optional<int> ParseWord(std::string_view text, bool prefixes) {
    const bool negative = text.starts_with('-');
    // Takes off one sign only. from_chars accepts no sign for an unsigned number, so "--5" is
    // refused.
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    int base = 10;
    // With prefixes, "0x1F" gives 31 and "010" gives 8; a bare "0" is read as octal and is still
    // 0.
    if (prefixes && text.starts_with('0')) base = B_HasPrefix(text, "0x") ? 16 : 8;
    if (base == 16) text.remove_prefix(2);

    uint32_t magnitude = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, magnitude, base);
    // Widened before the sign is applied, so that -2147483648 is accepted while 2147483648 fails
    // the range test below.
    const int64_t value = negative ? -int64_t{magnitude} : magnitude;
    // `stop != end` refuses trailing characters, as in "12a", and an empty number is an error of
    // from_chars.
    if (error != std::errc() || stop != end || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

/// Empty when anything about the text is wrong.
WordList ParseWords(const char* text) {
    WordList words;
    TextCursor cursor(text);
    while (*B_NextTokenAnyLine(cursor) != '\0') {
        // The size so far is the position of the word being read. The join time is second in both
        // layouts, and it is the one word read as plain decimal, where "010" means 10.
        const std::optional<int> word = ParseWord(cursor.token, words.size() != kWordQueueJoinTime);
        // push_back fails once the list is full, so a 14th word discards the whole text.
        if (!word || !words.push_back(*word)) return {};
    }
    return words;
}

// Serves both for saving and for the defaults in G_RestoreSessionData.
SessionWords WordsOf(const ClientSession& session) {
    return {session.currentTeam,    session.queueJoinTime, session.specMode,      session.specTarget,
            session.loadoutWeapon,  session.wins,          session.losses,        session.leadsTeam,
            session.privilegeLevel, session.spectatorOnly, session.queuePosition, session.voiceMuted,
            session.botSessionWord};
}

// Stored numbers may not fit this level: an unknown team becomes spectator, a mode above the
// scoreboard becomes free, and an unknown weapon becomes none. The target is checked against
// level.maxClients, which must be set by now, and falls back to 0.
ClientSession SessionOf(const SessionWords& words) {
    const int target = words[kWordSpecTarget];
    return {
        .currentTeam = B_InRange(words[kWordTeam], kTeamCount) ? static_cast<Team>(words[kWordTeam]) : kTeamSpectator,
        .queueJoinTime = words[kWordQueueJoinTime],
        .specMode = words[kWordSpecMode] > kSpectateScoreboard ? kSpectateFree
                                                               : static_cast<SpectatorMode>(words[kWordSpecMode]),
        .specTarget = target >= kFollowSecondPlayer && target < level.maxClients ? target : 0,
        .loadoutWeapon = IsWeapon(words[kWordLoadoutWeapon]) ? words[kWordLoadoutWeapon] : int{kWeaponNone},
        .wins = words[kWordWins],
        .losses = words[kWordLosses],
        .leadsTeam = words[kWordLeadsTeam] != 0,
        .privilegeLevel = static_cast<PrivilegeLevel>(words[kWordPrivilege]),
        .spectatorOnly = words[kWordSpectatorOnly] != 0,
        .queuePosition = words[kWordQueuePosition],
        .voiceMuted = words[kWordVoiceMuted] != 0,
        .botSessionWord = words[kWordBot],
    };
}

}  // namespace

void G_NewSessionData(GameClient& client) {
    const bool autoJoin = IsTeamGame(G_GameType()) && g_teamAutoJoin.integer;
    // The team is set before the announcement, which names the spectators as the team the client
    // came from.
    client.currentTeam = autoJoin ? G_TeamForNewPlayer(client.Number()) : kTeamSpectator;
    if (autoJoin) G_AnnounceTeamJoin(client, kTeamSpectator);
    client.specMode = kSpectateFree;
    client.queueJoinTime = G_SysWallClock();
    client.queuePosition = 0;
    client.spectatorOnly = G_GameType() == kGameDuel;
}

// Starts from a spectator's defaults with the privilege the client already holds. Words that an
// older text lacks keep these defaults: with seven words, the weapon, queue position, mute and
// privilege are not touched.
void G_RestoreSessionData(GameClient& client) {
    SessionWords words =
        WordsOf({.currentTeam = kTeamSpectator, .specMode = kSpectateFree, .privilegeLevel = client.privilegeLevel});
    const WordList stored = ParseWords(G_SysCvarText(CvarOf(client)).text);
    // A malformed text yields no words and so fails here too.
    if (stored.size() >= kFewestWords) {
        for (size_t i = 0; i < stored.size(); ++i) words[stored.full() ? i : size_t{kOlderLayout[i]}] = stored[i];
    }
    // Assigns only the ClientSession part; the rest of the client stays as it is.
    static_cast<ClientSession&>(client) = SessionOf(words);
    // Comes after the restore, because it overrides the stored team.
    if (g_teamSpawnAsSpec.integer && IsTeamGame(G_GameType()) && G_InWarmup()) client.currentTeam = kTeamSpectator;
}

void G_SaveClientSession(const GameClient& client) {
    char text[kMaxCvarText] = "";
    // "%i" writes no leading zeros, so ParseWord does not mistake a saved number for an octal one.
    for (int word : WordsOf(client)) B_AppendFormat(text, "%s%i", text[0] == '\0' ? "" : " ", word);
    G_SysCvarAssign(CvarOf(client), text);
}

void G_ClearClientSession(const GameClient& client) { G_SysCvarAssign(CvarOf(client), ""); }

// Clients that are still connecting are saved as well, or they would lose their session in the
// change of map.
void G_SaveSessionData() {
    G_SysCvarAssignInt("session", G_GameType());
    for (const GameClient& client : G_PresentClients()) G_SaveClientSession(client);
}

// Has to run after `level` is cleared, or the flag would be lost. A server with nothing stored yet
// counts as changed.
void G_CheckSessionGametype() {
    const EngineText stored = G_SysCvarText("session");
    if (!stored.empty() && B_TextToInt(stored) == G_GameType()) return;
    G_ConsolePrintf("Gametype changed, clearing session data.\n");
    level.newSession = true;
}
