/*
 * Starts the short-lived effects of the client: puffs, trails, bubbles, explosions, flashes, bolts
 * and sparks. Each spawner takes a record from CG_StartLocalEntity with a kind, a start and a
 * duration, and then fills in its motion and what is to be rendered. CG_SpawnSmokePuff is the base
 * for trail puffs, sparks and wall dust, and returns the live record so that callers can turn it
 * into another kind. Effects built from event data first check their points with CG_IsValidPoint.
 */
#include "game/client/effects/effects.h"

#include <algorithm>

#include "base/text/numbers.h"
#include "game/client/effects/gibs.h"
#include "game/client/effects/marks.h"
#include "game/client/effects/scatter.h"
#include "game/client/module/engine_calls.h"
#include "game/client/prediction/collision.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapons.h"
#include "game/shared/trajectory.h"
#include "game/shared/world_reach.h"

namespace {

constexpr float kBubbleRadius = 3;
constexpr int kBubbleLife = 1000, kBubbleExtraLife = 250;
constexpr Vec3 kBubbleRise = {0, 0, 6};
constexpr float kBubbleDrift = 5;

/// Explosions start up to this many ms in the past, so that those of one frame are out of step.
constexpr int kExplosionSkew = 64;
constexpr float kSpriteExplosionStandOff = 16;
constexpr float kObeliskExplosionHeight = 64;

constexpr int kTeleportFlashTime = 500;
constexpr float kTeleportFlashHeight = 16;
constexpr int kShieldImpactTime = 1000;
constexpr int kLightningBoltTime = 50;

constexpr int kDamagePerSpark = 5;
constexpr int kMaxSparkSize = 1024;
constexpr int kMaxSparkLifetime = 9999;

constexpr float kExitMarkRadius = 64;
constexpr int kExitPuffs = 10;
constexpr float kExitPuffRadius = 24;

uint32_t puffSeed = 146;

bool ImpactSparksEnabled() {
    // Taking one away shifts a range that starts at zero, so a size or lifetime of 0 turns the
    // sparks off while the maximum itself is still allowed.
    return cg_impactSparks.integer && B_InRange(cg_impactSparksSize.integer - 1, kMaxSparkSize) &&
           B_InRange(cg_impactSparksLifetime.integer - 1, kMaxSparkLifetime);
}

/// The fastest puffs die first.
void SpawnExitPuff(Vec3 origin, Vec3 normal) {
    // The speed also sets the life: 250 gives 400 - 100 = 300 ms, and 400 gives 240 ms.
    const float speed = CG_RandomAround(250, 150);
    CG_SpawnSmokePuff({.origin = origin + normal,
                       .velocity = normal * speed + CG_RandomAround(Splat(50), Splat(50)),
                       .radius = kExitPuffRadius,
                       .colour = kDustColour,
                       .duration = B_FloatToInt(400 - 0.4f * speed),
                       .startTime = cg.time,
                       .shader = cgs.media.surfacePuff});
}

/// Scorches the far side of a wall that a blast has reached through.
void SpawnExitBlast(Vec3 entry, Vec3 direction) {
    // A config string that is empty or no number counts as depth 0, which means no exit. The range
    // is checked before the value is narrowed to float.
    const double depth = B_ParseDouble(CG_ConfigString(kConfigDamageThroughDepth)).value_or(0);
    if (depth == 0 || depth < -kWorldReach || depth > kWorldReach) return;
    const Vec3 beyond = entry + direction * static_cast<float>(depth);
    if (!CG_IsValidPoint(beyond)) return;
    // Traced backwards, from beyond the wall to the entry, so that the first surface met is the
    // far side. With a depth of 64 and a wall 20 thick, the trace starts 64 units in and stops at
    // 20, with the normal pointing away from the entry. Starting in solid means the blast did not
    // get through; a fraction of 1 means there is no surface to mark.
    const TraceResult exit = CG_TraceLine(beyond, entry, kEntityNone, kMaskSolid);
    if (exit.startSolid || exit.allSolid || exit.fraction >= 1) return;

    CG_ImpactMark({.shader = cgs.media.burnMark,
                   .origin = exit.endPos,
                   .direction = exit.plane.normal,
                   .orientation = CG_RandomTurn(),
                   .radius = kExitMarkRadius,
                   .life = MarkLife::kFadesColour});
    // The mark does not depend on the puff shader, so it is left before this check.
    if (!cgs.media.surfacePuff) return;
    for (int i = 0; i < kExitPuffs; ++i) SpawnExitPuff(exit.endPos, exit.plane.normal);
}

}  // namespace

bool CG_IsValidPoint(Vec3 point) { return Bounds::Around(kVecZero, kWorldReach).Contains(point); }

