#pragma once

/// Registers the online-services cvars and the Workshop commands, and starts listening to the Steam provider.
void SV_InitOnlineServices();

/// Whether the operator wants this server known to Steam, and a provider can make it so.
bool SV_MayUseSteamGameServer();

/// Says why a statistic, an achievement or a document was not passed on.
void SV_PrintStatsRefusal(const char* operation, const char* reason);
