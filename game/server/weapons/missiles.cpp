/*
 * Moves a missile one frame at a time and decides what a contact does. G_AdvanceMissile has Fly
 * sweep from the last position to where the path puts the missile now, hands a hit to
 * G_MissileContact and at the end runs the think, which may detonate, steer or arm. An explosion
 * is the same entity turned into the bearer of an event, so a changed eType tells that the flight
 * is over. G_DetonateMissile reaches that end without a contact, when time runs out or a mine is
 * set off.
 */
#include "game/server/weapons/missiles.h"

#include "base/math/directions.h"
#include "game/server/combat/damage.h"
#include "game/server/combat/splash.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/entities/placement.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"
#include "game/server/weapons/fire.h"
#include "game/server/weapons/hook.h"
#include "game/server/weapons/mines.h"
#include "game/shared/trajectory.h"

namespace {

constexpr float kBounceDamping = 0.65f;
/// A damped missile stops on a surface at least this level, once it is this slow.
constexpr float kRestingSlope = 0.2f;
constexpr float kRestingSpeed = 40;

bool IsMine(const GameEntity& missile) { return missile.state.weapon == kWeaponProxLauncher; }

void G_ReflectMissile(GameEntity& missile, const TraceResult& trace, bool damped) {
    Vec3 velocity = G_ReboundVelocity(missile, trace);
    if (damped) {
        velocity *= kBounceDamping;
        // A rebound at 60 units a second is damped to 39 and comes to rest on a floor; one at 70
        // leaves with 45.5 and goes on.
        if (trace.plane.normal.z > kRestingSlope && Length(velocity) < kRestingSpeed) {
            return G_PlaceEntityAt(missile, G_RestingPoint(trace.endPos));
        }
    }
    G_Rebound(missile, trace.plane.normal, velocity);
}

void GlanceOffShield(GameEntity& missile, GameEntity& player, TraceResult trace) {
    const Trajectory& path = missile.state.pos;
    if (const auto impact = G_InvulnerabilityImpact(player, Normalized(path.trDelta), path.trBase)) {
        trace.plane.normal = impact->bounceDirection;
        G_ReflectMissile(missile, trace, false);
    }
    // From now on the sweeps skip this player instead of the owner, whom the missile can then hit.
    missile.targetEntity = &player;
}

bool Bounces(const GameEntity& missile) {
    // With g_nailbounce at 2 a nail bounces twice and explodes at the third contact.
    if (missile.state.eFlags & kEntityBouncingNail) return missile.bouncesSoFar < g_nailbounce.integer;
    return missile.state.eFlags & (kEntityBounce | kEntityBounceDamped);
}

/// Where a rocket's blast comes out on top of a thin ceiling.
std::optional<Vec3> FindThroughPoint(const TraceResult& impact) {
    if (!g_forceDmgThroughSurface.integer && !(impact.surfaceFlags & kSurfaceDamageThrough)) return std::nullopt;
    if (-impact.plane.normal.z < g_dmgThroughSurfaceAngularThreshold.value) return std::nullopt;

    // The normal points back into the room, so a negative distance setting reaches behind the
    // ceiling: from an impact at height 100, -32 gives 132, and the sweep back meets the top of a
    // slab 16 units thick at 116.
    const Vec3 beyond = impact.endPos + impact.plane.normal * g_dmgThroughSurfaceDistance.value;
    const TraceResult back = G_SysSweepPoint(beyond, impact.endPos, kEntityNone, kMaskSolid);
    // A start in solid means that the ceiling is thicker than the distance, and a fraction of 1
    // that the way back met nothing.
    if (back.fraction == 1 || back.startSolid || back.allSolid) return std::nullopt;
    return back.endPos;
}

/// Gives the point behind the surface that the blast reaches as well, if any.
std::optional<Vec3> ShowImpact(GameEntity& missile, const GameEntity& other, const TraceResult& trace) {
    std::optional<Vec3> throughPoint;
    EntityEvent event = EV_MISSILE_MISS;
    if (other.takeDamage && other.client) {
        event = EV_MISSILE_HIT;
        missile.state.otherEntityNum = other.Number();
    } else if (missile.state.weapon == kWeaponRocketLauncher) {
        throughPoint = FindThroughPoint(trace);
        if (throughPoint) event = EV_MISSILE_MISS_DMGTHROUGH;
    } else if (trace.surfaceFlags & kSurfaceMetalSteps) {
        event = EV_MISSILE_MISS_METAL;
    }
    G_AddEvent(missile, event, B_DirectionIndex(trace.plane.normal));
    return throughPoint;
}

/// Leaves only the event, which the frame frees once it has been sent.
void BecomeExplosion(GameEntity& missile, Vec3 point) {
    missile.state.eType = ET_GENERAL;
    missile.releaseAfterEvent = true;
    missile.takeDamage = false;
    G_PlaceEntityAt(missile, point);
}

void Explode(GameEntity& missile, GameEntity& other, const TraceResult& trace) {
    GameEntity& owner = *missile.parent;
    const std::optional<Vec3> throughPoint = ShowImpact(missile, other, trace);
    // Taken before BecomeExplosion places the missile and so gives up its path.
    const Vec3 velocity = BG_EvaluateTrajectoryDelta(missile.state.pos, level.levelTime);

    const bool hitsDirectly = missile.dmg != 0 && G_IsAccuracyHit(other, owner);
    if (hitsDirectly) G_CountHit(*owner.client, missile.state.weapon);
    if (missile.dmg != 0) {
        G_ApplyDamage(other, {.inflictor = &missile,
                              .attacker = &owner,
                              .direction = velocity == kVecZero ? kVecUp : velocity,
                              .point = trace.endPos,
                              .damage = missile.dmg,
                              .means = missile.deathMeans});
    }

    const Vec3 point = G_SnapTowards(trace.endPos, missile.state.pos.trBase);
    BecomeExplosion(missile, point);
    const Explosion explosion = {point, &other, &trace, Normalized(velocity), throughPoint};
    // The splash is dealt even after a direct hit, but the missile then counts as one hit, not
    // two.
    if (missile.areaDamage != 0 && G_SplashDamage(missile, explosion) && !hitsDirectly) {
        G_CountHit(*owner.client, missile.state.weapon);
    }
    G_SysWorldLink(missile);
}

void G_MissileContact(GameEntity& missile, const TraceResult& trace) {
    GameEntity& other = gameEntities[trace.entityNum];
    // The order matters: a mine never glances or bounces, a shield turns other missiles away
    // before anything else is tried, and a bouncing missile explodes on whatever can take damage.
    if (IsMine(missile)) {
        G_MineImpact(missile, trace, other);
    } else if (other.takeDamage && G_IsInvulnerable(other)) {
        GlanceOffShield(missile, other, trace);
    } else if (!other.takeDamage && Bounces(missile)) {
        G_ReflectMissile(missile, trace, missile.state.eFlags & kEntityBounceDamped);
        G_AddEvent(missile, EV_GRENADE_BOUNCE);
        ++missile.bouncesSoFar;
    } else if (missile.state.weapon == kWeaponHook) {
        G_HookImpact(missile, trace, other);
    } else {
        Explode(missile, other, trace);
    }
}

TraceResult SweepMissile(const GameEntity& missile, Vec3 end, int passEntity) {
    const auto sweep = g_playerCylinders.integer ? G_SysSweepCapsule : G_SysSweepBox;
    return sweep(missile.currentOrigin, missile.mins, missile.maxs, end, passEntity, missile.traceMask);
}

/// A mine's `count` is set once it has cleared its owner, to whom it can then stick.
int PassedEntity(const GameEntity& missile) {
    if (missile.targetEntity) return missile.targetEntity->Number();
    return IsMine(missile) && missile.count ? kEntityNone : missile.ownerNum;
}

TraceResult Fly(GameEntity& missile) {
    const int passEntity = PassedEntity(missile);
    TraceResult trace = SweepMissile(missile, BG_EvaluateTrajectory(missile.state.pos, level.levelTime), passEntity);
    if (trace.startSolid || trace.allSolid) {
        // Only a sweep in place names what the missile is inside.
        trace = SweepMissile(missile, missile.currentOrigin, passEntity);
        // G_AdvanceMissile takes any fraction but 1 as a contact, so a missile stuck inside
        // something has to report 0.
        trace.fraction = 0;
    } else {
        missile.currentOrigin = trace.endPos;
    }
    G_SysWorldLink(missile);
    return trace;
}

void Vanish(GameEntity& missile) {
    const GameClient* owner = missile.parent->client;
    // The owner still points at its hook, so the hook must go through G_HookFree.
    if (owner && owner->hookEntity == &missile) {
        G_HookFree(missile);
    } else {
        G_ReleaseEntity(missile);
    }
}

}  // namespace

