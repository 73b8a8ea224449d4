/*
 * Turns one server's answers into JSON events for the page. A request replaces the single running
 * query in the host state, and the answers come back later as provider events or server packets,
 * which are matched against that query before they are published. Event names and payloads for
 * players, rules and endings read the query's id, so they must be queued before the query is
 * reset. Details from an info string and from a Steam record are first gathered in one struct and
 * then formatted by one function. Refreshes of the whole list use the same details functions.
 */
#include <string>

#include "abi/steam/application.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/client/browser/server_lists.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/net/address.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/operations.h"
#include "engine/webui/bridge/json_text.h"
#include "engine/webui/bridge/native_requests.h"
#include "engine/webui/bridge/page_events.h"
#include "engine/webui/browser/server_browser.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/webui.h"

// One server's details, rules and players for the page: asked of Steam when it can, else with the engine's
// "serverstatus", and ended by the answer, its completion, or a deadline.

namespace {

// Counted from the start of a query and again when Steam's query ends without a ping and the
// engine takes over, so one request can run for nearly 10 seconds.
constexpr int kQueryDeadlineMs = 5000;
constexpr size_t kHostPortBytes = 1024;
// An id has at most 31 characters, so the longest name built here,
// "servers.players.<id>.response", needs 56 and its terminator.
constexpr size_t kEventNameBytes = 128;
// Used when an info string names no "game"; a Steam record replaces it even with an empty text.
constexpr char kDefaultGameDirectory[] = "baseb3";
/// Keys and values of a rule.
constexpr size_t kRuleTextBytes = 256;
constexpr int kPlayerNameCharacters = 31;

/// Bits of the Steam query's completion: which parts were answered.
constexpr uint32_t kQueryPingAnswered = 0x1;
constexpr uint32_t kQueryPlayersAnswered = 0x2;
constexpr uint32_t kQueryRulesAnswered = 0x4;

ServerDetailsQuery& Query() { return CL_WebHost_State().details; }

/// `{"id":…,"ip":…,"port":…` of the running query, without its closing brace.
std::string QueryMembers() {
    // The brace stays open so that callers can append their own members. The id needs no escaping,
    // being two numbers joined by an underscore.
    const ServerDetailsQuery& query = Query();
    return B_FormatTemp("{\"id\":\"%s\",\"ip\":%u,\"port\":%u", query.id, query.ip, query.port);
}

// The pattern must hold exactly one %s, which takes the id of the running query. After a reset
// that id is empty, so callers queue first and reset afterwards.
void QueueForQuery(const char* pattern, const std::string& payload) {
    char name[kEventNameBytes];
    Com_sprintf(name, pattern, Query().id);
    CL_WebHost_QueueEvent(name, payload.c_str());
}

void QueueQueryEnd(const char* pattern) { QueueForQuery(pattern, QueryMembers() + "}"); }

// A packet from another server, or one that arrives after the query was reset, fails here and is
// ignored by the packet hooks.
bool QueryMatches(const net_address_t& address) { return Query().active && NET_SameAddress(Query().address, address); }

// The command is only put in the buffer here. Its answer arrives later through the packet hooks,
// which recognise it by the query's address.
void SendServerStatus() { Cbuf_AddText(B_FormatTemp("serverstatus %s\n", NET_AddressTextWithPort(Query().address))); }

/// What the page's details payload holds, gathered from an info string or a Steam record.
struct ServerDetails {
    std::string name, map, tags, steamId, gameType, gameDirectory = kDefaultGameDirectory;
    int players = 0, maxPlayers = 0, bots = 0, ping = 0;
    bool password = false, vac = false;
    uint32_t lastPlayed = 0;
};

/// Sizes of the escaped texts; a Steam record's name and game type are longer.
struct DetailSizes {
    size_t name, tags, gameType;
    // When false, the game type is sent as a bare number and its size above is not read.
    bool gameTypeIsText;
};

void PublishDetails(const ServerDetails& details, uint32_t ip, uint16_t port, const char* id,
                    const DetailSizes& sizes) {
    // The JSON type differs by origin: a Steam description becomes a quoted string, while an info
    // string's "4" becomes the number 4.
    const std::string gameType = sizes.gameTypeIsText
                                     ? "\"" + CL_WebHost_JsonEscaped(details.gameType, sizes.gameType) + "\""
                                     : std::to_string(B_TextToInt(details.gameType));
    char payload[kPageEventPayloadBytes];
    // The arguments must keep the order of the members in the pattern. The names, map, tags and
    // directory come from the server, so each is escaped; a bare quote in a host name would
    // otherwise end the JSON string early.
    Com_sprintf(payload,
                "{\"name\":\"%s\",\"numPlayers\":%d,\"maxPlayers\":%d,\"ping\":%d,\"map\":\"%s\",\"botPlayers\":%d,"
                "\"password\":%s,\"vac\":%s,\"ip\":%u,\"port\":%u,\"id\":\"%s\",\"steam_id\":\"%s\",\"tags\":\"%s\","
                "\"gametype\":%s,\"gamedir\":\"%s\",\"lastPlayed\":%u}",
                CL_WebHost_JsonEscaped(details.name, sizes.name).c_str(), details.players, details.maxPlayers,
                details.ping, CL_WebHost_JsonEscaped(details.map, 64).c_str(), details.bots,
                details.password ? "true" : "false", details.vac ? "true" : "false", ip, port, id,
                CL_WebHost_JsonEscaped(details.steamId, 128).c_str(),
                CL_WebHost_JsonEscaped(details.tags, sizes.tags).c_str(), gameType.c_str(),
                CL_WebHost_JsonEscaped(details.gameDirectory, 64).c_str(), details.lastPlayed);
    char name[kEventNameBytes];
    Com_sprintf(name, "servers.details.%s.response", id);
    CL_WebHost_QueueEvent(name, payload);
}

std::string InfoText(std::string_view info, std::string_view key, size_t bytes) {
    // The size counts a terminator as a C buffer would, so 32 keeps at most 31 characters. The
    // result is a copy and does not depend on the info string afterwards.
    return std::string(Info_Find(info, key).substr(0, bytes - 1));
}

// The second key is read only when the first gives an empty text. A "g_needpass" of "0" is not
// empty, so "needpass" is then not looked at.
std::string InfoTextOr(std::string_view info, std::string_view key, std::string_view fallback, size_t bytes) {
    std::string text = InfoText(info, key, bytes);
    return text.empty() ? InfoText(info, fallback, bytes) : text;
}

ServerDetails DetailsFromInfo(std::string_view info, int ping) {
    ServerDetails details;
    // A negative ping, which marks no measurement, is shown as 0.
    details.ping = std::max(ping, 0);
    details.name = InfoText(info, "hostname", 32);
    details.map = InfoText(info, "mapname", 32);
    details.tags = InfoTextOr(info, "sv_keywords", "game", 1024);
    details.steamId = InfoTextOr(info, "steamid", "steam_id", 64);
    if (const std::string game = InfoText(info, "game", 32); !game.empty()) details.gameDirectory = game;
    details.players = Info_IntForKey(info, "clients");
    details.maxPlayers = Info_IntForKey(info, "sv_maxclients");
    details.bots = Info_IntForKey(info, "botPlayers");
    details.vac = Info_IntForKey(info, "vac") != 0;
    details.gameType = InfoText(info, "gametype", 16);
    details.password = B_TextToInt(InfoTextOr(info, "g_needpass", "needpass", 16)) != 0;
    return details;
}

/// Fills what the info string left empty from the browser's entry.
void FillFromEntry(ServerDetails& details, const BrowserServerEntry& entry, int givenPing) {
    if (details.name.empty()) details.name = B_FieldText(entry.hostName);
    if (details.map.empty()) details.map = B_FieldText(entry.mapName);
    if (details.tags.empty()) details.tags = B_FieldText(entry.game);
    // Zero counts as missing here, so a server that reports no clients takes the number from its
    // list entry.
    if (!details.players) details.players = entry.clients;
    if (!details.maxPlayers) details.maxPlayers = entry.maxClients;
    if (details.gameType.empty()) details.gameType = std::to_string(entry.gameType);
    // A measured ping passed by the caller wins. With 0 given and 48 in the entry the page gets
    // 48; with 30 given it stays 30.
    if (givenPing < 1 && entry.ping >= 1) details.ping = entry.ping;
}

void StartQuery(const net_address_t& address, uint32_t ip, uint16_t port) {
    // Clears the flags and id of the previous query. A Steam query still running must be cancelled
    // before this, because its flag is lost here.
    CL_WebHost_ResetServerQuery();
    ServerDetailsQuery& query = Query();
    query.active = true;
    query.address = address;
    query.ip = ip;
    query.port = port;
    CL_WebHost_FormatServerId(ip, port, query.id, sizeof(query.id));
    query.deadline = CL_RealTime() + kQueryDeadlineMs;
}

// Returns false when the engine has to ask instead: for an address that is not IPv4, a provider
// without server queries, or a request that was not accepted.
bool AskSteam() {
    ServerDetailsQuery& query = Query();
    if (query.address.type != kAddressIPv4 || !SteamProvider_HasCapabilities(ZARN_STEAM_CAP_SERVER_QUERIES)) {
        return false;
    }
    // Set before the request, since CL_WebHost_OnSteamServerEvent drops query events while it is
    // false. It is taken back if the request is refused, so that nothing later tries to cancel it.
    query.steamQuery = true;
    if (ZarnSteam_Accepted(SteamProvider_QueryServer(query.ip, query.port))) return true;
    query.steamQuery = false;
    return false;
}

bool SteamRecordIsQuery(const ZarnSteamServerInfo& server) {
    const ServerDetailsQuery& query = Query();
    // The page may have asked by the game port or by the query port, so either one matches.
    return query.active && server.ip == query.ip && (server.gamePort == query.port || server.queryPort == query.port);
}

// The event's general fields carry the player: text1 is the name, text2 the seconds as text, and
// id2 the score, narrowed to a signed 32-bit number. The time keeps three decimals, unlike the
// whole seconds of an engine status line.
void PublishSteamPlayer(const ZarnSteamEvent& event) {
    const double seconds = B_TextToFloat(B_FieldText(event.text2));
    QueueForQuery("servers.players.%s.response",
                  QueryMembers() + B_FormatTemp(",\"name\":\"%s\",\"score\":%d,\"time\":%.3f}",
                                                CL_WebHost_JsonEscaped(B_FieldText(event.text1), 1024).c_str(),
                                                static_cast<int32_t>(event.id2), seconds));
}

// Ends the players and the rules separately, then decides by the ping whether the query is over.
// An answer of 0x5, for example, reports the players as failed, the rules as ended, and resets the
// query.
void CompleteSteamQuery(uint32_t answered) {
    if (answered & kQueryPlayersAnswered) {
        CL_WebHost_PublishPlayersEnd();
    } else {
        CL_WebHost_PublishPlayersFailed();
    }
    if (answered & kQueryRulesAnswered) {
        CL_WebHost_PublishRulesEnd();
    } else {
        CL_WebHost_PublishRulesFailed();
    }
    if (answered & kQueryPingAnswered) return CL_WebHost_ResetServerQuery();
    // Steam did not reach it: the engine asks the server itself.
    Query().steamQuery = false;
    // The id and address stay as they were, so the engine's answer is published under the same
    // event names. Clearing the Steam flag above makes later events of the old query fall through.
    Query().deadline = CL_RealTime() + kQueryDeadlineMs;
    SendServerStatus();
}

bool ServerListAnswerUsable(const ZarnSteamEvent& event) {
    const ServerRefreshState& refresh = CL_WebHost_State().refresh;
    // The size is checked before the record's other fields are used, so a shorter record is
    // refused. An address or port of 0 could not form a usable id.
    return refresh.running && refresh.steamList && event.result == ZARN_STEAM_OK &&
           event.server.size >= sizeof(ZarnSteamServerInfo) && event.server.ip && event.server.gamePort &&
           event.server.appId == RETAIL_STEAM_APP_NUMBER;
}

}  // namespace

