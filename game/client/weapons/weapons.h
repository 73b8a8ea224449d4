#pragma once

#include "abi/game/player_state.h"
#include "game/client/players/client_info.h"
#include "game/client/weapons/weapon_media.h"

// What shots look and sound like. Weapon and entity numbers come from the server, and are checked here.

enum class ImpactSurface { kDefault, kMetal, kFlesh };

void CG_FireWeapon(ClientEntity& shooter);
void CG_ProjectileHitWall(int weapon, int clientNum, Vec3 origin, Vec3 direction, ImpactSurface surface);
void CG_ProjectileHitPlayer(int weapon, Vec3 origin, Vec3 direction);
void CG_BulletEffect(Vec3 end, int sourceEntityNum, Vec3 normal, bool flesh);
void CG_ShotgunBlast(const entityState& event);
void CG_DrawRailTrail(const ClientInfo& shooter, Vec3 start, Vec3 end);
/// The cable from a hook to its owner.
void CG_GrappleBeam(ClientEntity& hook, const WeaponInfo& weapon);

/// The weapon in the hand of `parent`: a player's torso, or with `viewer` the first-person hands.
void CG_DrawPlayerWeapon(const refEntity& parent, const playerState* viewer, ClientEntity& entity);
void CG_DrawViewWeapon(const playerState& player);
/// Draws the text for `cg.ammoWarning`.
void CG_CheckAmmoWarning();
