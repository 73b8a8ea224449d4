#pragma once

#include "game/server/clients/client.h"

/// Null to admit the client, else why it is refused. `freshConnection` is false after a change of map.
const char* ClientConnect(int clientNum, bool freshConnection, bool asBot);
/// Puts the client into the world; again after each change of team.
void ClientBegin(int clientNum);
/// False when the user info is unacceptable; a client that was present has then been dropped.
bool ClientUserinfoChanged(int clientNum);
void ClientDisconnect(int clientNum);

/// Clears the client's MatchStatistics and notes when it joined.
void G_ResetMatchStats(GameClient& client);
/// In decimal. It lasts until the next call.
const char* G_AccountNumberText(uint64_t account);