LocalEntity& CG_SpawnSmokePuff(const SmokePuff& puff) {
    LocalEntity& entity = CG_StartLocalEntity(LocalEntityKind::kMovingPuff, puff.origin, puff.startTime, puff.duration);
    entity.behaviour = puff.behaviour;
    entity.size = puff.radius;
    entity.fadeInEnd = puff.fadeInEnd;
    // The fade then runs from the end of the fade-in instead of from the start. With `fadeInEnd`
    // 1100 and `deathTime` 1500 the rate is 1/400 per ms. `fadeInEnd` must lie before `deathTime`,
    // or the divisor is not positive.
    if (puff.fadeInEnd > puff.startTime) entity.invLifetime = 1 / static_cast<float>(entity.deathTime - puff.fadeInEnd);
    entity.rgba = puff.colour;
    entity.motion = {
        .trType = kTrajectoryLinear, .trTime = puff.startTime, .trBase = puff.origin, .trDelta = puff.velocity};

    refEntity& render = entity.render;
    render.reType = kRefSprite;
    render.radius = puff.radius;
    render.rotation = B_SeededRandom(puffSeed) * 360;
    // On this hardware one shared shader replaces the caller's, and `shaderColor` is left as it
    // was.
    if (cgs.glConfig.hardwareKind == kHardwareSmallTextures) {
        render.customShader = cgs.media.smallTextureSmokePuff;
    } else {
        render.customShader = puff.shader;
        // The shader gets the colour at full alpha. The real alpha, such as the 0.33 of
        // kThinSmokeColour, is kept in `rgba`.
        render.shaderColor = ToByteColor(puff.colour.WithAlpha(1));
    }
    return entity;
}

// The kind can be changed afterwards because the puff is otherwise set up just like a moving one.
void CG_SpawnTrailPuff(const SmokePuff& puff) { CG_SpawnSmokePuff(puff).leType = LocalEntityKind::kShrinkingPuff; }

// Covers the times after `since` up to and including now, so calls that each begin where the last
// one ended neither repeat nor miss a puff. `interval` must be positive. The puff is a copy, whose
// start and origin are overwritten for each step.
void CG_LayTrail(const Trajectory& path, int since, int interval, SmokePuff puff, void (*spawn)(const SmokePuff&)) {
    // A puff from further back would be gone before it was drawn.
    const int reach = std::min(cg.time - since, puff.duration);
    // The age of the latest multiple of `interval`. The second remainder keeps it from being
    // negative when the time is.
    const int newest = (cg.time % interval + interval) % interval;
    // No multiple falls inside the reach. Without this return the division below would round a
    // small negative number up to 0 and lay a puff that is not due.
    if (reach <= newest) return;
    // At time 1030 with `since` 940 and an interval of 50, `newest` is 30 and the first step is
    // (90 - 30 - 1) / 50 = 1, which gives puffs at 950 and 1000. With `since` 950 the step is 0,
    // as the puff of 950 belongs to the call before. The oldest is spawned first.
    for (int step = (reach - newest - 1) / interval; step >= 0; --step) {
        puff.startTime = cg.time - newest - step * interval;
        puff.origin = BG_EvaluateTrajectory(path, puff.startTime);
        if (CG_IsValidPoint(puff.origin)) spawn(puff);
    }
}

void CG_SpawnBubbleTrail(Vec3 start, Vec3 end, int spacing) {
    if (cg_noProjectileTrail.integer || !cg_bubbleTrail.integer) return;
    Vec3 direction = end - start;
    // Normalizing also yields the length. The cap limits a trail to kMaxLocalEntities bubbles,
    // however far apart the ends are. `spacing` must be positive for the loop to advance.
    const int length = std::min(B_FloatToInt(B_VecNormalize(direction)), kMaxLocalEntities * spacing);
    // The first bubble is offset at random: with a spacing of 32 and an offset of 10, they stand
    // at 10, 42, 74 and so on.
    for (int along = CG_RandomBelow(spacing); along < length; along += spacing) {
        const Vec3 origin = start + direction * static_cast<float>(along);
        LocalEntity& bubble = CG_StartLocalEntity(LocalEntityKind::kMovingPuff, origin, cg.time,
                                                  CG_RandomDuration(kBubbleLife, kBubbleExtraLife));
        bubble.behaviour = kLocalKeepSize;
        bubble.motion = {.trType = kTrajectoryLinear,
                         .trTime = cg.time,
                         .trBase = origin,
                         .trDelta = CG_RandomAround(kBubbleRise, Splat(kBubbleDrift))};
        bubble.render.reType = kRefSprite;
        bubble.render.radius = kBubbleRadius;
        bubble.render.customShader = cgs.media.waterBubble;
    }
}

