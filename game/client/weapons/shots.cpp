// Firing, and the shots that arrive at once: bullets and pellets.

#include <algorithm>

#include "abi/game/powerups.h"
#include "base/math/angles.h"
#include "game/client/effects/effects.h"
#include "game/client/effects/gibs.h"
#include "game/client/effects/quads.h"
#include "game/client/effects/scatter.h"
#include "game/client/module/engine_calls.h"
#include "game/client/prediction/collision.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/beams.h"
#include "game/client/weapons/weapons.h"
#include "game/shared/shotgun_pattern.h"

namespace {

constexpr int kBubbleSpacing = 32;

// Exceeds the 60 that kTracerLead and kTracerMargin take together, so the range of starting points
// in CG_DrawTracer never turns inside out.
constexpr float kShortestTracedShot = 100;
/// A tracer begins at least this far from the muzzle, and from the target.
constexpr float kTracerLead = 50, kTracerMargin = 10;
constexpr QuadTexCoords kTracerTexCoords = {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}};

constexpr float kShotgunSmokeDistance = 32;

bool InWater(Vec3 point) { return CG_ContentsWithEntities(point, kEntityNone) & kContentsWater; }

/// Along the part of a shot that runs under water.
void SpawnShotBubbles(Vec3 start, Vec3 end) {
    // Only the two ends are probed, so a shot that starts and ends dry leaves no bubbles even if
    // it crosses water on the way.
    const bool startsWet = InWater(start);
    const bool endsWet = InWater(end);
    if (!startsWet && !endsWet) return;
    // Sweeps a box of no size from the dry end towards the wet one against water alone, so it
    // stops at the surface. For a shot that leaves the water the sweep therefore runs backwards,
    // from its end to its start.
    const auto surface = [](Vec3 dry, Vec3 wet) {
        return CG_SysSweepBox(dry, wet, kVecZero, kVecZero, kClipWorld, kContentsWater).endPos;
    };
    CG_SpawnBubbleTrail(startsWet ? start : surface(start, end), endsWet ? end : surface(end, start), kBubbleSpacing);
}

// Eye position pushed forward by kMuzzleDistance. The viewed player's comes from the snapshot's
// player state, anyone else's from the entity's current state. The result is empty for a number
// out of range or an entity that is not currently valid, and CG_BulletEffect then goes without
// bubbles and tracer.
std::optional<Vec3> MuzzleOf(int entityNum) {
    const playerState& viewed = cg.snap->player;
    if (entityNum == viewed.clientNum) {
        return viewed.origin + kVecUp * static_cast<float>(viewed.viewheight) +
               B_AnglesToForward(viewed.viewangles) * kMuzzleDistance;
    }
    // The range test has to come first, because the number is used as an index right after it.
    if (!IsEntityNumber(entityNum) || !clientEntities[entityNum].currentValid) return std::nullopt;
    const entityState& state = clientEntities[entityNum].current;
    return state.pos.trBase + kVecUp * CG_EyeHeight(state) + B_AnglesToForward(state.apos.trBase) * kMuzzleDistance;
}

// Draws a short bright stretch somewhere along the shot. For a shot of 1000 units it begins
// between 50 and 990, and with cg_tracerlength at 100 one that begins at 950 is cut off at 1000.
void CG_DrawTracer(Vec3 from, Vec3 to) {
    Vec3 direction = to - from;
    // Leaves direction at unit length and returns the length it had.
    const float length = B_VecNormalize(direction);
    if (length < kShortestTracedShot) return;
    const float along = Lerp(kTracerLead, length - kTracerMargin, BG_RandomFraction());
    const Vec3 begin = from + direction * along;
    const Vec3 end = from + direction * std::min(along + cg_tracerlength.value, length);

    const Vec3 left = cg.scene.viewAxis[kAxisLeft];
    const Vec3 up = cg.scene.viewAxis[kAxisUp];
    // Perpendicular to the shot and lying in the plane of the view, so the flat quad shows its
    // full width to the viewer. It is added on both sides, which makes the streak twice
    // cg_tracerwidth across.
    const Vec3 side = Normalized(left * Dot(direction, up) - up * Dot(direction, left)) * cg_tracerwidth.value;
    CG_AddQuad(cgs.media.tracer, {begin + side, begin - side, end - side, end + side}, kTracerTexCoords);
    const Vec3 middle = Lerp(begin, end, 0.5f);
    CG_SysStartSound(&middle, kEntityWorld, kChannelAuto, cgs.media.tracerSound);
}

