/*
 * Turns a trigger pull into shots. G_FireClientWeapon books the shot, has G_AimShot build a Shot,
 * and passes it to Fire, which picks the weapon's own function while the lag history is rewound.
 * Weapons that launch an entity scale its damage at launch, whereas those that hit at once carry
 * the shooter's damage factor in the Shot and apply it on impact. The gauntlet needs
 * G_CheckGauntletTarget to have run first, since its blow reads the targetEntity left there.
 */
#include "game/server/weapons/fire.h"

#include <algorithm>

#include "base/math/angles.h"
#include "base/math/directions.h"
#include "base/math/random.h"
#include "base/math/trig.h"
#include "game/server/clients/lag_compensation.h"
#include "game/server/combat/damage.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/level/amounts.h"
#include "game/server/modes/freeze_tag.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/achievements.h"
#include "game/server/weapons/missiles.h"
#include "game/server/weapons/shot.h"
#include "game/shared/player_body.h"
#include "game/shared/shotgun_pattern.h"
#include "game/shared/world_reach.h"

namespace {

constexpr float kGauntletReach = 43;
constexpr float kDoublerScale = 1.5f;
constexpr float kMuzzleReach = 5;
constexpr float kCrouchedMuzzleReach = 3;
/// Grenades and mines leave a little above the aim.
constexpr float kLobLift = 0.2f;

constexpr int kMachineGunSpread = 150;
constexpr int kHeavyMachineGunSpread = 350;
/// It doubles as the barrels spin up.
constexpr int kColdChaingunSpread = 700;

// Quad comes first: a player who also has the doubler rune gets g_quadDamageFactor alone, not the
// product of the two.
float DamageScaleOf(const GameClient& client) {
    if (client.HasPowerup(kPowerupQuad)) return static_cast<float>(g_quadDamageFactor.integer);
    return client.ps.stats[kStatRune] == kRuneDoubler ? kDoublerScale : 1;
}

// A shotgun blast raises shotsFired by 1 but weaponShots by kShotgunPellets, which matches
// G_FireShotgun: one accuracy hit for the blast, weapon hits by the pellet. A nailgun volley
// raises both by g_nailcount.
void CountShot(GameEntity& shooter, int weapon) {
    if (weapon == kWeaponGauntlet || weapon == kWeaponHook) return;
    const int rounds = weapon == kWeaponNailgun ? g_nailcount.integer : 1;
    const int projectiles = weapon == kWeaponShotgun ? kShotgunPellets : rounds;
    G_Raise(shooter.client->shotsFired, rounds);
    G_Raise(shooter.client->weaponShots[weapon], projectiles);
    G_AddWeaponShotStat(shooter, weapon, projectiles);
}

void FireGauntlet(const Shot& shot) {
    GameEntity& shooter = shot.shooter;
    // There is no trace here. The target is what G_CheckGauntletTarget stored last, and null means
    // that the blow lands on nothing.
    if (!shooter.targetEntity) return;
    GameEntity& target = *shooter.targetEntity;
    const Vec3 point = target.state.pos.trBase;
    // Only players show the hit; other things that can be hurt still take the damage below.
    if (target.takeDamage && target.client) {
        GameEntity& event = G_SpawnEventEntity(point, EV_MISSILE_HIT);
        event.state.otherEntityNum = target.Number();
        event.state.eventParm = B_DirectionIndex(shooter.state.pos.trBase - point);
        event.state.weapon = kWeaponGauntlet;
    }
    G_ApplyDamage(target, {.inflictor = &shooter,
                           .attacker = &shooter,
                           .direction = shot.fireForward,
                           .point = point,
                           .damage = B_FloatToInt(g_damage_g.value * shot.fireDamageScale),
                           .means = MOD_GAUNTLET});
}

void FireMachineGun(const Shot& shot) {
    const bool crouched = shot.shooter.client->ps.pm_flags & kMoveCrouched;
    // Crouching multiplies the spread by g_ironsights_mg: at 0.5, 150 becomes 75.
    const int spread = crouched ? G_Scaled(kMachineGunSpread, g_ironsights_mg.value) : kMachineGunSpread;
    G_FireBullet(shot, spread, B_FloatToInt(g_damage_mg.value), MOD_MACHINEGUN);
}

void FireChaingun(const Shot& shot) {
    const int spin = std::clamp(shot.shooter.client->ps.stats[kStatChaingunSpin], 0, kFullChaingunSpin);
    // In whole numbers the product must come before the division, since a partial spin divided
    // first would give 0. No spin gives 700 and full spin 700 + 700 = 1400; the clamp above keeps
    // the result between them.
    const int spread = kColdChaingunSpread + kColdChaingunSpread * spin / kFullChaingunSpin;
    G_FireBullet(shot, spread, B_FloatToInt(g_damage_cg.value), MOD_CHAINGUN);
}

// Scales both the direct and the splash damage, and gives the same missile back so that Fire can
// go on to adjust it.
GameEntity& Empower(GameEntity& missile, const Shot& shot) {
    missile.dmg = G_Scaled(missile.dmg, shot.fireDamageScale);
    missile.areaDamage = G_Scaled(missile.areaDamage, shot.fireDamageScale);
    return missile;
}

void FireNails(const Shot& shot) {
    // The pool is asked before each nail, so a volley ends early once there is no room for
    // another.
    for (int i = 0; i < g_nailcount.integer && G_CanSpawnEntity(); ++i) Empower(G_FireNail(shot), shot);
}

void FireHook(const Shot& shot) {
    GameClient& client = *shot.shooter.client;
    // G_HookFree clears hookEntity but leaves hookFired alone, so firing on after a hook has let
    // go launches no second one while hookFired stays set.
    if (!client.hookFired && !client.hookEntity) {
        Empower(G_FireHook(shot.shooter, shot.fireMuzzle, shot.fireForward), shot);
    }
    client.hookFired = true;
}

void Fire(const Shot& shot, int weapon) {
    using Launcher = GameEntity& (*)(GameEntity&, Vec3, Vec3);
    // The lift is added without normalising again: a level aim with a lift of 0.2 reaches the
    // launcher with a length of about 1.02.
    const auto launch = [&](Launcher launcher, float lift = 0) -> GameEntity& {
        return Empower(launcher(shot.shooter, shot.fireMuzzle, shot.fireForward + kVecUp * lift), shot);
    };
    switch (weapon) {
        case kWeaponGauntlet: FireGauntlet(shot); break;
        case kWeaponMachineGun: FireMachineGun(shot); break;
        case kWeaponShotgun: G_FireShotgun(shot); break;
        case kWeaponGrenadeLauncher: launch(G_FireGrenade, kLobLift); break;
        case kWeaponRocketLauncher: launch(G_FireRocket).damageFactor = B_FloatToInt(shot.fireDamageScale); break;
        case kWeaponLightning: G_FireLightning(shot); break;
        case kWeaponRailgun: G_FireRail(shot); break;
        case kWeaponPlasma: launch(G_FirePlasma); break;
        case kWeaponVoz: launch(G_FireVOZ); break;
        case kWeaponHook: FireHook(shot); break;
        case kWeaponNailgun: FireNails(shot); break;
        case kWeaponProxLauncher: launch(G_FireMine, kLobLift); break;
        case kWeaponChaingun: FireChaingun(shot); break;
        case kWeaponHeavyMachineGun:
            G_FireBullet(shot, kHeavyMachineGunSpread, B_FloatToInt(g_damage_hmg.value), MOD_HMG);
            break;
    }
}

}  // namespace