// Only clears the state; it does not tell the provider, so callers cancel a running Steam query
// first.
void CL_WebHost_ResetServerQuery() { Query() = {}; }

void CL_WebHost_QueryServerDetails(std::string_view hostPort) {
    char text[kHostPortBytes];
    net_address_t address{};
    if (!CL_WebHost_ParseHostPort(hostPort, text, sizeof(text))) return;
    // Both parsing checks come before anything is cancelled, so a malformed request leaves the
    // running query alone.
    if (NET_ParseAddress(text, address) == kAddressInvalid) return;
    // Must precede StartQuery, which clears the flag tested here.
    if (Query().steamQuery) SteamProvider_CancelServerQueries();
    // An IPv6 server keeps its own address; its page id has no IPv4 number.
    StartQuery(address, CL_WebHost_AddressIPv4(address), NET_Port(address));
    if (!AskSteam()) SendServerStatus();
}

// Does nothing until the client time reaches the deadline. It then reports details, rules and
// players all as failed, even if some had been published, and resets last because those events
// need the id.
void CL_WebHost_ExpireServerQuery() {
    const ServerDetailsQuery& query = Query();
    if (!query.active || CL_RealTime() < query.deadline) return;
    if (query.steamQuery) SteamProvider_CancelServerQueries();
    QueueQueryEnd("servers.details.%s.failed");
    CL_WebHost_PublishRulesFailed();
    CL_WebHost_PublishPlayersFailed();
    CL_WebHost_ResetServerQuery();
}