LocalEntity& CG_MakeExplosion(Vec3 origin, std::optional<Vec3> direction, ModelHandle model, ShaderHandle shader,
                              int duration, bool isSprite) {
    if (duration <= 0) CG_Abort("CG_MakeExplosion: msec = %i", duration);
    // A sprite is moved off the surface along the direction, so that the wall does not cut through
    // it. Without a direction it stays at the origin.
    if (isSprite) origin += direction.value_or(kVecZero) * kSpriteExplosionStandOff;
    const LocalEntityKind kind = isSprite ? LocalEntityKind::kSpriteExplosion : LocalEntityKind::kModelExplosion;
    LocalEntity& explosion = CG_StartLocalEntity(kind, origin, cg.time - CG_RandomBelow(kExplosionSkew), duration);
    explosion.render.model = model;
    explosion.render.customShader = shader;
    // A sprite faces the viewer and needs just a turn within the screen. A model is aimed along
    // the direction and turned about it, or keeps its initial axis when there is none.
    if (isSprite) {
        explosion.render.rotation = CG_RandomTurn();
    } else if (direction) {
        explosion.render.axis = B_AxisFromDirection(*direction, CG_RandomTurn());
    }
    return explosion;
}

void CG_SpawnTeleportFlash(Vec3 origin) {
    origin.z += kTeleportFlashHeight;
    LocalEntity& flash = CG_StartLocalEntity(LocalEntityKind::kColourFade, origin, cg.time, kTeleportFlashTime);
    flash.render.model = cgs.media.teleportFlashModel;
}

void CG_SpawnShieldImpact(Vec3 origin, Vec3 angles) {
    LocalEntity& ripple = CG_StartLocalEntity(LocalEntityKind::kShieldImpact, origin, cg.time, kShieldImpactTime);
    ripple.render.model = cgs.media.shieldImpactModel;
    ripple.render.axis = B_AxisFromAngles(angles);
    CG_SysStartSound(&origin, kEntityNone, kChannelBody, CG_AnyOfFavouring(cgs.media.shieldImpactSounds, 0));
}

void CG_SpawnObeliskExplosion(Vec3 origin) {
    origin.z += kObeliskExplosionHeight;
    // Without a direction the sprite gets no stand-off, so the height added above is its whole
    // displacement.
    LocalEntity& explosion = CG_MakeExplosion(origin, std::nullopt, cgs.media.explosionModel,
                                              CG_SysRegisterShader(kRocketExplosionShader), kExplosionTime, true);
    explosion.lightIntensity = kExplosionLightRadius;
    explosion.lightRgb = kFireLight;
}

void CG_PlayObeliskPain(Vec3 origin) {
    CG_SysStartSound(&origin, kEntityNone, kChannelBody, CG_AnyOfFavouring(cgs.media.obeliskHitSounds, 0));
}

void CG_SpawnLightningBolt(Vec3 start, Vec3 end) {
    // Comes before `beamMedia.currentBolt` is read, so the bolt does not depend on the weapon
    // having been loaded earlier.
    CG_LoadWeaponMedia(kWeaponLightning);
    refEntity& bolt = CG_StartLocalEntity(LocalEntityKind::kPlainModel, start, cg.time, kLightningBoltTime).render;
    bolt.reType = kRefLightning;
    // A lightning entity is drawn from its origin to `oldOrigin`.
    bolt.oldOrigin = end;
    bolt.customShader = beamMedia.currentBolt;
}

// `generic1` carries the damage and must fit in a byte. Each full 5 points give two puffs of blood
// and perhaps a spark: 100 gives 20 rounds, and anything below 5 gives none.
void CG_SpawnShotgunKillSparks(const ClientEntity& event) {
    const entityState& state = event.current;
    if (!B_InRange(state.generic1, UINT8_MAX + 1) || !IsEntityNumber(state.otherEntityNum2)) return;
    if (!CG_IsValidPoint(state.pos.trBase)) return;
    // A zero handle stands both for sparks turned off and for a missing shader. The blood is
    // spawned in either case.
    const ShaderHandle spark = ImpactSparksEnabled() ? cgs.media.tracer : 0;
    for (int i = 0; i < state.generic1 / kDamagePerSpark; ++i) {
        // The second argument is a span, not an upper limit: the points lie from -16 to about 16
        // sideways and from 8 to about 32 up.
        const Vec3 onBody = {CG_RandomWhole(-16, 32), CG_RandomWhole(-16, 32), CG_RandomWhole(8, 24)};
        const Vec3 point = state.pos.trBase + onBody;
        CG_SpawnBlood(point);
        CG_SpawnBlood(point);
        if (!spark) continue;
        CG_SpawnSmokePuff({.origin = point,
                           .velocity = kVecUp * cg_impactSparksVelocity.value,
                           .radius = cg_impactSparksSize.value,
                           .duration = cg_impactSparksLifetime.integer,
                           .startTime = cg.time,
                           .behaviour = kLocalKeepSize,
                           .shader = spark});
    }
}

void CG_DamageThroughImpact(int weapon, Vec3 origin, Vec3 direction) {
    if (!IsWeapon(weapon) || !CG_IsValidPoint(origin) || !CG_IsValidPoint(direction)) return;
    // The exit may come to nothing, for instance at depth 0. The impact on the near side follows
    // regardless.
    SpawnExitBlast(origin, direction);
    CG_ProjectileHitWall(weapon, 0, origin, direction, ImpactSurface::kDefault);
}
