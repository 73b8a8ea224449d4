/*
 * Settles bullets, shotgun pellets, lightning and rails within the call that fires them. A shot
 * follows a ShotPath from trace to trace, and an invulnerable player's shield takes no damage but
 * may turn the shot onto a new path, up to a limit. G_RewindForShot and G_RestoreAfterShot must
 * come in pairs: bullets and lightning put them around a single trace, the shotgun and the rail
 * around the whole flight with its damage. The hits then feed the events, the accuracy counts and
 * the awards.
 */
#include <algorithm>
#include <utility>

#include "base/math/directions.h"
#include "base/math/random.h"
#include "game/server/clients/lag_compensation.h"
#include "game/server/combat/damage.h"
#include "game/server/combat/rewards.h"
#include "game/server/combat/splash.h"
#include "game/server/entities/events.h"
#include "game/server/entities/placement.h"
#include "game/server/level/amounts.h"
#include "game/server/modes/freeze_tag.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/achievements.h"
#include "game/server/weapons/fire.h"
#include "game/server/weapons/shot.h"
#include "game/shared/player_body.h"
#include "game/shared/shotgun_pattern.h"
#include "game/shared/world_reach.h"

// The weapons whose shots arrive at once.

namespace {

/// A bullet or a beam may glance off one shield; a pellet off several.
constexpr int kMaxBeamLegs = 2;
// A pellet that is still glancing off shields after this many legs does no damage.
constexpr int kMaxPelletLegs = 10;
constexpr float kRicochetRange = 8192;

constexpr float kShotgunAimRange = 4096;
constexpr int kScatterSeedMask = 0xFF;

constexpr int kEndlessCharge = 150;
constexpr int kDischargeExtraRadius = 16;

constexpr float kRailRange = 8192;
constexpr size_t kMaxRailTargets = 4;
constexpr int kRailHitsForAward = 2;

// Only the trace sees the rewound world. The events and damage that the caller adds afterwards
// happen in the present one.
TraceResult TraceAsShooterSaw(const Shot& shot, const ShotPath& path) {
    G_RewindForShot(shot.shooter);
    const TraceResult trace = G_TraceShot(path);
    G_RestoreAfterShot(shot.shooter);
    return trace;
}

/// The path on from an invulnerable player's shield; nothing when the shot misses the sphere.
std::optional<ShotPath> Ricochet(const Shot& shot, const ShotPath& path, GameEntity& target, Vec3 point) {
    const std::optional<ShieldImpact> impact = G_InvulnerabilityImpact(target, shot.fireForward, point);
    if (!impact) return std::nullopt;
    // The way in is mirrored about the shield's bounce direction, so a shot that strikes it
    // head-on comes straight back.
    const Vec3 direction = Normalized(G_Reflected(impact->point - path.start, impact->bounceDirection));
    // The new path passes nobody by, so a shot that comes back can hit its own shooter.
    return ShotPath{impact->point, impact->point + direction * kRicochetRange, kEntityNone};
}

ShotPath PathBeyondShield(const Shot& shot, const ShotPath& path, GameEntity& target, Vec3 point) {
    // Without a bounce the shot goes on to its old end. The target becomes the entity to ignore,
    // or the next trace would stop at it again.
    return Ricochet(shot, path, target, point).value_or(ShotPath{point, path.end, target.Number()});
}

void Strike(const Shot& shot, GameEntity& target, Vec3 point, int damage, MeansOfDeath means) {
    G_ApplyDamage(target, {.inflictor = &shot.shooter,
                           .attacker = &shot.shooter,
                           .direction = shot.fireForward,
                           .point = point,
                           .damage = damage,
                           .means = means});
}

GameEntity& FleshHitEvent(const GameEntity& target, Vec3 point, Weapon weapon) {
    GameEntity& event = G_SpawnEventEntity(point, EV_MISSILE_HIT);
    event.state.otherEntityNum = target.Number();
    event.state.weapon = weapon;
    return event;
}

/// The damage less one step for each range begun beyond the first, but at least 1.
int AfterFalloff(int damage, float distance, float range, int step) {
    // With damage 10, range 200 and step 2, a distance of 450 leaves an excess of 250, which
    // rounds up to 2 steps and gives 6. At exactly 400 it is 1 step, giving 8. A range of 0 or
    // less takes nothing off. The sums are in 64 bits so that a large step can't overflow before
    // G_Saturated narrows the result.
    const int64_t excess = B_FloatToInt(distance - range);
    const int64_t wholeRange = B_FloatToInt(range);
    const int64_t steps = excess > 0 && wholeRange > 0 ? (excess + wholeRange - 1) / wholeRange : 0;
    return std::max(G_Saturated(damage - steps * step), 1);
}

void BulletEvent(const Shot& shot, const GameEntity& target, Vec3 point, Vec3 normal) {
    const bool isFlesh = target.takeDamage && target.client;
    GameEntity& event = G_SpawnEventEntity(point, isFlesh ? EV_BULLET_HIT_FLESH : EV_BULLET_HIT_WALL);
    // The parameter has two meanings: the victim's number for flesh, the index of the surface
    // direction for a wall. The event type tells them apart.
    event.state.eventParm = isFlesh ? target.Number() : B_DirectionIndex(normal);
    event.state.otherEntityNum = shot.shooter.Number();
}

/// Gives the damage when it counts toward the shooter's accuracy, else 0.
int FirePellet(const Shot& shot, ShotPath path, float baseDamage) {
    for (int leg = 0; leg < kMaxPelletLegs; ++leg) {
        const TraceResult trace = G_TraceShot(path);
        GameEntity& target = gameEntities[trace.entityNum];
        // A pellet that ends in a wall sends no event of its own; the EV_SHOTGUN event stands for
        // the whole blast.
        if ((trace.surfaceFlags & kSurfaceNoImpact) || !target.takeDamage) return 0;
        if (G_IsInvulnerable(target)) {
            path = PathBeyondShield(shot, path, target, trace.endPos);
            continue;
        }
        // The distance runs straight from the muzzle to the impact, even when shields have bent
        // the path. The falloff comes off after the damage factor, the other way round from
        // LandLightning.
        const int damage =
            AfterFalloff(B_FloatToInt(baseDamage * shot.fireDamageScale), Distance(shot.fireMuzzle, trace.endPos),
                         g_range_sg_falloff.value, g_damage_sg_falloff.integer);
        if (G_IsAccuracyHit(target, shot.shooter)) G_CountWeaponHitStat(*shot.shooter.client, kWeaponShotgun);
        Strike(shot, target, trace.endPos, damage, MOD_SHOTGUN);
        // This is asked after the strike, so a victim who is frozen by then adds nothing to the
        // blast's total.
        return G_IsAccuracyHit(target, shot.shooter) && !G_IsFrozen(target) ? damage : 0;
    }
    return 0;
}

/// One number for each victim of a blast, in place of one for each pellet.
void ShowBlastDamage(GameEntity& shooter) {
    if (!g_damagePlums.integer) return;
    for (const GameEntity& victim : G_ClientEntities()) {
        // Taking the sum also sets it to 0, so the next blast starts afresh for this victim.
        const int damage = std::exchange(shooter.client->shotgunHitDamage[victim.Number()], 0);
        if (damage != 0) G_DamagePlum(shooter, G_DamagePlumPoint(victim), damage, kWeaponShotgun);
    }
}

/// Empties the gun into the liquid around it.
void Discharge(const Shot& shot) {
    GameClient& client = *shot.shooter.client;
    int32_t& ammo = client.ps.ammo[kWeaponLightning];
    if (ammo == 0) return;
    const bool endless = g_infiniteAmmo.integer || ammo == kUnlimitedAmmo;
    // With 49 rounds left the charge is 50; at 8 damage a round that makes 400 damage and a radius
    // of 416.
    const int charge = endless ? kEndlessCharge : B_SaturatingAdd(ammo, 1);
    // `ammo` refers to the player state itself, so the charge has to be worked out before this.
    ammo = 0;

    const Vec3 origin = G_SnapTowards(shot.fireMuzzle, client.ps.origin);
    G_SpawnEventEntity(origin, EV_LIGHTNING_DISCHARGE).state.eventParm = charge;
    // The product is formed in 64 bits and then narrowed, as the charge can be as large as an int.
    const int damage = G_Saturated(int64_t{g_damage_lg.integer} * charge);
    if (G_LightningDischarge(shot.shooter, origin, damage, B_SaturatingAdd(damage, kDischargeExtraRadius))) {
        G_CountHit(client, kWeaponLightning);
    }
}

void LandLightning(const Shot& shot, const TraceResult& trace) {
    GameEntity& target = gameEntities[trace.entityNum];
    int damage = g_damage_lg.integer;
    // The falloff is taken off before the damage factor applies: 8 less one step of 2, times 3,
    // gives 18, where the other order would give 22.
    if (g_damage_lg_falloff.integer) {
        damage = AfterFalloff(damage, Distance(shot.fireMuzzle, trace.endPos), g_range_lg_falloff.value,
                              g_damage_lg_falloff.integer);
    }
    Strike(shot, target, trace.endPos, G_Scaled(damage, shot.fireDamageScale), MOD_LIGHTNING);

    const int normal = B_DirectionIndex(trace.plane.normal);
    if (target.takeDamage && target.client) {
        FleshHitEvent(target, trace.endPos, kWeaponLightning).state.eventParm = normal;
        if (G_IsAccuracyHit(target, shot.shooter)) G_CountHit(*shot.shooter.client, kWeaponLightning);
    } else if (!(trace.surfaceFlags & kSurfaceNoImpact)) {
        // Surfaces flagged for no impact get no mark.
        G_SpawnEventEntity(trace.endPos, EV_MISSILE_MISS).state.eventParm = normal;
    }
}

/// A rail fired at a near surface throws the shooter back.
void RailJump(const Shot& shot) {
    constexpr float kReach = 120;
    constexpr float kLift = 20;
    if (g_railJump.value == 0) return;
    // A fraction of 1 means that nothing solid lies within reach, so there is nothing to push off
    // from.
    if (G_SysSweepPoint(shot.fireMuzzle, shot.Ahead(kReach), shot.shooter.Number(), kMaskSolid).fraction == 1) return;
    // Firing straight down with g_railJump at 300 adds 300 + 20 = 320 to the upward speed. The
    // push adds to the velocity that the shooter already has.
    shot.shooter.client->ps.velocity += kVecUp * kLift - shot.fireForward * g_railJump.value;
}

void RailTrail(const Shot& shot, Vec3 start, Vec3 end, int impact) {
    constexpr float kBarrelOffset = 4;
    GameEntity& trail = G_SpawnEventEntity(G_SnapTowards(end, start), EV_RAILTRAIL);
    trail.state.clientNum = shot.shooter.state.clientNum;
    // The visible trail starts 4 units to the right of the path and 1 below it; the trace itself
    // isn't shifted.
    trail.state.origin2 = start + shot.fireRight * kBarrelOffset - shot.fireUp;
    trail.state.eventParm = impact;
}

/// A rail on its way through the players. After a head it keeps the greater damage.
struct Rail {
    ShotPath path;
    int damage;
    MeansOfDeath means = MOD_RAILGUN;
    int hits = 0;
};

void RailThrough(const Shot& shot, Rail& rail, GameEntity& target, const TraceResult& trace) {
    if (G_IsInvulnerable(target)) {
        // A bounce closes the finished leg with a trail of its own, as the last trail in
        // G_FireRail starts from the new path. Without a bounce the path stays as it is, and the
        // rail passes through once the caller has unlinked the target.
        if (const std::optional<ShotPath> onward = Ricochet(shot, rail.path, target, trace.endPos)) {
            RailTrail(shot, rail.path.start, trace.endPos, kRailWithoutImpact);
            rail.path = *onward;
        }
        return;
    }
    // Health must be read before the strike, which may kill the target. Bodies don't count as
    // hits.
    if (target.health > 0 && G_IsAccuracyHit(target, shot.shooter)) ++rail.hits;
    FleshHitEvent(target, trace.endPos, kWeaponRailgun);
    if (trace.contents & kContentsHeadHit) {
        // Each head on the way adds again: 80 with a bonus of 20 gives 100 at the first head and
        // 120 at a second.
        G_Raise(rail.damage, g_headShotDamage_rg.integer);
        rail.means = MOD_RAILGUN_HEADSHOT;
    }
    Strike(shot, target, trace.endPos, rail.damage, rail.means);
}

void RewardRail(GameEntity& shooter, int hits) {
    GameClient& client = *shooter.client;
    if (hits == 0) {
        client.railHitCount = 0;
        return;
    }
    client.railHitCount += hits;
    // A shot earns at most one award, and the rest carries over: a count of 1 and 3 new hits make
    // 4, which gives the award and leaves 2. A shot without hits sets the count back to 0.
    if (client.railHitCount >= kRailHitsForAward) {
        client.railHitCount -= kRailHitsForAward;
        G_CountAward(shooter, kPersistImpressives, kEntityAwardImpressive, "IMPRESSIVE");
    }
    // However many players the rail went through, it counts as one accuracy hit.
    G_CountHit(client, kWeaponRailgun);
}

}  // namespace

