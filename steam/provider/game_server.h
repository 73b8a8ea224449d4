#pragma once

#include <cstdint>

#include "abi/steam/records.h"

namespace zarn::steam {

/// Sends the record's facts to the running game server. Every apply sets the bot count back to 0.
int32_t providerApplyGameServerConfig(const ZarnSteamGameServerConfig* config);
/// Makes the Workshop bits follow the active Workshop interface.
void providerRefreshUgcCapabilities();

}  // namespace zarn::steam
