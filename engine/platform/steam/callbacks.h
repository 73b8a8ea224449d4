#pragma once

#include "abi/steam/records.h"

/// The callbacks that a provider is started with.
const ZarnSteamHost& SteamProvider_HostCallbacks();

/// Whether the game server has logged on or off since the last call, which changes what the provider can do.
bool SteamProvider_TakeLogonChange();

/// An error that a handler raises must not unwind through Steam's frames, so it waits for this call.
void SteamProvider_RaiseHandlerError();
