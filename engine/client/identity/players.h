#pragma once

#include <cstdint>

#include "abi/client/cgame_api.h"

// The Steam accounts of the other players, and which of them are muted. The list lasts as long as the program.

using ClientSteamInfo = PlayerIdentityRecord;

/// Asks the client game, or else reads the player's configstring. False when nothing is known.
bool CL_ParseClientSteamInfo(int clientNum, ClientSteamInfo& info);
/// 0 when it is not known.
uint64_t CL_ClientSteamId(int clientNum);

bool CL_IsSteamIdMuted(uint64_t steamId);
bool CL_IsClientMuted(int clientNum);
/// Whether the account is muted afterwards. A full list takes no more.
bool CL_ToggleSteamIdMute(uint64_t steamId);
