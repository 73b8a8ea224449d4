#pragma once

#include "game/client/state/client_entity.h"

/// Shots start this far in front of the eyes.
constexpr float kMuzzleDistance = 14;

/// Above a player's origin, as far as its legs tell.
float CG_EyeHeight(const entityState& player);
/// How far a field of view above the standard one lowers the view weapon; negative for a narrower one.
float CG_WideViewDrop(float fov);
/// Does nothing unless the entity holds the lightning gun.
void CG_DrawLightningBeam(const ClientEntity& entity, Vec3 muzzle);
