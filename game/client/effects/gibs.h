#pragma once

#include "abi/client/sound.h"
#include "game/client/effects/local_entity.h"

// Bodies that burst: into flesh when the add-on with those assets is installed, else into sparks.

void CG_RegisterAddonGibs();
bool CG_HasAddonGibs();
/// The add-on's shader for the screen of a player who is hit, or 0 when it has no blood.
ShaderHandle CG_AddonViewBlood();
/// The add-on's splat, or else one of the electric sounds.
SoundHandle CG_GibSound();

void CG_SpawnGibs(Vec3 origin);
void CG_SpawnElectroGibs(Vec3 origin, bool flashAtOrigin);
void CG_SpawnThawChunks(Vec3 origin);

// These do nothing, or give 0, without the add-on.
void CG_SpawnBlood(Vec3 origin);
void CG_AddonBloodTrail(const LocalEntity& gib);
ShaderHandle CG_AddonBloodMark();
SoundHandle CG_AddonGibImpactSound();

void CG_IceTrail(const LocalEntity& chunk);