void G_FireBullet(const Shot& shot, int spread, int damage, MeansOfDeath means) {
    ShotPath path = {shot.fireMuzzle, G_ScatteredEnd(shot, static_cast<float>(spread)), shot.shooter.Number()};
    for (int leg = 0; leg < kMaxBeamLegs; ++leg) {
        const TraceResult trace = TraceAsShooterSaw(shot, path);
        if (trace.surfaceFlags & kSurfaceNoImpact) return;
        GameEntity& target = gameEntities[trace.entityNum];
        const Vec3 point = G_SnapTowards(trace.endPos, path.start);

        // The event and the accuracy count come before the shield test, so a shielded player gives
        // both without taking damage.
        BulletEvent(shot, target, point, trace.plane.normal);
        if (G_IsAccuracyHit(target, shot.shooter)) G_CountHit(*shot.shooter.client, G_WeaponOfDeath(means));
        if (!target.takeDamage) return;
        if (!G_IsInvulnerable(target))
            return Strike(shot, target, point, G_Scaled(damage, shot.fireDamageScale), means);
        // If the last leg also ends at a shield, the loop runs out and the bullet is spent.
        path = PathBeyondShield(shot, path, target, point);
    }
}

void G_FireShotgun(const Shot& shot) {
    GameEntity& shooter = shot.shooter;
    GameClient& client = *shooter.client;
    entityState& blast = G_SpawnEventEntity(shot.fireMuzzle, EV_SHOTGUN).state;
    blast.origin2 = Truncated(shot.Ahead(kShotgunAimRange));
    blast.eventParm = BG_Rand15() & kScatterSeedMask;
    blast.otherEntityNum = shooter.Number();

    // Both points are read back from the event, so the pellets follow exactly what was sent, with
    // the aim point already cut to whole numbers.
    const Vec3 start = blast.pos.trBase;
    const auto ends = BG_ShotgunPelletEnds(start, blast.origin2);
    int total = 0;
    // One rewind covers the whole blast, so the pellets meet players in the same places.
    G_RewindForShot(shooter);
    for (int pellet = 0; pellet < kShotgunPellets; ++pellet) {
        // The first kShotgunInnerPellets of the pattern use the inner damage, the rest the outer.
        const float baseDamage = pellet < kShotgunInnerPellets ? g_damage_sg.value : g_damage_sg_outer.value;
        const int dealt = FirePellet(shot, {start, ends[pellet], shooter.Number()}, baseDamage);
        if (dealt > 0) ++client.weaponHits[kWeaponShotgun];
        G_Raise(total, dealt);
    }
    G_RestoreAfterShot(shooter);

    if (total > 0) ++client.accuracyHits;
    // This is written for a total of 0 too, so a blast that misses replaces the level of the one
    // before.
    client.ps.generic1 = WithHitLevel(client.ps.generic1, G_HitLevel(total));
    ShowBlastDamage(shooter);
}

