#pragma once

#include "steam/provider/callbacks.h"

// The Workshop query's bookkeeping, shared with the lifecycle and the game server.

namespace zarn::steam {

/// Forgets the pending query; the cache and the total stay.
void providerReleaseUgcQuery();
/// A query's completion, from either call-result object.
void providerOnUgcQueryCompleted(UgcQueryCallResult& object, const void* data, bool ioFailure, SteamCallHandle call);

}  // namespace zarn::steam
