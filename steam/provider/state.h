#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "abi/steam/flat_api.h"
#include "abi/steam/provider.h"

// The provider's one mutable record. Everything runs on the host's main thread, except getAvatarRgba, which only reads.

namespace zarn::steam {

struct ServerQuery;

struct ProviderState {
    /// Null while no library is loaded.
    void* library = nullptr;
    SteamFlatApi api;
    ZarnSteamHost host{};

    // The client's interfaces, each null when Steam gives none.
    SteamUserInterface* user = nullptr;
    SteamFriendsInterface* friends = nullptr;
    SteamUtilsInterface* utils = nullptr;
    SteamMatchmakingInterface* matchmaking = nullptr;
    SteamUgcInterface* ugc = nullptr;
    SteamUserStatsInterface* userStats = nullptr;
    SteamMatchmakingServersInterface* matchmakingServers = nullptr;
    SteamNetworkingInterface* networking = nullptr;
    /// The client's Workshop interface, or the game server's own while it uses one.
    SteamUgcInterface* activeUgc = nullptr;

    SteamServerListRequest serverList = nullptr;
    /// Null when no server is being queried. Whoever reports on it holds it too, since the host may start another
    /// query from inside an event.
    std::shared_ptr<ServerQuery> serverQuery;

    // The game server's interfaces, while it runs.
    SteamGameServerInterface* gameServer = nullptr;
    SteamGameServerStatsInterface* gameServerStats = nullptr;
    SteamNetworkingInterface* gameServerNetworking = nullptr;

    uint32_t modeBits = 0;
    uint32_t appId = 0;
    uint64_t capabilities = 0;
    /// 0 when the user is in no lobby.
    uint64_t currentLobby = 0;

    // The Workshop query: its handle, the call that will answer it, and what the last one found.
    SteamUgcQueryHandle ugcQuery = 0;
    SteamCallHandle ugcQueryCall = 0;
    uint32_t ugcTotal = 0;
    std::vector<ZarnSteamUgcItem> ugcCache;

    bool clientApiInitialised = false;
    bool gameServerRunning = false;
    bool activeUgcIsGameServers = false;
    bool environmentSetByProvider = false;
};

ProviderState& Provider();
/// Assigns a fresh record; the Workshop cache goes with the old one.
void Provider_Reset();

/// The module's table. Only its capability mask changes after it is filled.
ZarnSteamProvider& Provider_Table();
/// Stores the mask in the state and in the table.
void Provider_PublishCapabilities(uint64_t capabilities);

}  // namespace zarn::steam