void CL_WebHost_OnSteamServerEvent(const ZarnSteamEvent& event) {
    switch (event.type) {
        case ZARN_STEAM_EVENT_SERVER_RESPONDED:
            // List answers belong to a refresh and not to the details query, so they get their own
            // id from the game port and are handled before the query is tested.
            if (ServerListAnswerUsable(event)) {
                char id[sizeof(ServerDetailsQuery::id)];
                CL_WebHost_FormatServerId(event.server.ip, event.server.gamePort, id, sizeof(id));
                CL_WebHost_PublishSteamServerDetails(event.server, event.server.ip, event.server.gamePort, id);
            }
            return;
        case ZARN_STEAM_EVENT_SERVER_LIST_COMPLETE: return CL_WebHost_FinishServerRefresh();
        default: break;
    }
    // From here on events concern the details query. Late ones are dropped once it has ended or
    // passed to the engine.
    if (!Query().steamQuery || !Query().active) return;
    switch (event.type) {
        case ZARN_STEAM_EVENT_SERVER_PING:
            if (SteamRecordIsQuery(event.server)) {
                // Published under the query's port and id, not the record's, because the record
                // may have matched by its other port and the page waits for the id it asked for.
                CL_WebHost_PublishSteamServerDetails(event.server, Query().ip, Query().port, Query().id);
            }
            break;
        case ZARN_STEAM_EVENT_SERVER_PLAYER: PublishSteamPlayer(event); break;
        case ZARN_STEAM_EVENT_SERVER_RULE:
            CL_WebHost_PublishServerRule(B_FieldText(event.text1).data(), B_FieldText(event.text2).data());
            break;
        case ZARN_STEAM_EVENT_SERVER_QUERY_COMPLETE: CompleteSteamQuery(event.value); break;
        default: break;
    }
}

