/*
 * Writes the friend list as a JSON array into a caller's fixed buffer. The provider is asked
 * first; if it cannot give a list, the clients of the current game are written instead, as objects
 * with a different set of keys. Objects are appended one after another at the end of the text, and
 * a shared `first` flag decides on the comma. An object goes in whole or is left out, so a full
 * buffer shortens the list without breaking its syntax.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/client/identity/players.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/operations.h"
#include "engine/webui/bridge/json_text.h"
#include "engine/webui/steam/steam_data.h"

// The page's friend list: the player's Steam friends when the provider can list them, else the players of the
// current game that have a Steam identity.

namespace {

/// The immediate friends of the Steam API.
constexpr int32_t kImmediateFriends = 4;
// A longer list is not shortened: the provider's answer is dropped and the game's clients are
// listed.
constexpr uint32_t kMostFriends = 512;
constexpr int kMaxClients = 64;
constexpr size_t kFriendObjectBytes = 8192;
constexpr size_t kGameObjectBytes = 256;
constexpr size_t kClientNameBytes = 80;

constexpr const char* kPersonaStates[] = {"Offline",          "Online",          "Busy",     "Away", "Snooze",
                                          "Looking to trade", "Looking to play", "Invisible"};

// The first match wins: the friend's own status text, then lobby, this game, another game, and
// last the persona state. A friend in this game without a lobby id therefore reads as playing.
std::string PresenceText(const ZarnSteamFriend& record) {
    const std::string_view status = B_FieldText(record.richStatus);
    if (!status.empty()) return std::string(status);
    if ((record.flags & kSteamFriendInThisGame) && record.lobbyId) return "In a lobby";
    if (record.flags & kSteamFriendInThisGame) return "Playing Brask Live";
    if (record.flags & kSteamFriendInGame) return "Playing other game";
    return CL_WebHost_PersonaStateText(record.personaState);
}

// Returns a bare JSON value, an object or null, which the caller inserts without quotes. The
// longest object is about 108 characters, well inside the buffer. The 64-bit lobby id is a string
// because a JavaScript number is exact only up to 2^53.
std::string GameObject(const ZarnSteamFriend& record) {
    if (!(record.flags & kSteamFriendInGame)) return "null";
    char game[kGameObjectBytes];
    Com_sprintf(game, "{\"lobby\":\"%llu\",\"appid\":%u,\"ip\":%u,\"port\":%u,\"queryport\":%u}",
                static_cast<unsigned long long>(record.lobbyId), record.gameAppId, record.gameIp, record.gamePort,
                record.gameQueryPort);
    return game;
}

// The quotes are part of the result, so that a missing nickname can be the JSON value null and not
// the text "null".
std::string Nickname(const ZarnSteamFriend& record) {
    if (!(record.flags & kSteamFriendHasNickname)) return "null";
    return "\"" + CL_WebHost_JsonEscaped(B_FieldText(record.nickname), 256) + "\"";
}

/// The friends of the provider, without the local user; false when the provider cannot list them.
bool AppendProviderFriends(char* dst, size_t size) {
    if (!SteamProvider_HasCapabilities(ZARN_STEAM_CAP_FRIENDS)) return false;
    uint32_t count = 0;
    // The first call passes no buffer and only asks for the count; the second fetches the records.
    const int32_t result = SteamProvider_GetFriends(kImmediateFriends, nullptr, 0, &count);
    // No friends is a valid answer. Returning true keeps the list empty and does not bring in the
    // game's clients.
    if (result == ZARN_STEAM_OK && count == 0) return true;
    if (result != ZARN_STEAM_BUFFER_TOO_SMALL || count < 1 || count > kMostFriends) return false;
    std::vector<ZarnSteamFriend> friends(count);
    for (ZarnSteamFriend& record : friends) record.size = sizeof(record);
    uint32_t fetched = 0;
    // Up to this point nothing has been appended, so after any false return the other list can
    // start directly behind the bracket.
    if (SteamProvider_GetFriends(kImmediateFriends, friends.data(), count, &fetched) != ZARN_STEAM_OK) return false;
    uint64_t self = 0;
    CL_WebHost_LocalSteamId(self);
    bool first = true;
    // The second call reports its own count, which may differ from the first; the smaller one
    // keeps the index inside the vector.
    for (uint32_t i = 0; i < std::min(fetched, count); ++i) {
        // If the local id stays 0, this matches only records without an id, which would be left
        // out anyway.
        if (friends[i].steamId == self) continue;
        // When an object does not fit, the list ends there and still counts as the provider's.
        if (!CL_WebHost_AppendFriendJson(dst, size, friends[i], &first)) break;
    }
    return true;
}

void AppendGameClients(char* dst, size_t size) {
    bool first = true;
    for (int clientNum = 0; clientNum < kMaxClients; ++clientNum) {
        ClientSteamInfo info{};
        // A skipped slot leaves `first` alone, so the comma depends on what was written and not on
        // the client number.
        if (!CL_ParseClientSteamInfo(clientNum, info)) continue;
        // The id is given whole as text and also as two 32-bit halves: 0x0110000100000001 gives
        // low 1 and high 17825793.
        const bool fitted = CL_WebHost_JsonAppendWhole(
            dst, size,
            "%s{\"clientNum\":%d,\"steamId\":\"%llu\",\"identityLow\":%u,\"identityHigh\":%u,\"name\":\"%s\","
            "\"cleanName\":\"%s\",\"muted\":%s}",
            first ? "" : ",", clientNum, static_cast<unsigned long long>(info.steamId),
            static_cast<uint32_t>(info.steamId), static_cast<uint32_t>(info.steamId >> 32),
            CL_WebHost_JsonEscaped(B_FieldText(info.name), kClientNameBytes).c_str(),
            CL_WebHost_JsonEscaped(B_FieldText(info.cleanName), kClientNameBytes).c_str(),
            CL_IsSteamIdMuted(info.steamId) ? "true" : "false");
        if (!fitted) return;
        first = false;
    }
}

}  // namespace

const char* CL_WebHost_PersonaStateText(int state) {
    // State 2 gives "Busy"; -1 or 8 lies outside the eight entries and gives "Unknown".
    return state >= 0 && state < static_cast<int>(std::size(kPersonaStates)) ? kPersonaStates[state] : "Unknown";
}

void CL_WebHost_FriendListJson(char* dst, size_t size) {
    if (!dst || size == 0) return;
    // The text must be terminated before anything is appended, because the end is found with
    // strlen.
    dst[0] = '\0';
    CL_WebHost_JsonAppendf(dst, size, "[");
    if (!AppendProviderFriends(dst, size)) AppendGameClients(dst, size);
    CL_WebHost_JsonAppendf(dst, size, "]");
}

// The caller owns the buffer, and must expect null when it could not be made.
std::unique_ptr<char[]> CL_WebHost_BuildFriendList() {
    std::unique_ptr<char[]> list = CL_WebHost_NewText(kFriendListBytes);
    if (list) CL_WebHost_FriendListJson(list.get(), kFriendListBytes);
    return list;
}

bool CL_WebHost_AppendFriendJson(char* dst, size_t size, const ZarnSteamFriend& record, bool* first) {
    // A record without an id is skipped, not failed: true lets the caller go on to the next
    // friend.
    if (!record.steamId) return true;
    const unsigned long long id = record.steamId;
    const std::string name = CL_WebHost_JsonEscaped(B_FieldText(record.personaName), 256);
    const std::string status = CL_WebHost_JsonEscaped(B_FieldText(record.richStatus), 1024);
    const bool inThisGame = record.flags & kSteamFriendInThisGame;
    // Only a `first` that points to true leaves out the comma; with a null pointer the object
    // starts with one.
    const std::string object =
        B_FormatTemp("%s{\"id\":\"%llu\",\"steamId\":\"%llu\",\"name\":\"%s\",\"personaName\":\"%s\",",
                     first && *first ? "" : ",", id, id, name.c_str(), name.c_str());
    std::string text = object;
    text += B_FormatTemp("\"avatar\":\"%s%llu\",\"avatarUrl\":\"%s%llu\",\"avatarSmall\":\"%s%llu\",", kAvatarLarge, id,
                         kAvatarLarge, id, kAvatarSmall, id);
    text += B_FormatTemp("\"avatarLarge\":\"%s%llu\",\"image\":\"%s%llu\",\"profileUrl\":\"%s%llu\",", kAvatarLarge, id,
                         kAvatarLarge, id, kSteamProfileBase, id);
    text += B_FormatTemp("\"avatarSize\":\"large\",\"state\":%d,\"personaState\":%d,\"stateText\":\"%s\",",
                         record.personaState, record.personaState, CL_WebHost_PersonaStateText(record.personaState));
    text += B_FormatTemp("\"relationship\":%d,\"nickname\":%s,", record.relationship, Nickname(record).c_str());
    // These two keys carry the friend's own status text, possibly empty; the next two carry the
    // text chosen by PresenceText, with its fallbacks.
    text += "\"status\":\"" + status + "\",\"richPresence\":\"" + status + "\",";
    const std::string presence = CL_WebHost_JsonEscaped(PresenceText(record), 1024);
    text += "\"statusText\":\"" + presence + "\",\"presence\":\"" + presence + "\",";
    text += "\"lanIp\":\"" + CL_WebHost_JsonEscaped(B_FieldText(record.richLanIp), 128) + "\",";
    text += "\"connect\":\"" + CL_WebHost_JsonEscaped(B_FieldText(record.richConnect), 1024) + "\",";
    text += B_FormatTemp("\"playingBrask\":%d,\"playingBraskLive\":%d,\"appId\":%u,\"lobbyId\":\"%llu\",", inThisGame,
                         inThisGame, record.gameAppId, static_cast<unsigned long long>(record.lobbyId));
    text += B_FormatTemp("\"gameId\":\"%llu\",\"game\":%s}", static_cast<unsigned long long>(record.gameId),
                         GameObject(record).c_str());
    // An object of this size or more is refused even if the buffer has room, which also ends the
    // provider's list.
    if (text.size() >= kFriendObjectBytes) return false;
    const size_t length = std::strlen(dst);
    // Keeps one byte beyond the terminator for the closing bracket. With a size of 100 and 40
    // characters present, 58 more are accepted and 59 are refused.
    if (length + text.size() + 1 >= size) return false;
    std::memcpy(dst + length, text.c_str(), text.size() + 1);
    // Cleared only after the copy, so a refused object does not cause a comma before the next one.
    if (first) *first = false;
    return true;
}
