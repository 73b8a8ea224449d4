// A Steam provider for a game server. It logs what it is asked, and judges a ticket by its text: "good" is confirmed,
// "bad" refused, "brief" confirmed and soon withdrawn, and any other never answered. The last good one keeps talking.

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "abi/steam/provider.h"
#include "base/compiler.h"

namespace {

constexpr uint64_t kCapabilities = ZARN_STEAM_CAP_AUTH | ZARN_STEAM_CAP_GAME_SERVER | ZARN_STEAM_CAP_GAME_SERVER_STATS |
                                   ZARN_STEAM_CAP_GAME_SERVER_P2P | ZARN_STEAM_CAP_GAME_SERVER_PACKETS;
constexpr int kPumpsUntilWithdrawal = 80;
constexpr int kPumpsBetweenWords = 20;

struct Verdict {
    int duePump;
    uint64_t account;
    int32_t result;
};

ZarnSteamHost host;
std::vector<Verdict> verdicts;
int pumps = 0;
uint64_t speaker = 0;
bool voiceWaits = false;
uint32_t askerIp = 0;
uint16_t askerPort = 0;

int32_t Log(const std::string& what, uint64_t account = 0) {
    host.log(host.context, kSteamLogInfo, (what + " " + std::to_string(account)).c_str());
    return ZARN_STEAM_OK;
}

void Pump() {
    voiceWaits = ++pumps % kPumpsBetweenWords == 0;
    for (size_t index = 0; index < verdicts.size(); ++index) {
        if (verdicts[index].duePump != pumps) continue;
        const ZarnSteamEvent event = {sizeof(event), ZARN_STEAM_EVENT_AUTH_TICKET, verdicts[index].result, 0,
                                      verdicts[index].account};
        host.event(host.context, &event);
    }
}

int32_t BeginSession(const void* bytes, uint32_t size, uint64_t account) {
    const std::string ticket(static_cast<const char*>(bytes), size);
    if (ticket == "good") speaker = account;
    if (ticket == "good" || ticket == "brief") verdicts.push_back({pumps + 1, account, ZARN_STEAM_OK});
    if (ticket == "bad") verdicts.push_back({pumps + 1, account, ZARN_STEAM_FAILED});
    if (ticket == "brief") verdicts.push_back({pumps + kPumpsUntilWithdrawal, account, ZARN_STEAM_FAILED});
    return ZARN_STEAM_PENDING;
}

int32_t ReadVoice(int32_t, int32_t, void* data, uint32_t, uint32_t* size, uint64_t* sender) {
    if (!std::exchange(voiceWaits, false)) return ZARN_STEAM_PENDING;
    std::memcpy(data, "hi", *size = 2);
    *sender = speaker;
    return ZARN_STEAM_OK;
}

int32_t AnswerQuery(void* data, uint32_t, uint32_t* size, uint32_t* ip, uint16_t* port) {
    *ip = askerIp;
    *port = std::exchange(askerPort, 0);
    std::memcpy(data, "....answer", *size = *port ? 10 : 0);
    return ZARN_STEAM_OK;
}

/// For the operations that must be there, and that no test looks at.
constexpr auto kAgree = [](auto...) -> int32_t { return ZARN_STEAM_OK; };

ZarnSteamProvider MakeTable() {
    ZarnSteamProvider table = {
        sizeof(table), ZARN_STEAM_ABI, {sizeof(table.info), ZARN_STEAM_ABI, kCapabilities, "Puppet", "1"}};
    table.start = [](const ZarnSteamHost* given, const ZarnSteamStartup*) { return host = *given, Log("start"); };
    table.stop = [] {};
    table.pump = Pump;
    table.status = [](ZarnSteamStatus* status) { return status->capabilities = kCapabilities, kAgree(); };
    table.cancelAuthTicket = [](uint32_t) {};
    table.beginAuthSession = BeginSession;
    table.endAuthSession = [](uint64_t account) { Log("end", account); };
    table.gameServerLogOn = [](const ZarnSteamGameServerConfig* config) {
        return Log(std::string("logon ") + config->mapName);
    };
    table.gameServerLogOff = [] {};
    table.gameServerSteamId = [](uint64_t* identity) { return *identity = 99, kAgree(); };
    table.gameServerGetUserStat = [](uint64_t, const char*, int32_t* value) { return *value = 100, kAgree(); };
    table.gameServerSetUserStat = [](uint64_t, const char* name, int32_t value) {
        return Log(name, static_cast<uint64_t>(value));
    };
    table.gameServerSetUserAchievement = [](uint64_t account, const char* name) { return Log(name, account); };
    table.sendP2PPacket = [](int32_t, uint64_t account, const void*, uint32_t size, uint32_t, int32_t channel) {
        return Log("channel " + std::to_string(channel) + " bytes " + std::to_string(size), account);
    };
    table.readP2PPacket = ReadVoice;
    table.gameServerHandleIncomingPacket = [](const void*, uint32_t, uint32_t ip, uint16_t port) {
        return askerIp = ip, askerPort = port, kAgree();
    };
    table.gameServerGetNextOutgoingPacket = AnswerQuery;
    table.getAuthSessionTicket = kAgree;
    table.requestUserStats = table.gameServerStoreUserStats = kAgree;
    table.gameServerUpdateInfo = kAgree;
    table.gameServerGetUserAchievement = kAgree;
    table.isP2PPacketAvailable = kAgree;
    table.acceptP2PSession = table.closeP2PSession = kAgree;
    return table;
}

}  // namespace

ZARN_EXPORT const ZarnSteamProvider* ZarnSteam_GetProvider(uint32_t) {
    static const ZarnSteamProvider table = MakeTable();
    return &table;
}
