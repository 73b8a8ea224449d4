#pragma once

#include "engine/server/clients/client.h"

// The road of a slot: free, connected, primed, active, zombie.

/// Frees what the slot holds outside its record: its download, its demo, its session with Steam.
void SV_ReleaseClientResources(ServerClient& client);
/// Releases the slot's resources and makes it a free one that remembers nothing.
void SV_ClearClient(ServerClient& client);

/// Prints the change for a developer. It does not make it.
void SV_LogClientStateChange(const ServerClient& client, ServerClientState newState);

/// Offers the client to the game. Returns the text of its refusal, or null.
const char* SV_OfferClientToGame(ServerClient& client, bool firstTime);
/// Makes a client that the game has accepted a connected one, and stamps its times.
void SV_MarkClientConnected(ServerClient& client);
/// All that sending a game state does to a client, without the sending. It has yet to prove that it is `pure`.
void SV_PrimeClient(ServerClient& client);
/// Lets a client enter the game. A given command becomes its first.
void SV_ActivateClient(ServerClient& client, const usercmd* command);
/// Stores the command, and lets the game run it for an active client.
void SV_ApplyUsercmd(ServerClient& client, const usercmd& command);
/// Tells everyone why, and takes the client out of the game.
void SV_DropClient(ServerClient& client, const char* reason);

/// Gives the client an identifier that no account has.
void SV_AssignAnonymousPlatformId(ServerClient& client);

/// Only the client's own part of a drop: it is sent the reason, and its slot lingers.
void SV_SendDisconnect(ServerClient& client, const char* reason);
/// Drops the clients that have fallen silent or behind, and frees the slots that have lingered long enough.
void SV_CheckTimeouts();