// The shot is taken by value because a bounce rewrites its muzzle and aim for the next leg.
// LandLightning therefore measures its falloff from the last bounce, and each leg gets the full
// range again.
void G_FireLightning(Shot shot) {
    int passEntity = shot.shooter.Number();
    for (int leg = 0; leg < kMaxBeamLegs; ++leg) {
        // This is tested at the start of each leg, so a beam turned by a shield with its new start
        // in liquid discharges there.
        if (g_lightningDischarge.integer && (G_SysContentsAt(shot.fireMuzzle, kEntityNone) & kMaskLiquid)) {
            return Discharge(shot);
        }
        const ShotPath path = {shot.fireMuzzle, shot.Ahead(kLightningRange), passEntity};
        const TraceResult trace = TraceAsShooterSaw(shot, path);
        // The clients draw the first leg themselves.
        if (leg > 0) G_SpawnEventEntity(path.start, EV_LIGHTNINGBOLT).state.origin2 = Truncated(trace.endPos);
        // Nothing was in range, so there is no target to look up or mark.
        if (trace.entityNum == kEntityNone) return;

        GameEntity& target = gameEntities[trace.entityNum];
        if (!target.takeDamage || !G_IsInvulnerable(target)) return LandLightning(shot, trace);
        const ShotPath onward = PathBeyondShield(shot, path, target, trace.endPos);
        shot.fireMuzzle = onward.start;
        shot.fireForward = Normalized(onward.end - onward.start);
        passEntity = onward.passEntity;
    }
}

