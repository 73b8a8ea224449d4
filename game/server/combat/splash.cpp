/*
 * Deals the damage of explosions and of lightning fired in liquid. Both entry points walk the
 * entities around a point, measure the distance to each one's bounds, test for a clear line and
 * hand a weakened hit to G_ApplyDamage. For missiles, FindSource first decides from where the
 * blast reaches a target, and SplashHit then builds the hit from that source. Both return whether
 * any target counts for the shooter's accuracy.
 */
#include "game/server/combat/splash.h"

#include <algorithm>

#include "base/math/bounds.h"
#include "game/server/combat/damage.h"
#include "game/server/level/amounts.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/weapons/fire.h"
#include "game/shared/player_body.h"

namespace {

/// Where a blast comes from for one target, and how far it carries from there.
struct BlastSource {
    Vec3 point;
    float radius;
};

TraceResult TraceBlast(Vec3 from, Vec3 to) {
    const TraceResult trace = G_SysSweepPoint(from, to, kEntityNone, kMaskSolid);
    const GameClient* blocker = gameEntities[trace.entityNum].client;
    if (g_enableDebugTrace.integer && trace.fraction != 1 && blocker && blocker->IsSpectator()) {
        G_SendPrint(kAllClients, "A spectator has been shot!\n");
    }
    return trace;
}

// Gives the point and radius from which the target is hurt, or nothing if it is sheltered. The
// shifted points front and tail serve only the tests of sight; the blast itself is measured from
// the explosion's origin or from throughPoint.
std::optional<BlastSource> FindSource(const GameEntity& target, float distance, const GameEntity& missile,
                                      const Explosion& explosion) {
    const float radius = static_cast<float>(missile.areaRadius);
    Vec3 front = explosion.origin;
    // Moves the start of the trace off the surface that was hit, along its normal.
    if (explosion.impact) front += explosion.impact->plane.normal * g_splashdamageOffset.value;
    const bool hasTail = missile.state.weapon == kWeaponRocketLauncher && explosion.direction;
    const Vec3 tail = hasTail ? front + *explosion.direction * g_rocketsplashOffset.value : front;

    const bool frontReaches = G_HasLineToTarget(target, front);
    if (!explosion.throughPoint) {
        // Without a way through the surface, a rocket must see the target from both points; with
        // one, either point is enough.
        if (!frontReaches || (hasTail && !G_HasLineToTarget(target, tail))) return std::nullopt;
        return BlastSource{explosion.origin, radius};
    }
    if (frontReaches || G_HasLineToTarget(target, tail)) return BlastSource{explosion.origin, radius};

    const float reach = radius * g_dmgThroughSurfaceDampening.value;
    // The weaker blast behind the surface has a shorter reach: a radius of 120 with a dampening of
    // 0.5 gives 60. The distance is still that from the origin in front, so a target 70 away is
    // spared.
    if (reach <= 0 || distance > reach || !G_HasLineToTarget(target, *explosion.throughPoint)) return std::nullopt;
    return BlastSource{*explosion.throughPoint, reach};
}

Hit SplashHit(const GameEntity& target, float distance, const BlastSource& source, GameEntity& missile,
              const Explosion& explosion) {
    const bool isOwner = &target == missile.parent;
    const float lift = isOwner ? g_knockback_z_self.value : g_knockback_z.value;
    Hit hit = {.inflictor = &missile,
               .attacker = missile.parent,
               .direction = target.currentOrigin - source.point + kVecUp * lift,
               .point = explosion.origin};

    // A fraction of 0 means that the trace met something at its very start. With g_playerCylinders
    // on, others then take the full direct damage instead of a share, without the radius flag.
    const bool wentOffInside = explosion.impact && explosion.impact->fraction == 0;
    if (g_playerCylinders.integer && wentOffInside && !isOwner) {
        hit.damage = missile.dmg;
        hit.means = missile.deathMeans;
    } else {
        hit.damage = G_Scaled(missile.areaDamage, G_BlastShare(distance, source.radius));
        hit.flags = kDamageRadius;
        hit.means = missile.areaDeathMeans;
    }
    return hit;
}

}  // namespace

float G_DistanceToBounds(const GameEntity& entity, Vec3 point) {
    // A point inside the bounds is its own nearest point, so the distance is 0.
    return Distance(point, Bounds{entity.absMin, entity.absMax}.NearestPoint(point));
}

bool G_HasLineToTarget(const GameEntity& target, Vec3 origin) {
    constexpr float kSide = 15;
    constexpr Vec3 kCorners[] = {{kSide, kSide, 0}, {kSide, -kSide, 0}, {-kSide, kSide, 0}, {-kSide, -kSide, 0}};

    const Vec3 middle = Bounds{target.absMin, target.absMax}.Center();
    const TraceResult direct = TraceBlast(origin, middle);
    // The middle counts as seen even if the trace stops at the target itself. The four points
    // around it, 15 units off to each side, need a completely free path.
    if (direct.fraction == 1 || direct.entityNum == target.Number()) return true;
    for (const Vec3 corner : kCorners) {
        if (TraceBlast(origin, middle + corner).fraction == 1) return true;
    }
    return false;
}

bool G_SplashDamage(GameEntity& missile, const Explosion& explosion) {
    const float radius = static_cast<float>(missile.areaRadius);
    bool countsAsHit = false;
    for (const int number : G_EntitiesAround(explosion.origin, radius)) {
        GameEntity& target = gameEntities[number];
        if (&target == explosion.ignore || !target.takeDamage) continue;
        const float distance = G_DistanceToBounds(target, explosion.origin);
        // The exact distance to the bounds decides, whatever G_EntitiesAround returned. A target
        // right at the radius is still let through.
        if (distance > radius) continue;
        const std::optional<BlastSource> source = FindSource(target, distance, missile, explosion);
        if (!source) continue;

        // Asked before G_ApplyDamage, since the damage may change the target that is being judged.
        if (missile.parent && G_IsAccuracyHit(target, *missile.parent)) countsAsHit = true;
        G_ApplyDamage(target, SplashHit(target, distance, *source, missile, explosion));
    }
    return countsAsHit;
}

bool G_LightningDischarge(GameEntity& attacker, Vec3 origin, int damage, int radius) {
    // Returns false before any harm is done if the setting is off or the origin is not in liquid.
    if (!g_lightningDischarge.integer || !(G_SysContentsAt(origin, kEntityNone) & kMaskLiquid)) return false;

    // A zero or negative radius becomes 1, so the share below is never worked out for an empty
    // reach.
    const float reach = static_cast<float>(std::max(radius, 1));
    bool countsAsHit = false;
    for (const int number : G_EntitiesAround(origin, reach)) {
        GameEntity& target = gameEntities[number];
        // Only targets that touch liquid are hurt. The attacker is not left out, and so takes
        // damage too when standing in it.
        if (!target.takeDamage || target.liquidDepth == kLiquidDry) continue;
        const float distance = G_DistanceToBounds(target, origin);
        if (distance >= reach || !G_HasLineToTarget(target, origin)) continue;

        if (G_IsAccuracyHit(target, attacker)) countsAsHit = true;
        G_ApplyDamage(target, {.inflictor = &attacker,
                               .attacker = &attacker,
                               .direction = target.currentOrigin - origin,
                               .point = origin,
                               .damage = G_Scaled(damage, G_BlastShare(distance, reach)),
                               .flags = kDamageRadius,
                               .means = MOD_LIGHTNING_DISCHARGE});
    }
    return countsAsHit;
}