// The shooter must have a client. The muzzle lies a few units ahead of the eye, and nearer to it
// when crouched. The result is a snapshot, so later changes to the view don't alter a shot that is
// under way.
Shot G_AimShot(GameEntity& shooter) {
    const playerState& player = shooter.client->ps;
    const ViewVectors view = B_AnglesToVectors(player.viewangles);
    const Vec3 eye = shooter.state.pos.trBase + kVecUp * static_cast<float>(player.viewheight);
    const float reach = player.pm_flags & kMoveCrouched ? kCrouchedMuzzleReach : kMuzzleReach;
    return {shooter, view.forward, view.right, view.up, eye + view.forward * reach, DamageScaleOf(*shooter.client)};
}

// A random angle splits the spread between up and right, and each part is then shrunk by a random
// factor of its own. With a sine of 1, a factor of 0.5 and a spread of 150, the far end moves 150
// * 16 * 0.5 = 1200 units up.
Vec3 G_ScatteredEnd(const Shot& shot, float spread) {
    constexpr float kUnitsPerSpread = 16;
    const SineCosine turn = B_SinCos(2 * (BG_RandomFraction() * kPi));
    const float up = turn.sine * BG_RandomSigned() * spread * kUnitsPerSpread;
    const float right = turn.cosine * BG_RandomSigned() * spread * kUnitsPerSpread;
    return shot.Ahead(kWorldReach) + shot.fireRight * right + shot.fireUp * up;
}

TraceResult G_TraceShot(const ShotPath& path) {
    const auto sweep = g_playerCylinders.integer ? G_SysSweepCapsule : G_SysSweepBox;
    const int mask = pmove_noPlayerClip.integer ? kMaskSolid : kMaskShot;
    return sweep(path.start, kVecZero, kVecZero, path.end, path.passEntity, mask);
}

Vec3 G_SnapTowards(Vec3 point, Vec3 reference) {
    Vec3 snapped = Truncated(point);
    for (int axis = 0; axis < 3; ++axis) {
        // A coordinate of 10.4 becomes 11 when the reference is at 50, and 10 when it is at 0. A
        // whole 10 also moves to 11 towards a higher reference.
        if (point[axis] < reference[axis]) snapped[axis] += 1;
    }
    return snapped;
}

// Health plays no part, so a body can pass; RailThrough tests for that itself. A frozen target
// fails only while freeze tag is live.
bool G_IsAccuracyHit(const GameEntity& target, const GameEntity& attacker) {
    return target.takeDamage && &target != &attacker && target.client && attacker.client &&
           !G_SameTeam(target, attacker) && !(G_IsFrozen(target) && G_FreezeTagLive());
}

bool G_CheckGauntletTarget(GameEntity& shooter) {
    const Shot shot = G_AimShot(shooter);
    const TraceResult trace = G_TraceShot({shot.fireMuzzle, shot.Ahead(kGauntletReach), shooter.Number()});
    GameEntity& target = gameEntities[trace.entityNum];
    const bool reaches = target.takeDamage && !(trace.surfaceFlags & kSurfaceNoImpact);
    // A miss stores null, so that FireGauntlet can't strike a target left by an earlier check.
    shooter.targetEntity = reaches ? &target : nullptr;
    return reaches;
}

void G_FireClientWeapon(GameEntity& shooter) {
    const int weapon = shooter.state.weapon;
    // This must come before CountShot, which uses the number as an index into weaponShots.
    if (!IsWeapon(weapon)) return;
    CountShot(shooter, weapon);
    // The aim is settled before the rewind, so the muzzle comes from the shooter's present
    // position.
    const Shot shot = G_AimShot(shooter);
    G_LagHistoryRewindAll(shooter);
    Fire(shot, weapon);
    // This has to follow each rewind, so Fire must not gain a way out that skips it.
    G_LagHistoryRestoreAll();
}