void CG_ShotgunPellets(Vec3 muzzle, Vec3 aimPoint, int seed, int owner) {
    // With cg_trueShotgun set, no seed is passed on at all; otherwise the event's number seeds the
    // scatter.
    const auto scatter = cg_trueShotgun.integer ? std::nullopt : std::optional(static_cast<uint32_t>(seed));
    for (const Vec3& end : BG_ShotgunPelletEnds(muzzle, aimPoint, scatter)) {
        const TraceResult hit = CG_TraceLine(muzzle, end, owner, kMaskShot);
        SpawnShotBubbles(muzzle, hit.endPos);
        // A fraction of 1 means that the pellet met nothing. Its bubbles are already laid by then,
        // since they belong to the flight and not to the impact.
        if (hit.fraction == 1 || (hit.surfaceFlags & kSurfaceNoImpact)) continue;
        if (clientEntities[hit.entityNum].current.eType == ET_PLAYER) {
            CG_SpawnBlood(hit.endPos);
        } else {
            CG_ProjectileHitWall(
                kWeaponShotgun, 0, hit.endPos, hit.plane.normal,
                hit.surfaceFlags & kSurfaceMetalSteps ? ImpactSurface::kMetal : ImpactSurface::kDefault);
        }
    }
}

// Unused slots hold 0, and the list ends at the first of them, so a sound placed after a gap would
// never be picked. A weapon with no fire sounds, such as the hook, stays silent.
void PlayFireSound(const WeaponInfo& weapon, int entityNum) {
    const std::span sounds(weapon.fireSounds.begin(), std::find(weapon.fireSounds.begin(), weapon.fireSounds.end(), 0));
    if (!sounds.empty()) CG_SysStartSound(nullptr, entityNum, kChannelWeapon, CG_AnyOf(sounds));
}

}  // namespace

void CG_FireWeapon(ClientEntity& shooter) {
    const entityState& event = shooter.current;
    if (event.weapon == kWeaponNone) return;
    if (!IsWeapon(event.weapon)) CG_Abort("CG_FireWeapon: ent->weapon >= WP_NUM_WEAPONS");
    const WeaponInfo& weapon = CG_WeaponInfo(event.weapon);

    // A player's event may travel on an entity of its own.
    const bool relayed = IsClientNumber(event.number) && &shooter != &cg.predictedEntity;
    // The flash time, pose and powerups belong to the player's own entity, not to the one that
    // carried the event. The predicted entity is left as it is, although it bears a client number
    // too, so that its flash lands on it and not on its slot in clientEntities.
    ClientEntity& body = relayed ? clientEntities[event.number] : shooter;
    body.muzzleFlashTime = cg.time;
    // While the firing loop runs, each further lightning event only renews the muzzle flash set
    // above; the fire sound and the quad sound are not started again.
    if (event.weapon == kWeaponLightning && body.pose.firingLoop) return;

    if (body.current.powerups & PowerupBit(kPowerupQuad)) {
        CG_SysStartSound(nullptr, event.number, kChannelItem, cgs.media.quadSound);
    }
    PlayFireSound(weapon, event.number);
    // At zero or less cg_brassTime turns off whatever a weapon ejects, the nailgun's smoke
    // included. The casing routines derive lifetimes from it and so get a positive number here.
    if (weapon.ejectRoutine && cg_brassTime.integer > 0) weapon.ejectRoutine(body);
}

void CG_BulletEffect(Vec3 end, int sourceEntityNum, Vec3 normal, bool flesh) {
    // The muzzle is looked up only when tracers are enabled, so setting cg_tracerchance to 0
    // removes the bubbles as well.
    const std::optional<Vec3> muzzle = cg_tracerchance.value > 0 ? MuzzleOf(sourceEntityNum) : std::nullopt;
    if (muzzle) {
        SpawnShotBubbles(*muzzle, end);
        if (BG_RandomFraction() < cg_tracerchance.value) CG_DrawTracer(*muzzle, end);
    }
    // Flesh gets blood in place of the wall mark, and the normal then goes unused.
    if (flesh) return CG_SpawnBlood(end);
    CG_ProjectileHitWall(kWeaponMachineGun, 0, end, normal, ImpactSurface::kDefault);
}

// The event carries the blast in borrowed fields: muzzle in pos.trBase, aim point in origin2, seed
// in eventParm and shooter in otherEntityNum.
void CG_ShotgunBlast(const entityState& event) {
    const Vec3 muzzle = event.pos.trBase;
    // Either point being invalid drops the whole blast, smoke and pellets alike.
    if (!CG_IsValidPoint(muzzle) || !CG_IsValidPoint(event.origin2)) return;
    if (cg_smoke_SG.integer && cgs.glConfig.hardwareKind != kHardwareSmallTextures && !InWater(muzzle)) {
        CG_SpawnSmokePuff({.origin = muzzle + Normalized(event.origin2 - muzzle) * kShotgunSmokeDistance,
                           .velocity = kVecUp * 8,
                           .radius = 32,
                           .colour = kThinSmokeColour,
                           .duration = 900,
                           .startTime = cg.time,
                           .behaviour = kLocalKeepSize,
                           .shader = cgs.media.shotgunSmokePuff});
    }
    CG_ShotgunPellets(muzzle, event.origin2, event.eventParm, event.otherEntityNum);
}
