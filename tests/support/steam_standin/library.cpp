// Starting and stopping both halves of Steam, their interfaces, and the delivery of callbacks.

#include "tests/support/steam_standin/exports.h"
#include "tests/support/steam_standin/world.h"

using namespace standin;

namespace {

bool StartClient() {
    World& world = TheWorld();
    // Steam's client API needs a running Steam with a signed-in account.
    if (world.scenario.user == 0) return false;
    world.clientRunning = true;
    world.MailboxOf(Side::kClient).Open(world.scenario.sharedFolder, world.scenario.user);
    return true;
}

template <typename Steam>
Steam* WhileClientRuns() {
    return TheWorld().clientRunning ? InterfaceFor<Steam>(Side::kClient) : nullptr;
}

template <typename Steam>
Steam* WhileServerRuns() {
    return TheWorld().serverRunning ? InterfaceFor<Steam>(Side::kGameServer) : nullptr;
}

}  // namespace

bool SteamAPI_Init() { return StartClient(); }
bool SteamAPI_InitSafe() { return StartClient(); }

void SteamAPI_Shutdown() {
    TheWorld().clientRunning = false;
    TheWorld().Clear(Side::kClient);
}

void SteamAPI_RunCallbacks() {
    if (TheWorld().clientRunning) TheWorld().Run(Side::kClient);
}

SteamUserInterface* SteamUser() { return WhileClientRuns<SteamUserInterface>(); }
SteamFriendsInterface* SteamFriends() { return WhileClientRuns<SteamFriendsInterface>(); }
SteamUtilsInterface* SteamUtils() { return WhileClientRuns<SteamUtilsInterface>(); }
SteamMatchmakingInterface* SteamMatchmaking() { return WhileClientRuns<SteamMatchmakingInterface>(); }
SteamUgcInterface* SteamUGC() { return WhileClientRuns<SteamUgcInterface>(); }
SteamUserStatsInterface* SteamUserStats() { return WhileClientRuns<SteamUserStatsInterface>(); }
SteamMatchmakingServersInterface* SteamMatchmakingServers() {
    return WhileClientRuns<SteamMatchmakingServersInterface>();
}
SteamNetworkingInterface* SteamNetworking() { return WhileClientRuns<SteamNetworkingInterface>(); }

void SteamAPI_RegisterCallback(CallbackBase* callback, int32_t callbackId) {
    TheWorld().Register(callback, callbackId);
}
void SteamAPI_UnregisterCallback(CallbackBase* callback) { TheWorld().Unregister(callback); }
void SteamAPI_RegisterCallResult(CallbackBase* callback, SteamCallHandle call) {
    TheWorld().RegisterResult(callback, call);
}
void SteamAPI_UnregisterCallResult(CallbackBase* callback, SteamCallHandle call) {
    TheWorld().UnregisterResult(callback, call);
}

bool SteamGameServer_Init(uint32_t, uint16_t, uint16_t gamePort, uint16_t, int32_t, const char* version) {
    World& world = TheWorld();
    if (world.serverRunning || !version) return false;
    world.serverRunning = true;
    world.serverLoggedOn = false;
    world.serverGamePort = gamePort;
    world.MailboxOf(Side::kGameServer).Open(world.scenario.sharedFolder, world.Identity(Side::kGameServer));
    return true;
}

void SteamGameServer_Shutdown() {
    TheWorld().serverRunning = false;
    TheWorld().serverLoggedOn = false;
    TheWorld().Clear(Side::kGameServer);
}

void SteamGameServer_RunCallbacks() {
    if (TheWorld().serverRunning) TheWorld().Run(Side::kGameServer);
}

SteamGameServerInterface* SteamGameServer() { return WhileServerRuns<SteamGameServerInterface>(); }
SteamGameServerStatsInterface* SteamGameServerStats() { return WhileServerRuns<SteamGameServerStatsInterface>(); }
SteamNetworkingInterface* SteamGameServerNetworking() { return WhileServerRuns<SteamNetworkingInterface>(); }
SteamUgcInterface* SteamGameServerUGC() { return WhileServerRuns<SteamUgcInterface>(); }