void G_FireRail(const Shot& shot) {
    RailJump(shot);
    Rail rail = {.path = {shot.fireMuzzle, shot.Ahead(kRailRange), shot.shooter.Number()},
                 .damage = B_FloatToInt(g_damage_rg.value * shot.fireDamageScale)};

    // What the rail has passed leaves the world for a moment, so that the next trace goes further.
    FixedVector<GameEntity*, kMaxRailTargets> pierced;
    TraceResult trace = {};
    G_RewindForShot(shot.shooter);
    // The limit counts what the rail has passed, whether hurt or not; after the fourth it goes no
    // further.
    while (!pierced.full()) {
        trace = G_TraceShot(rail.path);
        // The numbers from kEntityWorld up stand for the world or for nothing at all, neither of
        // which can be hurt or unlinked.
        if (trace.entityNum >= kEntityWorld) break;
        GameEntity& target = gameEntities[trace.entityNum];
        if (target.takeDamage) RailThrough(shot, rail, target, trace);
        // Something solid stops the rail, but only after RailThrough has dealt its damage.
        if (trace.contents & kContentsSolid) break;
        G_SysWorldUnlink(target);
        pierced.push_back(&target);
    }
    // Positions go back before the pierced entities are linked again, so that they are linked
    // where they stand now.
    G_RestoreAfterShot(shot.shooter);
    for (GameEntity* entity : pierced) {
        // The strike may have freed an entity, and one that is no longer in use must stay out of
        // the world.
        if (entity->inUse) G_SysWorldLink(*entity);
    }

    const bool marks = !(trace.surfaceFlags & kSurfaceNoImpact);
    // This draws the last leg only; legs that ended in a bounce were drawn by RailThrough.
    RailTrail(shot, rail.path.start, trace.endPos, marks ? B_DirectionIndex(trace.plane.normal) : kRailWithoutImpact);
    RewardRail(shot.shooter, rail.hits);
}
