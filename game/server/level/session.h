#pragma once

#include "game/server/clients/client.h"

// A client's ClientSession crosses a change of map in the cvar "session<number>".

/// For a client that has just arrived.
void G_NewSessionData(GameClient& client);
/// Malformed text leaves the client a fresh spectator.
void G_RestoreSessionData(GameClient& client);
void G_SaveClientSession(const GameClient& client);
void G_ClearClientSession(const GameClient& client);
/// Of every client, with the game type.
void G_SaveSessionData();
/// Sets `level.newSession` when the sessions were stored under another game type.
void G_CheckSessionGametype();
