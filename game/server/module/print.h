#pragma once

#include "abi/game/game_calls.h"
#include "abi/game/game_type.h"
#include "base/compiler.h"

// A text that is too long for its destination is cut.

void G_ConsolePrintf(const char* format, ...) ZARN_PRINTF(1, 2);
/// Writes to the game log with the level time in front, and to a dedicated server's console.
void G_LogLine(const char* format, ...) ZARN_PRINTF(1, 2);
/// Ends the map.
[[noreturn]] void G_RaiseError(const char* format, ...) ZARN_PRINTF(1, 2);

/// Sends a server command to one client, or to kAllClients.
void G_SendCommand(int clientNum, const char* format, ...) ZARN_PRINTF(2, 3);
/// Sends `print "<text>"`. Double quotes in the text become apostrophes.
void G_SendPrint(int clientNum, const char* format, ...) ZARN_PRINTF(2, 3);
/// Sends `cp "<text>"` in the same way.
void G_SendCenterPrint(int clientNum, const char* format, ...) ZARN_PRINTF(2, 3);
/// Sends a server command to the connected members of a team.
void G_TeamServerCommand(Team team, const char* command);

void G_StoreConfigText(int index, const char* format, ...) ZARN_PRINTF(2, 3);
void G_StoreConfigInt(int index, int value);
