#pragma once

#include "game/client/weapons/weapon_media.h"

// What projectiles leave behind them, and what guns throw out. WeaponInfo points at these.

/// Serves every launcher whose shots leave smoke.
void CG_SmokeTrail(ClientEntity& projectile, const WeaponInfo& weapon);
void CG_NailSmokeTrail(ClientEntity& projectile, const WeaponInfo& weapon);
void CG_PlasmaStyleTrail(ClientEntity& projectile, const WeaponInfo& weapon);

void CG_EjectBulletCasing(ClientEntity& shooter);
void CG_EjectShotgunShells(ClientEntity& shooter);
void CG_NailgunMuzzleSmoke(ClientEntity& shooter);
