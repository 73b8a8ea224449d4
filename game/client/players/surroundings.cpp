// What a player does to the floor, the water and the air.

#include <algorithm>

#include "base/math/angles.h"
#include "game/client/effects/effects.h"
#include "game/client/effects/marks.h"
#include "game/client/effects/quads.h"
#include "game/client/module/engine_calls.h"
#include "game/client/players/players.h"
#include "game/client/players/trimmings.h"
#include "game/client/prediction/collision.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/shared/player_body.h"

namespace {

// Adds a player's shadow, wake, breath and landing dust to the scene as marks, quads and smoke
// puffs. CG_DrawPlayer calls the four functions separately, and each tests its own conditions and
// leaves early when its effect does not apply. Shadow and wake are made anew on each call, while
// breath and dust store the time of their next puff, in the client record and in the entity. The
// shadow function also returns a height, which the body models use as their shadow plane.
constexpr int kBlobShadows = 1;
constexpr float kShadowReach = 128;
constexpr float kShadowRadius = 24;
constexpr Vec3 kShadowMins = Horizontal(kPlayerMins);
// A thin slab with the player's footprint rather than a line, so a player who stands partly over a
// ledge still finds the floor.
constexpr Vec3 kShadowMaxs = Horizontal(kPlayerMaxs) + kVecUp * 2;

constexpr float kWakeRadius = 32;

// In the head's own axes: 8 units forward and 4 down, so the breath follows where the head is
// turned.
constexpr Vec3 kMouth = {8, 0, -4};
constexpr int kBreathInterval = 2000;

constexpr int kDustInterval = 40;
constexpr float kDustReach = 64;
constexpr float kDustDepth = 16;

}  // namespace

std::optional<float> CG_DrawPlayerShadow(const ClientEntity& entity) {
    if (!cg_shadows.integer || CG_HasPowerup(entity.current, kPowerupInvisibility)) return std::nullopt;
    const TraceResult floor =
        CG_TraceWorldAndEntities(entity.drawOrigin, kShadowMins, kShadowMaxs, entity.drawOrigin - kVecUp * kShadowReach,
                                 entity.current.number, kMaskDeadSolid);
    // A fraction of 1 means no floor within reach, and a sweep that starts in something solid has
    // no usable end point.
    if (floor.fraction == 1 || floor.startSolid || floor.allSolid) return std::nullopt;

    if (cg_shadows.integer == kBlobShadows) {
        // The blob fades with height: a floor 32 units below the start gives a fraction of 0.25
        // and a strength of 0.75, and the strength nears 0 towards 128.
        const float strength = 1 - floor.fraction;
        CG_ImpactMark({.shader = cgs.media.shadowMark,
                       .origin = floor.endPos,
                       .direction = floor.plane.normal,
                       .orientation = entity.drawAngles[kYaw],
                       .colour = {strength, strength, strength, strength},
                       .radius = kShadowRadius,
                       .life = MarkLife::kOneFrame});
    }
    // Returned for any nonzero cg_shadows, with or without a blob, and one unit up so that the
    // plane does not lie in the floor itself.
    return floor.endPos.z + 1;
}

void CG_DrawPlayerWake(const ClientEntity& entity) {
    if (!cg_shadows.integer) return;
    const Vec3 feet = entity.drawOrigin + kVecUp * kPlayerMins.z;
    const Vec3 top = entity.drawOrigin + kVecUp * kPlayerMaxs.z;
    if (!(CG_ContentsWithEntities(feet, kEntityNone) & kMaskLiquid)) return;
    // With the feet in liquid and the top in neither liquid nor solid, the surface must cross the
    // body; a submerged player makes no wake.
    if (CG_ContentsWithEntities(top, kEntityNone) & (kMaskLiquid | kMaskSolid)) return;
    // A box of no size is a line, swept from the dry end down, so it stops at the liquid's
    // surface.
    const TraceResult surface = CG_SysSweepBox(top, feet, kVecZero, kVecZero, kClipWorld, kMaskLiquid);
    if (surface.startSolid || surface.fraction == 1) return;

    const Vec3 at = surface.endPos;
    constexpr Vec3 kX = {kWakeRadius, 0, 0}, kY = {0, kWakeRadius, 0};
    // The corners go round a flat square, 64 units a side, centred on the point where the line met
    // the surface.
    CG_AddQuad(cgs.media.wakeMark, {at - kX - kY, at - kX + kY, at + kX + kY, at + kX - kY}, kQuadDownFirst);
}

void CG_SpawnBreath(const ClientEntity& entity, ClientInfo& client, const refEntity& head) {
    if (!g_enableBreath.integer || CG_IsOwnView(entity) || (entity.current.eFlags & kEntityDead)) return;
    // Leaving here does not touch the timer, so a player who surfaces after a long dive breathes
    // out at once.
    if (cg.time < client.breathPuffTime || (CG_ContentsWithEntities(head.origin, kEntityNone) & kMaskLiquid)) return;
    // The interval of 2000 ms outlasts the puff's 1500, so one puff is gone before the next
    // appears.
    client.breathPuffTime = cg.time + kBreathInterval;
    CG_SpawnSmokePuff({.origin = head.origin + B_VecFromLocal(kMouth, head.axis),
                       .velocity = kVecUp * 8,
                       .radius = 16,
                       .colour = kColorWhite.WithAlpha(0.66f),
                       .duration = 1500,
                       .startTime = cg.time,
                       .fadeInEnd = cg.time + 400,
                       .behaviour = kLocalKeepSize,
                       .shader = cgs.media.shotgunSmokePuff});
}

void CG_SpawnLandingDust(ClientEntity& entity) {
    const int legs = AnimationNumber(entity.current.legsAnim);
    if (!g_enableDust.integer || cg.time < entity.dustTrailTime || (legs != kLegsLand && legs != kLegsLandBack)) return;
    // Adds an interval but never falls behind the clock, so a long pause leaves no backlog: at
    // time 1010 a stored 1000 becomes 1040, and at time 5000 it becomes 5000. It moves on even if
    // the floor turns out to give no dust.
    entity.dustTrailTime = std::max(entity.dustTrailTime + kDustInterval, cg.time);

    const Vec3 origin = entity.current.pos.trBase;
    const TraceResult floor = CG_TraceLine(origin, origin - kVecUp * kDustReach, entity.current.number, kMaskDeadSolid);
    if (!(floor.surfaceFlags & kSurfaceDust) || cg_smokeRadius_dust.value == 0) return;
    CG_SpawnSmokePuff({.origin = origin - kVecUp * kDustDepth,
                       .velocity = kVecUp * -30,
                       .radius = cg_smokeRadius_dust.value,
                       .colour = kDustColour.WithAlpha(kThinSmokeColour.a),
                       .duration = 500,
                       .startTime = cg.time,
                       .shader = cgs.media.hasteSmokePuff});
}
