// A game server's logon, what it tells Steam about itself, Steam's queries through its socket, and its players'
// tickets. A logged-on server that sends heartbeats is listed to the clients of this machine.

#include <map>

#include "tests/support/steam_standin/auth.h"
#include "tests/support/steam_standin/exports.h"
#include "tests/support/steam_standin/servers.h"
#include "tests/support/steam_standin/world.h"

using namespace standin;

namespace {

constexpr uint32_t kLoopbackAddress = 0x7F000001;
/// Accounts of players who connect without Steam.
constexpr uint64_t kUnauthenticatedIdBase = 0x01A0000000000000ull;

// Steam's server queries: a request starts with four 0xFF bytes, and its kind is answered by a reply of its own.
constexpr uint8_t kQueryPrefix[4] = {0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint8_t kInfoRequest = 'T';
constexpr uint8_t kInfoReply = 'I';
constexpr uint8_t kRulesRequest = 'V';
constexpr uint8_t kRulesReply = 'E';
constexpr uint8_t kQueryProtocol = 17;
constexpr uint8_t kDedicatedServer = 'd';
constexpr uint8_t kListenServer = 'l';
constexpr uint8_t kLinuxServer = 'l';

struct GameServer {
    bool heartbeats = false;
    bool dedicated = false;
    SteamServerRecord record{};
    std::map<std::string, std::string> rules;
    std::map<uint64_t, std::pair<std::string, uint32_t>> players;
    std::vector<std::pair<std::vector<uint8_t>, std::pair<uint32_t, uint16_t>>> outgoing;
    uint64_t unauthenticated = 0;
};
GameServer server;

void Publish() {
    World& world = TheWorld();
    if (!world.serverLoggedOn || !server.heartbeats) {
        WithdrawGameServer(world.serverGamePort);
        return;
    }
    SteamServerRecord& record = server.record;
    record.connectionPort = record.queryPort = world.serverGamePort;
    record.ip = kLoopbackAddress;
    record.hadSuccessfulResponse = 1;
    record.appId = CurrentAppId();
    record.players = static_cast<int32_t>(server.players.size());
    record.secure = 1;
    record.steamId = world.Identity(Side::kGameServer);
    PublishGameServer(record);
}

template <typename Change>
void Update(Change change) {
    change(server.record);
    Publish();
}

void AppendText(std::vector<uint8_t>& packet, const char* text) {
    packet.insert(packet.end(), text, text + std::strlen(text) + 1);
}

std::vector<uint8_t> InfoReply() {
    const SteamServerRecord& record = server.record;
    std::vector<uint8_t> packet(std::begin(kQueryPrefix), std::end(kQueryPrefix));
    packet.push_back(kInfoReply);
    packet.push_back(kQueryProtocol);
    AppendText(packet, record.serverName);
    AppendText(packet, record.map);
    AppendText(packet, record.gameDir);
    AppendText(packet, record.gameDescription);
    const auto appId = static_cast<uint16_t>(CurrentAppId());
    packet.push_back(static_cast<uint8_t>(appId & 0xFF));
    packet.push_back(static_cast<uint8_t>(appId >> 8));
    packet.push_back(static_cast<uint8_t>(server.players.size()));
    packet.push_back(static_cast<uint8_t>(record.maxPlayers));
    packet.push_back(static_cast<uint8_t>(record.botPlayers));
    packet.push_back(server.dedicated ? kDedicatedServer : kListenServer);
    packet.push_back(kLinuxServer);
    packet.push_back(record.password);
    packet.push_back(record.secure);
    return packet;
}

std::vector<uint8_t> RulesReply() {
    std::vector<uint8_t> packet(std::begin(kQueryPrefix), std::end(kQueryPrefix));
    packet.push_back(kRulesReply);
    const auto count = static_cast<uint16_t>(server.rules.size());
    packet.push_back(static_cast<uint8_t>(count & 0xFF));
    packet.push_back(static_cast<uint8_t>(count >> 8));
    for (const auto& [key, value] : server.rules) {
        AppendText(packet, key.c_str());
        AppendText(packet, value.c_str());
    }
    return packet;
}

void CopyInto(char* field, size_t size, const char* text) { CopyText(text ? text : "", field, size); }

}  // namespace

void SteamAPI_ISteamGameServer_LogOnAnonymous(SteamGameServerInterface*) {
    World& world = TheWorld();
    if (!world.serverRunning || world.serverLoggedOn) return;
    if (!world.scenario.serverLogsOn) {
        world.Post(Side::kGameServer, kSteamGameServerConnectFailureId, SteamGameServerConnection{});
        return;
    }
    world.serverLoggedOn = true;
    world.Post(Side::kGameServer, kSteamGameServerConnectedId, SteamGameServerConnected{});
    Publish();
}

void SteamAPI_ISteamGameServer_LogOff(SteamGameServerInterface*) {
    World& world = TheWorld();
    if (!world.serverLoggedOn) return;
    world.serverLoggedOn = false;
    WithdrawGameServer(world.serverGamePort);
    world.Post(Side::kGameServer, kSteamGameServerDisconnectedId, SteamGameServerConnection{});
}

bool SteamAPI_ISteamGameServer_BLoggedOn(SteamGameServerInterface*) { return TheWorld().serverLoggedOn; }

void SteamAPI_ISteamGameServer_SetDedicatedServer(SteamGameServerInterface*, bool dedicated) {
    server.dedicated = dedicated;
}

/// The product names the game to Steam's master servers, which this machine has none of.
void SteamAPI_ISteamGameServer_SetProduct(SteamGameServerInterface*, const char*) {}

void SteamAPI_ISteamGameServer_SetGameDescription(SteamGameServerInterface*, const char* text) {
    Update([text](SteamServerRecord& r) { CopyInto(r.gameDescription, sizeof(r.gameDescription), text); });
}

void SteamAPI_ISteamGameServer_SetModDir(SteamGameServerInterface*, const char* modDir) {
    Update([modDir](SteamServerRecord& r) { CopyInto(r.gameDir, sizeof(r.gameDir), modDir); });
}

void SteamAPI_ISteamGameServer_SetMaxPlayerCount(SteamGameServerInterface*, int32_t count) {
    Update([count](SteamServerRecord& r) { r.maxPlayers = count; });
}

void SteamAPI_ISteamGameServer_SetBotPlayerCount(SteamGameServerInterface*, int32_t count) {
    Update([count](SteamServerRecord& r) { r.botPlayers = count; });
}

void SteamAPI_ISteamGameServer_SetServerName(SteamGameServerInterface*, const char* name) {
    Update([name](SteamServerRecord& r) { CopyInto(r.serverName, sizeof(r.serverName), name); });
}

void SteamAPI_ISteamGameServer_SetMapName(SteamGameServerInterface*, const char* map) {
    Update([map](SteamServerRecord& r) { CopyInto(r.map, sizeof(r.map), map); });
}

void SteamAPI_ISteamGameServer_SetPasswordProtected(SteamGameServerInterface*, bool protectedByPassword) {
    Update([protectedByPassword](SteamServerRecord& r) { r.password = protectedByPassword ? 1 : 0; });
}

void SteamAPI_ISteamGameServer_SetGameTags(SteamGameServerInterface*, const char* tags) {
    Update([tags](SteamServerRecord& r) { CopyInto(r.gameTags, sizeof(r.gameTags), tags); });
}

void SteamAPI_ISteamGameServer_EnableHeartbeats(SteamGameServerInterface*, bool active) {
    server.heartbeats = active;
    Publish();
}

uint64_t SteamAPI_ISteamGameServer_GetSteamID(SteamGameServerInterface*) {
    return TheWorld().serverRunning ? TheWorld().Identity(Side::kGameServer) : 0;
}

bool SteamAPI_ISteamGameServer_HandleIncomingPacket(SteamGameServerInterface*, const void* data, int32_t size,
                                                    uint32_t ip, uint16_t port) {
    const auto* const bytes = static_cast<const uint8_t*>(data);
    constexpr auto kPrefixSize = static_cast<int32_t>(sizeof(kQueryPrefix));
    if (!bytes || size <= kPrefixSize || std::memcmp(bytes, kQueryPrefix, sizeof(kQueryPrefix)) != 0) return false;
    switch (bytes[kPrefixSize]) {
        case kInfoRequest: server.outgoing.push_back({InfoReply(), {ip, port}}); return true;
        case kRulesRequest: server.outgoing.push_back({RulesReply(), {ip, port}}); return true;
        default: return false;
    }
}

int32_t SteamAPI_ISteamGameServer_GetNextOutgoingPacket(SteamGameServerInterface*, void* data, int32_t capacity,
                                                        uint32_t* ip, uint16_t* port) {
    if (server.outgoing.empty() || !data) return 0;
    const auto& [packet, to] = server.outgoing.front();
    if (capacity < static_cast<int32_t>(packet.size())) return 0;
    const auto size = static_cast<int32_t>(packet.size());
    std::memcpy(data, packet.data(), packet.size());
    if (ip) *ip = to.first;
    if (port) *port = to.second;
    server.outgoing.erase(server.outgoing.begin());
    return size;
}

void SteamAPI_ISteamGameServer_SetKeyValue(SteamGameServerInterface*, const char* key, const char* value) {
    if (key && *key) server.rules[key] = value ? value : "";
}

bool SteamAPI_ISteamGameServer_BUpdateUserData(SteamGameServerInterface*, uint64_t user, const char* name,
                                               uint32_t score) {
    if (!user) return false;
    server.players[user] = {name ? name : "", score};
    Publish();
    return true;
}

uint32_t SteamAPI_ISteamGameServer_GetPublicIP(SteamGameServerInterface*) { return kLoopbackAddress; }

uint64_t SteamAPI_ISteamGameServer_CreateUnauthenticatedUserConnection(SteamGameServerInterface*) {
    return kUnauthenticatedIdBase | ++server.unauthenticated;
}

int32_t SteamAPI_ISteamGameServer_BeginAuthSession(SteamGameServerInterface*, const void* ticket, int32_t size,
                                                   uint64_t steamId) {
    return BeginAuthSession(Side::kGameServer, ticket, size, steamId);
}

void SteamAPI_ISteamGameServer_EndAuthSession(SteamGameServerInterface*, uint64_t steamId) {
    EndAuthSession(Side::kGameServer, steamId);
    server.players.erase(steamId);
    Publish();
}
