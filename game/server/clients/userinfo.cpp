/*
 * Reads a client's userinfo, a text of keys and values, into its GameClient and publishes a
 * shortened form as the player's configstring. ClientUserinfoChanged drives this: it fetches and
 * validates the text, takes the preferences, settles the name, renumbers the queue, and then
 * either drops the client or publishes. The order matters, because the deformed check compares the
 * settled name and the published text holds results of the earlier steps. G_SetUserinfoNumber
 * stores one changed key and sends the client down the same path.
 */
#include "game/server/clients/userinfo.h"

#include "abi/game/configstrings.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/clients/connection.h"
#include "game/server/clients/duel_queue.h"
#include "game/server/clients/extension_handshake.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

constexpr int kNoHandicap = 100;
constexpr int kLastNameNumber = 99;
constexpr size_t kLongestModelName = 63;
constexpr size_t kLongestColorName = 7;

// A taken name gets a number in front: a second "Ann" becomes "(2) Ann", a third "(3) Ann". Each
// try is formatted from `tidy`, so prefixes do not pile up. After 99 the loop stops and that last
// form stays, even if it is in use.
void ChooseName(GameClient& client, std::string_view wanted) {
    char tidy[kMaxStringChars];
    G_TidyName(wanted, tidy);
    B_strncpyz(client.playerName, tidy);
    for (int number = 2; number <= kLastNameNumber && G_NameInUse(client.Number(), client.playerName); ++number) {
        B_Format(client.playerName, "(%i) %s", number, tidy);
    }
    // This comes after the search for a free name, so several scoreboard spectators can share it.
    if (client.IsSpectator() && client.specMode == kSpectateScoreboard) B_strncpyz(client.playerName, "scoreboard");
}

void TakeName(GameClient& client, std::string_view userinfo) {
    char oldName[kMaxPlayerName];
    // ChooseName overwrites the name in place, so the old one is copied first for the comparison
    // and the message.
    B_strncpyz(oldName, client.playerName);
    ChooseName(client, Info_Find(userinfo, "name"));
    if (client.IsConnected() && !B_SameText(oldName, client.playerName)) {
        G_SendPrint(kAllClients, "%s^7 renamed to %s\n", oldName, client.playerName);
    }
}

void TakePreferences(GameClient& client, std::string_view userinfo) {
    client.isLocal = G_IsLocalUserinfo(userinfo);
    client.predictsPickups = Info_IntForKey(userinfo, "cg_predictItems") != 0;
    // The bits are joined, so a client can add actions but cannot switch off those the server
    // sets: 1 from the client and 4 from the server give 5.
    if (!client.IsBot()) client.autoAction = Info_IntForKey(userinfo, "cg_autoAction") | g_autoAction.integer;
    client.handicapHealth = client.ps.stats[kStatMaxHealth] = G_HandicapHealth(userinfo);
    const std::string_view overlay = Info_Find(userinfo, "teamoverlay");
    // Outside team games a missing key counts as on; it takes a value that reads as 0 to turn the
    // overlay off.
    client.teamOverlay = IsTeamGame(G_GameType()) || overlay.empty() || B_TextToInt(overlay) != 0;
    B_strncpyz(client.country, Info_Find(userinfo, "country"));
}

/// No real client sends so little.
bool IsDeformed(const GameClient& client, std::string_view userinfo) {
    // All four signs must hold together, so one colour or an account number is enough to pass.
    return B_SameText(client.playerName, kUnnamedPlayer) && Info_Find(userinfo, "color1").empty() &&
           Info_Find(userinfo, "color2").empty() && client.accountNumber == 0;
}

/// True when the client was dropped.
bool RejectDeformed(int clientNum, EngineText userinfo) {
    // Both messages below print the whole text, so the password is removed first.
    Info_DeleteKey(userinfo.text, "password");
    if (!g_kickBadUserinfo.integer) {
        G_ConsolePrintf("Found client %i with deformed userinfo, but cowardly refusing to kick: %s\n", clientNum,
                        userinfo.text);
        return false;
    }
    G_ConsolePrintf("Dropping client %i for a deformed userinfo: %s\n", clientNum, userinfo.text);
    G_SysDisconnectClient(clientNum, kDeformedUserinfo);
    return true;
}