// Returns whether the packet belonged to the query. The info string supplies both details and
// rules, but the query stays active because player lines are still to come.
bool CL_WebHost_OnServerStatusPacket(const net_address_t& from, const char* info) {
    if (!QueryMatches(from)) return false;
    const BrowserServerEntry* entry = CL_WebHost_FindServerEntry(from);
    CL_WebHost_PublishServerDetails(&from, Query().ip, Query().port, info, entry ? entry->ping : 0);
    CL_WebHost_PublishRulesFromInfo(info);
    return true;
}

// The line is read as a player line, whatever the name says; rules are taken from the info string
// instead.
void CL_WebHost_OnServerRulesText(const net_address_t& from, const char* line) {
    if (QueryMatches(from)) CL_WebHost_PublishServerPlayer(line);
}

void CL_WebHost_OnServerStatusTimeout(const net_address_t& from) {
    if (!QueryMatches(from)) return;
    // Here the players are reported as ended, not failed: the lines received so far are the list.
    // The reset then makes further packets from this server not match.
    CL_WebHost_PublishPlayersEnd();
    CL_WebHost_ResetServerQuery();
}

void CL_WebHost_PublishServerDetails(const net_address_t* address, uint32_t ip, uint16_t port, const char* info,
                                     int ping) {
    if (!address || !port) return;
    // A server of another family is known by its address alone; the page's id then starts with 0.
    if (!ip && address->type == kAddressIPv4) return;
    ServerDetails details = DetailsFromInfo(B_TextOrEmpty(info), ping);
    if (const BrowserServerEntry* entry = CL_WebHost_FindServerEntry(*address)) FillFromEntry(details, *entry, ping);
    // The page gets "0" when neither "steamid" nor "steam_id" was given.
    if (details.steamId.empty()) details.steamId = "0";
    char id[sizeof(ServerDetailsQuery::id)];
    CL_WebHost_FormatServerId(ip, port, id, sizeof(id));
    PublishDetails(details, ip, port, id, {.name = 64, .tags = 2048, .gameType = 0, .gameTypeIsText = false});
}

