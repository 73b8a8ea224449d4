#pragma once

#include "abi/renderer/scene.h"
#include "game/client/state/client_entity.h"

// The kinds of entity that take more than a few lines to draw.

void CG_DrawItemEntity(ClientEntity& entity);
/// The gun items' parts find their tags again: a model may be loaded anew under the handle it had.
void CG_ForgetGunPartPlaces();
void CG_DrawMissileEntity(ClientEntity& entity);
/// A hook that has latched.
void CG_DrawGrappleEntity(ClientEntity& entity);
/// A flag's base or an obelisk.
void CG_DrawTeamEntity(ClientEntity& entity);

/// A model that stands still for this frame.
refEntity CG_ModelAt(ModelHandle model, Vec3 origin, const Axis& axis);
/// Remembers where a team's flag is. Any team but red and blue stands for the neutral one.
void CG_NoteFlagPosition(int team, Vec3 origin);
