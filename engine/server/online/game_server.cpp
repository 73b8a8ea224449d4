/*
 * Logs the server on to Steam, keeps its entry there up to date and carries Steam's query packets
 * over the game's own socket. SV_StartSteamGameServer decides whether the session exists, and
 * `running` records the answer for the rest of the code here. While it is set,
 * SV_RunSteamGameServer handles account verdicts, outgoing packets and voice on each call, and
 * republishes the details when the update interval has passed. Incoming queries arrive separately
 * through SV_OfferPacketToSteam, which also sends the answers.
 */
#include "engine/server/online/game_server.h"

#include <string>

#include "abi/common/version.h"
#include "base/bytes/byte_bits.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/print.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/operations.h"
#include "engine/server/admin/address_limits.h"
#include "engine/server/admin/queries.h"
#include "engine/server/cvars.h"
#include "engine/server/level/configstrings.h"
#include "engine/server/online/accounts.h"
#include "engine/server/online/peer_traffic.h"
#include "engine/server/online/policy.h"
#include "engine/server/server.h"
#include "engine/server/state.h"
#include "engine/services/rotation/rotation.h"

namespace {

/// As the query port, tells Steam that the game passes its packets on.
constexpr uint16_t kSharedPort = 0xFFFF;
constexpr uint16_t kModeAuthenticated = 2;
constexpr uint16_t kModeSecure = 3;
constexpr int kLanServerType = 1;

constexpr int kUpdateIntervalMsec = 2000;
constexpr int kMaxPacketsPerFrame = 64;
constexpr size_t kFactoryTagChars = 256;

bool running = false;
int lastUpdate = 0;

ZarnSteamGameServerConfig DescribeServer() {
    ZarnSteamGameServerConfig config = {sizeof(config)};
    config.gamePort = static_cast<uint16_t>(Cvar_IntOf("net_port"));
    config.queryPort = kSharedPort;
    // Type 1 asks for authentication alone. Any other value asks for secure mode, so a server that
    // qualified through the dedicated cvar while its type is 0 is secure too.
    config.serverMode = svCvars.serverType->integer == kLanServerType ? kModeAuthenticated : kModeSecure;
    config.dedicated = Com_IsDedicated();
    config.passwordProtected = Cvar_IntOf("g_needpass") != 0;
    config.maxPlayers = svCvars.maxClients->integer;
    B_strncpyz(config.versionString, kZarnVersion);
    B_strncpyz(config.product, kProductName);
    B_strncpyz(config.gameDescription, Cvar_TextOf("g_factoryTitle"));
    B_strncpyz(config.modDir, FS_ActiveGameDir());
    B_strncpyz(config.serverName, svCvars.hostname->text);
    B_strncpyz(config.mapName, svCvars.mapName->text);

    char tags[kFactoryTagChars];
    Rotation_FactoryTagList(tags);
    // The comma appears when both parts have text: tags "a,b" with keywords "c" give "a,b,c",
    // while either part alone is copied without a stray separator.
    B_Format(config.gameTags, "%s%s%s", tags, *tags && *svCvars.keywords->text ? "," : "", svCvars.keywords->text);
    return config;
}

void PublishDetails() {
    const ZarnSteamGameServerConfig config = DescribeServer();
    SteamProvider_GameServerUpdateInfo(&config);
    SteamProvider_GameServerSetBotPlayerCount(SV_CountClients().bots);

    std::string_view info = SV_ConfigstringText(kConfigServerInfo);
    for (InfoPair pair; Info_TakePair(info, pair);) {
        // The pair's parts are views into the configstring and have no terminator of their own, so
        // each is copied into a string that lives until the call returns.
        SteamProvider_GameServerSetKeyValue(std::string(pair.key).c_str(), std::string(pair.value).c_str());
    }
    for (const ServerClient& client : server.clients) {
        // Scores go to Steam under the account id, so bots and anonymous clients, which have no
        // verified id, are left out.
        if (!client.identity.verified) continue;
        SteamProvider_GameServerUpdateUserData(client.identity.id, client.name,
                                               static_cast<uint32_t>(SV_ScoreOf(client)));
    }

    uint64_t identity = 0;
    SteamProvider_GameServerSteamId(&identity);
    SV_SetConfigstring(kConfigServerSteamId, identity ? std::to_string(identity) : "");
}

void SendSteamPackets() {
    // The bound keeps a long queue from holding up the frame. Packets beyond it stay with Steam
    // until the next call.
    for (int count = 0; count < kMaxPacketsPerFrame; ++count) {
        uint8_t packet[2 * kMaxPacketBytes];
        uint32_t size = 0;
        uint32_t ip = 0;
        uint16_t port = 0;
        if (SteamProvider_GameServerGetNextOutgoingPacket(packet, sizeof(packet), &size, &ip, &port) != ZARN_STEAM_OK)
            return;
        if (size == 0 || size > sizeof(packet)) return;

        net_address_t to = {kAddressIPv4};
        // The address comes as a number with the first octet on top, so the bytes are filled from
        // the last one back: 0x0A000001 puts 1 in ip[3] and 10 in ip[0], which is 10.0.0.1.
        for (int index = kIPv4Bytes - 1; index >= 0; --index, ip >>= kByteBits) to.ip[index] = static_cast<uint8_t>(ip);
        NET_SetPort(to, port);
        NET_SendPacket(kServerSide, {packet, size}, to);
    }
}

void LogOff() {
    if (!running) return;
    SteamProvider_GameServerLogOff();
    running = false;
    Cvar_Store("sv_steamServerState", "inactive");
}

}  // namespace

