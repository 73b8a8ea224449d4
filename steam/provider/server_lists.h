#pragma once

// The server list request and the server query, as the lifecycle ends them.

#include "abi/steam/flat_api.h"
#include "abi/steam/records.h"

namespace zarn::steam {

/// Our record of a server, from Steam's.
void providerFillServerInfo(ZarnSteamServerInfo& out, const SteamServerRecord& record);

/// Cancels and releases the current server list request, if any.
void ForgetServerList();
/// Frees the current server query once its completion has been sent.
void DisposeOfFinishedServerQuery();

}  // namespace zarn::steam