void PublishPlayer(const GameClient& client, std::string_view userinfo) {
    char text[kMaxStringChars];
    const auto copy = [&](const char* key, const char* sourceKey, size_t longest) {
        // Longer values are cut rather than refused: a model name of 70 characters keeps its first
        // 63.
        const std::string_view value = Info_Find(userinfo, sourceKey).substr(0, longest);
        // A view need not end in a zero byte, so its length is passed along, and an empty one is
        // replaced by "".
        B_AppendFormat(text, "\\%s\\%.*s", key, static_cast<int>(value.size()), value.empty() ? "" : value.data());
    };
    // This starts the text, and everything after it appends, so it has to come first.
    B_Format(text, "n\\%s\\t\\%i", client.playerName, client.currentTeam);
    copy("model", "model", kLongestModelName);
    copy("hmodel", "headmodel", kLongestModelName);
    copy("c1", "color1", kLongestColorName);
    copy("c2", "color2", kLongestColorName);
    B_AppendFormat(text, "\\hc\\%i\\w\\%i\\l\\%i", client.handicapHealth, client.wins, client.losses);
    if (client.IsBot()) copy("skill", "skill", std::string_view::npos);
    B_AppendFormat(text, "\\tt\\%d\\tl\\%d\\rp\\%d\\p\\%d\\so\\%i\\pq\\%i", Info_IntForKey(userinfo, "teamtask"),
                   client.leadsTeam, client.exitReady || client.IsBot(), client.privilegeLevel, client.spectatorOnly,
                   client.queuePosition);
    if (!client.IsBot())
        B_AppendFormat(text, "\\st\\%s\\c\\%s", G_AccountNumberText(client.accountNumber), client.country);

    G_SysStoreConfigstring(kConfigPlayers + client.Number(), text);
    G_LogLine("ClientUserinfoChanged: %i %s\n", client.Number(), text);
}

}  // namespace

bool G_IsLocalUserinfo(std::string_view userinfo) { return Info_Find(userinfo, "ip") == "localhost"; }

int G_HandicapHealth(std::string_view userinfo) {
    const int handicap = Info_IntForKey(userinfo, "handicap");
    // A handicap outside 1 to 100 counts as none.
    if (handicap < 1 || handicap > kNoHandicap) return g_startingHealth.integer;
    // With a starting health of 125, handicap 50 gives 6250 / 100 = 62. With a starting health of
    // 50, handicap 1 rounds down to 0, and the next line then returns the full 50.
    const int64_t health = int64_t{handicap} * g_startingHealth.integer / kNoHandicap;
    return health >= 1 ? static_cast<int>(health) : g_startingHealth.integer;
}

void G_SetUserinfoNumber(int clientNum, const char* key, int value) {
    EngineText userinfo = G_SysFetchUserinfo(clientNum);
    Info_SetValueForKey(userinfo.text, key, B_FormatTemp("%d", value));
    // The text must be stored before the call below, which fetches it afresh.
    G_SysStoreUserinfo(clientNum, userinfo.text);
    ClientUserinfoChanged(clientNum);
}

// False means that the text was malformed or the client was dropped. A free slot with valid text
// gives true, though nothing is taken from it.
bool ClientUserinfoChanged(int clientNum) {
    GameClient& client = gameClients[clientNum];
    const bool present = client.connectionState != kClientFree;
    client.floodDecayTime = level.levelTime;

    const EngineText userinfo = G_SysFetchUserinfo(clientNum);
    if (!Info_IsValid(userinfo)) {
        if (present) G_SysDisconnectClient(clientNum, kMalformedUserinfo);
        return false;
    }
    if (!present) return true;

    G_ExtensionUserinfoChanged(client, userinfo);
    TakePreferences(client, userinfo);
    TakeName(client, userinfo);
    // The published text includes the queue position, so the queue is numbered before
    // PublishPlayer.
    G_AssignQueuePositions();
    if (IsDeformed(client, userinfo) && RejectDeformed(clientNum, userinfo)) return false;
    PublishPlayer(client, userinfo);
    return true;
}
