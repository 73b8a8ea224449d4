#pragma once

#include <string_view>

#include "abi/game/configstrings.h"
#include "engine/server/level_view.h"

struct ServerClient;

/// Stores the text and, while a map runs, sends it to the clients if it differs.
void SV_SetConfigstring(int index, std::string_view text);
/// Sends the current text to every active client again.
void SV_ReissueConfigstring(int index);
void SV_ClearConfigstrings();

/// Sends what changed between a client's game state and its entering the game.
void SV_SendPendingConfigstrings(ServerClient& client);

/// Publishes the server info, the system info and the cvar groups: all of them, or those in which a cvar changed.
void SV_SetCvarConfigstrings(bool all);
