/*
 * Lets a fixed point in the map fire a rocket, grenade or plasma missile whenever it is used.
 * Spawning turns the map's keys into a weapon, a default direction and a spread, and a later think
 * looks up the target, if one is named. A shot is then aimed at where that target is at the moment
 * of firing, or along the shooter's own angles when there is none.
 */
#include "base/math/axis.h"
#include "base/math/random.h"
#include "base/math/trig.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/entities/placement.h"
#include "game/server/entities/search.h"
#include "game/server/items/item_registry.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/weapons/missiles.h"
#include "game/server/world/map_classes.h"

// A shooter's `random` is the sine of its spread, and its `enemy` what it aims at.

namespace {

constexpr int kAimingDelayMsec = 500;

Vec3 DrawDirection(const GameEntity& shooter) {
    Vec3 direction =
        shooter.enemy ? Normalized(shooter.enemy->currentOrigin - shooter.state.origin) : shooter.travelDir;
    // A zero direction has no perpendicular to spread along, so it is passed on unchanged.
    if (direction == kVecZero) return direction;
    Vec3 up;
    B_MakePerpendicular(up, direction);
    const Vec3 right = Cross(up, direction);
    // Both offsets are drawn separately, and the sum is not normalized again before the launch.
    direction += up * (BG_RandomSigned() * shooter.random);
    direction += right * (BG_RandomSigned() * shooter.random);
    return direction;
}

void G_FireShooter(GameEntity& shooter, GameEntity*, GameEntity*) {
    if (!G_CanSpawnEntity()) return;
    const int weapon = shooter.state.weapon;
    const auto launch = weapon == kWeaponGrenadeLauncher ? G_FireGrenade
                        : weapon == kWeaponPlasma        ? G_FirePlasma
                                                         : G_FireRocket;
    launch(shooter, shooter.state.origin, DrawDirection(shooter));
    G_AddEvent(shooter, EV_FIRE_WEAPON);
}

void TakeAim(GameEntity& shooter) { shooter.enemy = G_PickTarget(shooter.target); }

void SpawnShooter(GameEntity& entity, Weapon weapon) {
    entity.useAction = G_FireShooter;
    entity.state.weapon = weapon;
    RegisterItem(&BG_ItemForWeaponNum(weapon));
    entity.travelDir = G_AnglesToMoveDir(entity.state.angles);
    // A missing or zero key counts as 1 degree, which is stored as about 0.0175.
    entity.random = B_Sin((entity.random != 0 ? entity.random : 1) * kRadiansPerDegree);
    // The lookup is put off so that a target spawned after the shooter is found too.
    if (entity.target) entity.ThinkAt(G_LevelTimePlus(kAimingDelayMsec), TakeAim);
    G_SysWorldLink(entity);
}

}  // namespace

void SP_shooter_rocket(GameEntity& entity) { SpawnShooter(entity, kWeaponRocketLauncher); }
void SP_shooter_grenade(GameEntity& entity) { SpawnShooter(entity, kWeaponGrenadeLauncher); }
void SP_shooter_plasma(GameEntity& entity) { SpawnShooter(entity, kWeaponPlasma); }
