#pragma once

#include "abi/renderer/scene.h"
#include "game/client/players/client_info.h"
#include "game/client/state/client_entity.h"

// What is drawn around a player's body.

/// The icon above the head: a medal, a chat balloon, a teammate's marker.
void CG_ChoosePlayerSprite(const ClientEntity& entity, const ClientInfo& client);

/// Gives the height of the floor, when there is one to cast a shadow on.
std::optional<float> CG_DrawPlayerShadow(const ClientEntity& entity);
void CG_DrawPlayerWake(const ClientEntity& entity);
void CG_SpawnBreath(const ClientEntity& entity, ClientInfo& client, const refEntity& head);
void CG_SpawnLandingDust(ClientEntity& entity);

/// The kamikaze's skulls, the runes, the shield and the medkit's glow.
void CG_DrawCarriedModels(const ClientEntity& entity, ClientInfo& client, const refEntity& torso);
/// Lights, smoke and flags.
void CG_PlayerPowerupEffects(ClientEntity& entity, const ClientInfo& client, const refEntity& torso);
void CG_DrawSkullTrail(ClientEntity& entity, const ClientInfo& client, int renderFlags);
