/*
 * Keeps the books on each blow: the floating damage numbers, the totals given and taken, and the
 * pain fields of the victim. G_ReportDamage fans one Blow out to three private helpers, while
 * G_RecordPain stores who hurt the player and how. G_WeaponOfDeath ties the statistics together by
 * turning a means of death into the weapon that is charged with it. Other combat code reads the
 * stored hurt history and shotgun sums when it hands out medals and announces kills.
 */
#include <algorithm>
#include <utility>

#include "game/server/combat/blow.h"
#include "game/server/combat/damage.h"
#include "game/server/entities/events.h"
#include "game/server/modes/teams.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/achievements.h"

namespace {

/// With this g_damagePlums everybody sees the numbers.
constexpr int kPlumsForEverybody = 2;

void ShowDamageNumber(const Blow& blow) {
    if (!g_damagePlums.integer || !blow.IsBetweenPlayers() || blow.target.health <= 0) return;
    if (blow.means == MOD_SHOTGUN) {
        // Shotgun damage is summed per victim instead of making a number for each blow; the
        // obituary code sends that sum with the kill.
        G_Raise(blow.attacker.client->shotgunHitDamage[blow.target.Number()], blow.Total());
    } else {
        G_DamagePlum(blow.attacker, G_DamagePlumPoint(blow.target), blow.Total(), G_WeaponOfDeath(blow.means));
    }
}

void CountDamageTaken(const Blow& blow, Weapon weapon) {
    GameClient& victim = *blow.target.client;
    const GameClient* attacker = blow.attacker.client;
    const bool everybodyCounts = !IsTeamGame(G_GameType()) && !victim.IsSpectator();
    // In team modes a blow from the victim's own side is left out, and so is one that players deal
    // themselves. Damage without a client behind it counts in every mode.
    if (attacker && !everybodyCounts && attacker->currentTeam == victim.currentTeam) return;

    const int armor = victim.ps.stats[kStatArmor];
    // Overkill is cut off: with 30 health before the blow and 20 armor, a blow of 100 counts as
    // 50. If the sum is negative, nothing is left to lose and 0 is counted. The 64-bit sum cannot
    // overflow.
    const int64_t leftToLose = std::max<int64_t>(int64_t{blow.healthBefore} + armor, 0);
    const int64_t taken = std::min<int64_t>(blow.Total(), leftToLose);
    G_Raise(victim.statDamageTaken, taken);
    if (weapon != kWeaponNone) G_Raise(victim.statWeaponDamageTaken[weapon], taken);
    victim.statLastHealth = blow.healthBefore;
    victim.statLastArmor = armor;
}

void CountDamageGiven(const Blow& blow, Weapon weapon) {
    if (weapon == kWeaponNone || !blow.IsBetweenPlayers() || G_SameTeam(blow.target, blow.attacker)) return;
    // Outside instagib, a target whose health is at or below zero by now adds nothing. Unlike the
    // damage taken, the total is not cut to what the target had left.
    if (blow.target.health <= 0 && !g_instaGib.integer) return;
    G_Raise(blow.attacker.client->statDamageGiven, blow.Total());
    G_Raise(blow.attacker.client->statWeaponDamageGiven[weapon], blow.Total());
}

}  // namespace

// Direct hits and splash share a weapon. Means without a case, among them MOD_GRAPPLE, give
// kWeaponNone, so callers that care about the hook must test for it first.
Weapon G_WeaponOfDeath(int means) {
    switch (means) {
        case MOD_GAUNTLET: return kWeaponGauntlet;
        case MOD_MACHINEGUN: return kWeaponMachineGun;
        case MOD_SHOTGUN: return kWeaponShotgun;
        case MOD_GRENADE:
        case MOD_GRENADE_SPLASH: return kWeaponGrenadeLauncher;
        case MOD_ROCKET:
        case MOD_ROCKET_SPLASH: return kWeaponRocketLauncher;
        case MOD_LIGHTNING:
        case MOD_LIGHTNING_DISCHARGE: return kWeaponLightning;
        case MOD_RAILGUN:
        case MOD_RAILGUN_HEADSHOT: return kWeaponRailgun;
        case MOD_PLASMA:
        case MOD_PLASMA_SPLASH: return kWeaponPlasma;
        case MOD_VOZ:
        case MOD_VOZ_SPLASH: return kWeaponVoz;
        case MOD_NAIL: return kWeaponNailgun;
        case MOD_PROXIMITY_MINE: return kWeaponProxLauncher;
        case MOD_CHAINGUN: return kWeaponChaingun;
        case MOD_HMG: return kWeaponHeavyMachineGun;
        default: return kWeaponNone;
    }
}

int G_HitLevel(int damage) {
    constexpr int kDamagePerLevel = 25;
    constexpr int kHighestLevel = 3;
    // 24 points give level 0, 60 give 2, and 100 would give 4 but are held at 3. Negative damage
    // gives 0.
    return std::clamp(damage / kDamagePerLevel, 0, kHighestLevel);
}

void G_CountHit(GameClient& client, int weapon) {
    ++client.accuracyHits;
    if (B_InRange(weapon, kWeaponSlots)) ++client.weaponHits[weapon];
    if (IsWeapon(weapon)) G_CountWeaponHitStat(client, weapon);
}

Vec3 G_DamagePlumPoint(const GameEntity& target) {
    constexpr float kHeight = 32;
    return target.currentOrigin + kVecUp * kHeight;
}

void G_DamagePlum(GameEntity& attacker, Vec3 point, int damage, int weapon) {
    GameEntity& plum = G_SpawnEventEntity(point, EV_DAMAGEPLUM);
    if (g_damagePlums.integer == kPlumsForEverybody) {
        plum.serverFlags |= kSendBroadcast;
    } else {
        G_SendOnlyTo(plum, attacker);
    }
    plum.state.clientNum = attacker.Number();
    // The event has no field of its own for damage, so the time field carries it and generic1 the
    // weapon.
    plum.state.time = damage;
    plum.state.generic1 = weapon;
}

void G_RecordPain(const Blow& blow) {
    GameClient& client = *blow.target.client;
    G_Raise(client.painArmor, blow.saved);
    G_Raise(client.painBlood, blow.take);
    G_Raise(client.painKnockback, blow.knockback);
    // A blow without a direction leaves a zero vector here; painFromWorld tells it apart from a
    // real direction.
    client.painFrom = blow.direction.value_or(kVecZero);
    client.painFromWorld = !blow.direction;
    client.ps.persistant[kPersistLastAttacker] = blow.attacker.Number();

    // Each blow pushes the last hurt into the previous one, so this must run once per blow.
    // IsCombo in the rewards depends on it to find the weapon that opened the fight.
    client.prevHurtBy = std::exchange(client.lastHurtBy, blow.attacker.Number());
    client.prevHurtMod = std::exchange(client.lastHurtMod, blow.means);
    client.prevHurtTime = std::exchange(client.lastHurtTime, level.levelTime);
    client.lastDamagedTime = level.levelTime;
    if (g_regenHealth.integer) client.healthRegenReset = true;
    if (g_regenArmor.integer) client.armorRegenReset = true;
}

void G_ReportDamage(const Blow& blow) {
    if (!blow.target.client) return;
    const Weapon weapon = G_WeaponOfDeath(blow.means);
    ShowDamageNumber(blow);
    CountDamageTaken(blow, weapon);
    CountDamageGiven(blow, weapon);
    if (G_GameType() == kGameAttackDefend) blow.target.client->roundDamaged = true;
}
