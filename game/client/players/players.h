#pragma once

#include "abi/renderer/scene.h"
#include "game/client/players/client_info.h"
#include "game/client/state/client_entity.h"

/// Rebuilds a client's record from its configstring.
void CG_UpdateClientInfo(int clientNum);
void CG_LoadDeferredClients();
/// A name that begins with '*' is one of the client's model; any other is a path.
SoundHandle CG_ClientSound(int clientNum, const char* name);

void CG_DrawPlayer(ClientEntity& entity);
/// Starts a player's position and animations afresh.
void ResetPlayerEntity(ClientEntity& entity);
/// Adds a part to the scene, with the shells of the entity's powerups.
void CG_AddBodyPowerupShells(refEntity part, const entityState& state, int team);
