#pragma once

#include <string_view>

#include "base/compiler.h"

struct ServerClient;

/// Queues a reliable command. A client that has let its queue fill is dropped at the next check for time-outs.
void SV_AddServerCommand(ServerClient& client, std::string_view text);
/// To everyone who is in the level or loading it.
void SV_BroadcastServerCommand(std::string_view text);
/// Whether a broadcast reaches the host's own player, who prints it on the console that this server shares.
bool SV_HostPlayerHearsBroadcasts();
/// To one client, or with null to everyone.
void SV_SendServerCommand(ServerClient* client, const char* format, ...) ZARN_PRINTF(2, 3);
/// Prints a text of any length on the client's console.
void SV_PrintToClient(ServerClient& client, std::string_view text);
