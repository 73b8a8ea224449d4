#pragma once

#include <cstdint>

#include "abi/steam/records.h"

// Loads and runs the Steam provider module. Steam is optional: every failure leaves the program running without it,
// and the com_steamProvider* cvars say why. Main thread only.

/// The mode bits for SteamProvider_Startup. A client may host a listen server, so it takes both roles.
constexpr uint32_t SteamProvider_ModeFor(bool dedicated) {
    return dedicated ? kSteamModeGameServer : kSteamModeClient | kSteamModeGameServer;
}

void SteamProvider_Startup(uint32_t mode);
/// Restarts the provider, unless it already runs in this mode.
void SteamProvider_SwitchMode(uint32_t mode);
/// Once a frame: delivers the provider's events.
void SteamProvider_RunCallbacks();
void SteamProvider_Shutdown();

/// The ZARN_STEAM_CAP_ bits in force; 0 without a provider.
uint64_t SteamProvider_Capabilities();
/// Whether a provider is active and has all of the bits.
bool SteamProvider_HasCapabilities(uint64_t bits);
/// Asks the provider for its capabilities again. The reason is for the developer's console.
void SteamProvider_RefreshCapabilities(const char* reason);

/// The caller sets `status->size`. Without a provider the record holds only the reason, in `detail`.
bool SteamProvider_GetStatus(ZarnSteamStatus* status);

/// The event is valid only during the call.
using SteamEventHandler = void (*)(const ZarnSteamEvent& event, void* userData);

/// Sets the handler that sees each event before the observers do; null clears it.
void SteamProvider_SetEventHandler(SteamEventHandler handler, void* userData);
/// False when all four places are taken.
bool SteamProvider_AddObserver(SteamEventHandler observer, void* userData);
void SteamProvider_RemoveObserver(SteamEventHandler observer, void* userData);