void CL_WebHost_PublishSteamServerDetails(const ZarnSteamServerInfo& server, uint32_t ip, uint16_t port,
                                          const char* idText) {
    // Refuses a record shorter than the structure known here, and an empty id, which would give an
    // event name no request waits for.
    if (server.size < sizeof(ZarnSteamServerInfo) || !idText || !*idText) return;
    ServerDetails details;
    details.name = B_FieldText(server.serverName);
    details.map = B_FieldText(server.map);
    details.tags = B_FieldText(server.gameTags);
    details.gameType = B_FieldText(server.gameDescription);
    details.gameDirectory = B_FieldText(server.gameDir);
    // Sent as text, since a 64-bit Steam ID can lose digits in a JSON reader that stores numbers
    // as doubles.
    details.steamId = std::to_string(server.steamId);
    details.players = std::max(server.players, 0);
    details.maxPlayers = std::max(server.maxPlayers, 0);
    details.bots = std::max(server.botPlayers, 0);
    details.ping = std::max(server.ping, 0);
    details.password = server.passwordProtected != 0;
    details.vac = server.secure != 0;
    details.lastPlayed = server.lastPlayed;
    PublishDetails(details, ip, port, idText, {.name = 128, .tags = 256, .gameType = 128, .gameTypeIsText = true});
}

void CL_WebHost_PublishServerPlayer(const char* line) {
    const std::string_view text = B_TextOrEmpty(line);
    int score = 0, time = 0;
    size_t used = 0;
    // Two numbers, then the name: in quotes, else the rest of the line.
    size_t at = 0;
    // Each read starts where the last one stopped. Nothing consumed means there was no number,
    // which ends the parsing.
    const auto number = [&](int& out) {
        out = B_TextToInt(text.substr(at), &used);
        at += used;
        return used > 0;
    };
    if (!number(score) || !number(time)) return;
    std::string_view rest = B_Trim(text.substr(at));
    if (rest.starts_with('"')) {
        rest.remove_prefix(1);
        // If the closing quote is missing, find returns npos and the rest of the text is taken as
        // the name.
        rest = rest.substr(0, rest.find('"'));
    } else {
        rest = rest.substr(0, rest.find('\n'));
    }
    if (rest.empty()) return;
    const std::string name(rest.substr(0, kPlayerNameCharacters));
    QueueForQuery("servers.players.%s.response",
                  QueryMembers() + B_FormatTemp(",\"name\":\"%s\",\"score\":%d,\"time\":%d}",
                                                CL_WebHost_JsonEscaped(name, 64).c_str(), score, time));
}

void CL_WebHost_PublishServerRule(const char* key, const char* value) {
    QueueForQuery("servers.rules.%s.response",
                  QueryMembers() + B_FormatTemp(",\"rule\":\"%s\",\"value\":\"%s\"}",
                                                CL_WebHost_JsonEscaped(B_TextOrEmpty(key), 512).c_str(),
                                                CL_WebHost_JsonEscaped(B_TextOrEmpty(value), 512).c_str()));
}

// Walks the pairs until none is left, skipping empty keys, and then always sends the end event, so
// an empty info string still completes the page's rules.
void CL_WebHost_PublishRulesFromInfo(const char* info) {
    std::string_view rest = B_TextOrEmpty(info);
    InfoPair pair;
    while (Info_TakePair(rest, pair)) {
        if (pair.key.empty()) continue;
        // Copied into strings because a view into the info string is not terminated at the end of
        // its key or value, and the publisher takes C strings.
        const std::string key(pair.key.substr(0, kRuleTextBytes - 1));
        const std::string value(pair.value.substr(0, kRuleTextBytes - 1));
        CL_WebHost_PublishServerRule(key.c_str(), value.c_str());
    }
    CL_WebHost_PublishRulesEnd();
}

// These four send only the query's id, ip and port, and must run before the query is reset.
void CL_WebHost_PublishPlayersEnd() { QueueQueryEnd("servers.players.%s.end"); }
void CL_WebHost_PublishPlayersFailed() { QueueQueryEnd("servers.players.%s.failed"); }
void CL_WebHost_PublishRulesEnd() { QueueQueryEnd("servers.rules.%s.end"); }
void CL_WebHost_PublishRulesFailed() { QueueQueryEnd("servers.rules.%s.failed"); }
