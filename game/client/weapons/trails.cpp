/*
 * Draws what projectiles trail behind them and what guns throw out when fired, in routines that
 * WeaponInfo can point at. Smoke covers the stretch of path flown between the projectile's
 * trailTime and now, so trailTime has to move forward as it is laid. Sparks and the grapple's
 * cable are made afresh on each call from the current position. Ejected things start from the
 * shooter's drawOrigin and drawAngles, which must be set before. Casings and sparks both take
 * their slowing under water from DampingAt.
 */
#include "game/client/weapons/trails.h"

#include <utility>

#include "game/client/effects/effects.h"
#include "game/client/effects/scatter.h"
#include "game/client/module/engine_calls.h"
#include "game/client/prediction/collision.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapons.h"
#include "game/shared/trajectory.h"

namespace {

constexpr int kSmokeInterval = 50;
constexpr int kBubbleSpacing = 8;
/// What is left of a speed under water.
constexpr float kWaterDamping = 0.1f;

constexpr int kSparkPlasmaStyle = 2;
constexpr int kSparkLife = 600;
constexpr float kSparkRadius = 0.25f;
constexpr float kSparkDensity = 0.25f;

constexpr float kShortestCable = 64;

/// Vectors are forward, left and up of the shooter.
struct Casing {
    Vec3 port;
    Vec3 velocity, velocitySpread;
    float bounciness;
};

// A negative second number throws to the shooter's right.
constexpr Casing kBulletCasing = {{8, -4, 24}, {0, -50, 100}, {0, 40, 50}, 0.4f};
// The pair differs only in the sign of the sideways speed, so one shell goes left and the other
// right.
constexpr Casing kShotgunShells[] = {
    {{8, 0, 24}, {60, 40, 100}, {60, 10, 50}, 0.3f},
    {{8, 0, 24}, {60, -40, 100}, {60, 10, 50}, 0.3f},
};

// A factor for speeds: 0.1 in water and 1 elsewhere.
float DampingAt(Vec3 point) { return CG_ContentsWithEntities(point, kEntityNone) & kContentsWater ? kWaterDamping : 1; }

void LaySmoke(ClientEntity& projectile, const WeaponInfo& weapon, float radius, ShaderHandle shader) {
    if (cg_noProjectileTrail.integer) return;
    const Trajectory& path = projectile.current.pos;
    // Moved on before the test for a resting projectile, so that one which starts to move again
    // trails from the last call and not from the moment it came to rest.
    const int since = std::exchange(projectile.trailTime, cg.time);
    if (path.trType == kTrajectoryStationary) return;

    const Vec3 position = BG_EvaluateTrajectory(path, cg.time);
    const int contents = CG_ContentsWithEntities(position, kEntityNone);
    if (contents & kMaskLiquid) {
        const Vec3 previous = BG_EvaluateTrajectory(path, since);
        // The bits of both ends are combined, so bubbles need water at the old and the new
        // position. A projectile that has just dived in, or is in some other liquid, leaves
        // neither bubbles nor smoke in this call.
        if (contents & CG_ContentsWithEntities(previous, kEntityNone) & kContentsWater) {
            CG_SpawnBubbleTrail(previous, position, kBubbleSpacing);
        }
    } else if (radius != 0) {
        // Reached only outside liquid and with a radius other than 0. Setting a radius to 0 thus
        // stops the smoke but not the bubbles above.
        CG_LayTrail(path, since, kSmokeInterval,
                    {.radius = radius, .colour = kThinSmokeColour, .duration = weapon.trailPuffTime, .shader = shader},
                    CG_SpawnTrailPuff);
    }
}

/// Rockets and grenades have a setting of their own, and a proximity mine smokes as a grenade does; whatever else
/// smokes keeps its weapon's size.
float SmokeRadius(int weaponNumber, const WeaponInfo& weapon) {
    // For the three launchers named here the recipe's trailPuffRadius is passed over, while its
    // trailPuffTime still counts.
    switch (weaponNumber) {
        case kWeaponRocketLauncher: return cg_smokeRadius_RL.value;
        case kWeaponGrenadeLauncher:
        case kWeaponProxLauncher: return cg_smokeRadius_GL.value;
        default: return weapon.trailPuffRadius;
    }
}

// Throws one casing from its port, turned into the shooter's axes, and returns it so that the
// caller can adjust it.
LocalEntity& Eject(const ClientEntity& shooter, const Casing& casing, ModelHandle model, int life) {
    const Axis axis = B_AxisFromAngles(shooter.drawAngles);
    const Vec3 origin = shooter.drawOrigin + B_VecFromLocal(casing.port, axis);
    // Slows both the throw and the bounce. Under water a bullet casing's bounciness of 0.4 becomes
    // 0.04, and an upward speed of 100 becomes 10.
    const float damping = DampingAt(origin);
    LocalEntity& entity = CG_StartLocalEntity(LocalEntityKind::kFragment, origin, cg.time, life);
    entity.render.model = model;
    entity.behaviour = kLocalTumble;
    entity.bounciness = casing.bounciness * damping;
    entity.bounceSound = FragmentSound::kShell;
    entity.motion = {
        .trType = kTrajectoryGravity,
        .trTime = cg.time,
        .trBase = origin,
        .trDelta = B_VecFromLocal(CG_RandomAround(casing.velocity, casing.velocitySpread), axis) * damping};
    entity.spin = {.trType = kTrajectoryLinear,
                   .trTime = cg.time,
                   .trBase = {CG_RandomWhole(0, 32), CG_RandomWhole(0, 32), CG_RandomWhole(0, 32)},
                   .trDelta = {2, 1, 0}};
    return entity;
}

}  // namespace