void SV_StartSteamGameServer() {
    SV_PublishOnlineServicePolicy();
    const bool hasMap = server.runState == kServerRunning;
    // A listen server needs a running map to log on, but a dedicated one may do so without. When
    // the conditions no longer hold, a repeated call ends the session that an earlier one began.
    if (!SV_MayUseSteamGameServer() || server.singlePlayer || !(hasMap || Com_IsDedicated())) return LogOff();

    const ZarnSteamGameServerConfig config = DescribeServer();
    const int32_t result = SteamProvider_GameServerLogOn(&config);
    running = ZarnSteam_Accepted(result);
    if (!running)
        Com_ConsolePrintf("^3The Steam game server did not start (%d); the server runs without it.\n", result);
    // Without a map there is no server info or score to publish yet, so an idle dedicated server
    // just logs on.
    if (running && hasMap) PublishDetails();
}

void SV_StopSteamGameServerWithMap() {
    if (!Com_IsDedicated()) LogOff();
}

bool SV_SteamGameServerIsRunning() { return running; }
bool SV_SteamGameServerIsSecure() { return running && svCvars.serverType->integer != kLanServerType; }

void SV_RunSteamGameServer() {
    if (!running) return;
    SV_RunAccountChecks();
    SendSteamPackets();
    SV_RelayVoice();
    if (SV_MsecSince(lastUpdate) < kUpdateIntervalMsec) return;
    lastUpdate = server.realTime;
    PublishDetails();
}

void SV_OfferPacketToSteam(const net_address_t& from, ByteSpan packet) {
    if (!running || from.type != kAddressIPv4 || !SV_TakeAddressAllowance(from, AddressLimit::kQuery)) return;
    // Reading the address bytes as a big-endian number gives the form that SendSteamPackets takes
    // apart again, so the reply finds its way back to the sender.
    SteamProvider_GameServerHandleIncomingPacket(packet.data(), static_cast<uint32_t>(packet.size()),
                                                 ByteReader(NET_AddressBytes(from)).BigU32(), NET_Port(from));
    // The answer is fetched at once, because SV_RunSteamGameServer runs after game frames and an
    // idle dedicated server has none.
    SendSteamPackets();
}
