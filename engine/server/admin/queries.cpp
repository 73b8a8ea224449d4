/*
 * Answers the two queries of server browsers with an info string, a run of \key\value pairs, sent
 * out of band to the asker. Both answers check the challenge before anything else, gather pairs of
 * their own and add the shared ones. The status answer starts from the server-info cvars and ends
 * with a line for each connected client.
 */
#include "engine/server/admin/queries.h"

#include <string>

#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/server/cvars.h"
#include "engine/server/game/game_module.h"
#include "engine/server/level/configstrings.h"
#include "engine/server/online/game_server.h"
#include "engine/server/state.h"

namespace {

constexpr size_t kLongestChallenge = 128;

bool IsUsableChallenge(std::string_view challenge) {
    // The challenge is written into the info string of the answer, so one that would not fit its
    // form gets no answer at all.
    return challenge.size() <= kLongestChallenge && Info_IsValidToken(challenge);
}

/// A pair that cannot be written is left out without a word, or every query would print one.
void AddPair(std::span<char> info, const char* key, std::string_view value) {
    if (value.empty() || !Info_IsValidToken(value)) return;
    const std::string_view pair = B_FormatTemp("\\%s\\%.*s", key, ZARN_VIEW_ARGS(value));
    // Strictly less, to leave room for the closing zero: with 1000 characters in a buffer of 1024,
    // a pair of 23 fits and one of 24 is left out. A shorter pair may still follow.
    if (std::string_view(info.data()).size() + pair.size() < info.size()) B_strcat(info, pair);
}

void AddPair(std::span<char> info, const char* key, int value) { AddPair(info, key, std::to_string(value)); }

/// What both answers have and the server info lacks.
void AddSharedPairs(std::span<char> info, std::string_view challenge) {
    const ClientCount count = SV_CountClients();
    AddPair(info, "challenge", challenge);
    AddPair(info, "clients", count.humans + count.bots);
    AddPair(info, "g_humanplayers", count.humans);
    AddPair(info, "botPlayers", count.bots);
    AddPair(info, "hostname", svCvars.hostname->text);
    AddPair(info, "gametype", svCvars.gameType->integer);
    AddPair(info, "game", Cvar_TextOf("fs_game"));
    AddPair(info, "steamid", SV_ConfigstringText(kConfigServerSteamId));
    AddPair(info, "vac", SV_SteamGameServerIsSecure());
}

}  // namespace

ClientCount SV_CountClients() {
    ClientCount count{};
    for (const ServerClient& client : server.clients) {
        // The choice yields the field itself, not a copy, so the increment lands in the count.
        if (client.state >= kSlotConnected) ++(client.IsBot() ? count.bots : count.humans);
    }
    return count;
}

int SV_ScoreOf(const ServerClient& client) {
    const int slot = SV_ClientNumber(client);
    return SV_GameQueryScore(slot, SV_GameClientByNumber(slot).persistant[kPersistScore]);
}

void SV_AnswerInfoQuery(const net_address_t& from, std::string_view challenge) {
    if (!IsUsableChallenge(challenge)) return;
    char info[kMaxInfoString] = "";
    AddPair(info, "protocol", comCvars.protocol->integer);
    AddPair(info, "mapname", svCvars.mapName->text);
    AddPair(info, "sv_maxclients", static_cast<int>(server.clients.size()));
    AddPair(info, "g_needpass", Cvar_IntOf("g_needpass"));
    AddPair(info, "pure", svCvars.pure->integer);
    AddSharedPairs(info, challenge);
    // Added last, so long keywords cannot take the room of another pair.
    AddPair(info, "sv_keywords", svCvars.keywords->text);
    NET_OutOfBandPrint(kServerSide, from, "infoResponse\n%s", info);
}

void SV_AnswerStatusQuery(const net_address_t& from, std::string_view challenge) {
    if (!IsUsableChallenge(challenge)) return;
    // Info and players get half each, so together they stay within kMaxBigInfoString.
    char info[kMaxBigInfoString / 2];
    // This must come before the shared pairs, which are appended to the text already in the
    // buffer.
    Cvar_BuildInfoToBuffer(kCvarServerInfo, info);
    AddSharedPairs(info, challenge);

    char players[kMaxBigInfoString / 2] = "";
    for (const ServerClient& client : server.clients) {
        if (client.state >= kSlotConnected)
            B_AppendFormat(players, "%d %d \"%s\"\n", SV_ScoreOf(client), client.ping, client.name);
    }
    NET_OutOfBandPrint(kServerSide, from, "statusResponse\n%s\n%s", info, players);
}