void CG_SmokeTrail(ClientEntity& projectile, const WeaponInfo& weapon) {
    LaySmoke(projectile, weapon, SmokeRadius(projectile.current.weapon, weapon), cgs.media.smokePuff);
}

// Has its own radius setting and shader; the recipe supplies only how long the puffs last.
void CG_NailSmokeTrail(ClientEntity& projectile, const WeaponInfo& weapon) {
    LaySmoke(projectile, weapon, cg_smokeRadius_NG.value, cgs.media.nailTrail);
}

void CG_PlasmaStyleTrail(ClientEntity& projectile, const WeaponInfo& weapon) {
    // Any other style leaves no trail at all.
    if (cg_plasmaStyle.integer != kSparkPlasmaStyle || cg_noProjectileTrail.integer) return;
    const Axis axis = B_AxisFromAngles(projectile.drawAngles);
    const Vec3 origin = BG_EvaluateTrajectory(projectile.current.pos, cg.time) + B_VecFromLocal(Splat(2), axis);
    const Vec3 velocity = B_VecFromLocal(CG_RandomAround({40, 60, 100}, {80, 120, 200}), axis) * DampingAt(origin);

    LocalEntity& spark = CG_StartLocalEntity(LocalEntityKind::kMovingPuff, origin, cg.time, kSparkLife);
    spark.motion = {.trType = kTrajectoryGravity, .trTime = cg.time, .trBase = origin, .trDelta = velocity};
    // The weapon's light colour at a quarter strength: plasma's {0.2, 0.2, 1} becomes {0.05, 0.05,
    // 0.25}.
    spark.rgba = Color::FromRgb(weapon.projectileLightColour * kSparkDensity, kSparkDensity);
    spark.render.reType = kRefSprite;
    spark.render.radius = kSparkRadius;
    spark.render.customShader = beamMedia.railDisc;
    spark.render.shaderColor = ToByteColor(spark.rgba);
}

// Stretches a bolt from the hook back to its owner's muzzlePoint, which has to be kept up to date
// while the hook is out. ShootFromHiddenWeapon does so when the gun is not drawn.
void CG_GrappleBeam(ClientEntity& hook, const WeaponInfo&) {
    hook.trailTime = cg.time;
    const int owner = hook.current.otherEntityNum;
    // Guards the index into clientEntities below.
    if (!IsClientNumber(owner)) return;
    const Vec3 position = BG_EvaluateTrajectory(hook.current.pos, cg.time);
    const Vec3 muzzle = clientEntities[owner].pose.muzzlePoint;
    // Too close to the muzzle, no cable is drawn.
    if (Distance(position, muzzle) < kShortestCable) return;
    CG_SysAddEntity({.reType = kRefLightning,
                     .axis = kIdentityAxis,
                     .origin = position,
                     .oldOrigin = muzzle,
                     .customShader = beamMedia.currentBolt,
                     .shaderColor = kByteColorWhite});
}

void CG_EjectBulletCasing(ClientEntity& shooter) {
    // A cg_brassTime of 2000 gives a base of 2000 and a variation of 500.
    const int life = CG_RandomDuration(cg_brassTime.integer, cg_brassTime.integer / 4);
    // A head start keeps the casings of a burst from flying in step.
    constexpr int kLongestHeadStart = 16;
    LocalEntity& casing = Eject(shooter, kBulletCasing, cgs.media.bulletCasingModel, life);
    // Takes 0 to 15 ms off the start of the flight only; the spin and the lifetime still count
    // from cg.time.
    casing.motion.trTime -= CG_RandomBelow(kLongestHeadStart);
}

// Shells outlast bullet casings: a cg_brassTime of 2000 gives a base of 6000 and a variation of
// 2000.
void CG_EjectShotgunShells(ClientEntity& shooter) {
    for (const Casing& shell : kShotgunShells) {
        Eject(shooter, shell, cgs.media.shotgunShellModel,
              CG_RandomDuration(3 * cg_brassTime.integer, cg_brassTime.integer));
    }
}

// Throws no casing but fills the same slot in WeaponInfo, so it is called from CG_FireWeapon as
// the casings are. The size and duration of the puff are fixed here and do not come from the
// recipe.
void CG_NailgunMuzzleSmoke(ClientEntity& shooter) {
    constexpr Vec3 kVent = {0, -12, 24};
    CG_SpawnTrailPuff({.origin = shooter.drawOrigin + B_VecFromLocal(kVent, B_AxisFromAngles(shooter.drawAngles)),
                       .velocity = kVecUp * 64,
                       .radius = 32,
                       .colour = kThinSmokeColour,
                       .duration = 700,
                       .startTime = cg.time,
                       .shader = cgs.media.smokePuff});
}
