#pragma once

#include "abi/game/powerups.h"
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
/// Adds a part once more, in another shader; nothing when that is missing.
void CG_AddShell(refEntity part, ShaderHandle shader);
/// A model that is lit and seen as its parent is, still to be put on one of its tags.
refEntity CG_PartOf(const refEntity& parent, ModelHandle model, const Axis& axis = kIdentityAxis);

/// Whether the frame is seen through the eyes of this entity.
bool CG_IsOwnView(const ClientEntity& entity);
inline bool CG_HasPowerup(const entityState& state, Powerup powerup) { return state.powerups & PowerupBit(powerup); }
