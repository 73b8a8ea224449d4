#pragma once

#include "abi/net/address.h"

struct ServerClient;

/// The current command is a packet's "rcon <password> <command>": runs it and sends back what it prints.
void SV_RunRemoteCommand(const net_address_t& from);

/// The current command is a client's "rcon <command>", which needs no password from one of the game's administrators.
void SV_QueueAdminCommand(ServerClient& client);
/// Runs those, at a point where one may change the map or stop the server.
void SV_RunAdminCommands();