void G_AdvanceMissile(GameEntity& missile) {
    const TraceResult trace = Fly(missile);
    if (trace.fraction != 1) {
        if (trace.surfaceFlags & kSurfaceNoImpact) return Vanish(missile);
        G_MissileContact(missile, trace);
        // An exploded missile must not run its old think, which could detonate it again. One that
        // bounced or stuck goes on.
        if (missile.state.eType != ET_MISSILE) return;
    }
    if (IsMine(missile) && !missile.count) {
        const TraceResult inPlace = SweepMissile(missile, missile.currentOrigin, kEntityNone);
        // While a sweep in place still reports the owner, the count stays 0 and PassedEntity lets
        // the mine through its owner.
        missile.count = !inPlace.startSolid || inPlace.entityNum != missile.ownerNum;
    }
    G_RunEntityThink(missile);
}

void G_DetonateMissile(GameEntity& missile) {
    BecomeExplosion(missile, Truncated(BG_EvaluateTrajectory(missile.state.pos, level.levelTime)));
    G_AddEvent(missile, EV_MISSILE_MISS, B_DirectionIndex(kVecUp));
    // A missile without splash, such as a nail, only shows the event and counts no hit.
    if (missile.areaDamage != 0 && G_SplashDamage(missile, {.origin = missile.currentOrigin, .ignore = &missile})) {
        G_CountHit(*missile.parent->client, missile.state.weapon);
    }
    G_SysWorldLink(missile);
}
