#pragma once

#include <cstdint>
#include <vector>

#include "abi/steam/flat_api.h"

// The servers that the lists and queries know: the scenario's, the game servers of this machine that are logged on
// and send heartbeats, and the favourites.

namespace standin {

/// Every server of the Internet list, each as a responding record.
std::vector<SteamServerRecord> InternetServers();
/// Publishes or withdraws this process's game server.
void PublishGameServer(const SteamServerRecord& record);
void WithdrawGameServer(uint16_t gamePort);

struct FavouriteServer {
    uint32_t ip;
    uint16_t connectionPort;
    uint16_t queryPort;
    uint32_t lastPlayed;
};
std::vector<FavouriteServer> FavouriteServers();

/// The application that the game told Steam it is, through the environment.
uint32_t CurrentAppId();

}  // namespace standin
