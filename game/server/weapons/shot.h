#pragma once

#include "abi/world/trace.h"
#include "game/server/entities/actions.h"

// What the fire routines of the weapons share.

/// One pull of a trigger. A ricochet moves the muzzle.
struct Shot {
    GameEntity& shooter;
    Vec3 fireForward;
    Vec3 fireRight;
    Vec3 fireUp;
    Vec3 fireMuzzle;
    float fireDamageScale;

    /// The point that lies some way straight ahead.
    Vec3 Ahead(float distance) const { return fireMuzzle + fireForward * distance; }
};

/// The shot that the player would fire now.
Shot G_AimShot(GameEntity& shooter);
/// A far point in a random direction around the aim.
Vec3 G_ScatteredEnd(const Shot& shot, float spread);

/// The stretch that an instant shot covers next.
struct ShotPath {
    Vec3 start;
    Vec3 end;
    int passEntity;
};

TraceResult G_TraceShot(const ShotPath& path);

void G_FireBullet(const Shot& shot, int spread, int damage, MeansOfDeath means);
void G_FireShotgun(const Shot& shot);
void G_FireLightning(Shot shot);
void G_FireRail(const Shot& shot);

GameEntity& G_FireNail(const Shot& shot);
