/*
 * Takes a Hit from the first check to its effect on health, armour and statistics. G_ApplyDamage
 * turns it into a Blow, whose references let each stage act directly on the entities involved.
 * Knockback is applied first; Weigh then scales the damage and splits it into `take` and `saved`,
 * and Land subtracts them and calls the target's pain or die action. The stages depend on their
 * order, since later ones read amounts, health and hit counters that earlier ones have changed.
 */
#include "game/server/combat/damage.h"

#include <algorithm>

#include "base/text/info.h"
#include "game/server/clients/inventory.h"
#include "game/server/clients/vitals.h"
#include "game/server/combat/blow.h"
#include "game/server/combat/splash.h"
#include "game/server/entities/events.h"
#include "game/server/entities/search.h"
#include "game/server/items/dropped_items.h"
#include "game/server/items/quad_hog.h"
#include "game/server/items/throwing.h"
#include "game/server/modes/flags.h"
#include "game/server/modes/freeze_tag.h"
#include "game/server/modes/obelisks.h"
#include "game/server/modes/rounds.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/shared/player_body.h"

namespace {

constexpr int kPercent = 100;
constexpr int kInfectedGauntletDamage = 666;
constexpr int kLowestHealth = -999;

/// Whether the target feels a hit at all. A shield shows its effect.
bool CanBeHit(GameEntity& target, const Hit& hit) {
    // Entities without a client need pass only this test and the next; the remaining checks are
    // for players.
    if (!target.takeDamage || G_MatchEnded()) return false;
    if (!target.client) return true;
    // Tested before invulnerability, so a player in noclip shows no shield effect.
    if (target.client->noClip) return false;
    if (hit.means != MOD_JUICED && G_IsInvulnerable(target)) {
        // The effect needs both a direction and a point, but the hit is refused with or without
        // them.
        if (hit.direction && hit.point) G_InvulnerabilityImpact(target, *hit.direction, *hit.point);
        return false;
    }
    return target.client->ps.pm_type != kPlayerSpectator;
}

/// A rocket pushes by its own splash damage, but hurts by the server's.
int RocketSplashDamage(const Blow& blow) {
    // The damage that came with the blow is discarded here. If the share is 0.5, the server's
    // value 84 and the rocket's factor 3, the result is 42 * 3 = 126.
    const GameEntity& rocket = blow.inflictor;
    const float distance = G_DistanceToBounds(blow.target, rocket.currentOrigin);
    const float share = G_BlastShare(distance, static_cast<float>(rocket.areaRadius));
    return G_Saturated(int64_t{B_FloatToInt(share * g_splashdamage_rl.value)} * rocket.damageFactor);
}

// This handicap weakens what the player deals; G_HandicapHealth uses the same key to lower the
// player's own health. Values outside 1 to 100 count as 100.
int HandicapOf(const GameEntity& player) {
    const int handicap = Info_IntForKey(G_SysFetchUserinfo(player.Number()), "handicap");
    return handicap >= 1 && handicap <= kPercent ? handicap : kPercent;
}

// The order decides which rule wins. Splash damage is replaced first so that the handicap applies
// to the new amount, and the infected gauntlet comes last so that no handicap weakens it. At
// handicap 50, 80 damage becomes 40.
void SettleBaseDamage(Blow& blow) {
    if (blow.means == MOD_ROCKET_SPLASH) blow.damage = RocketSplashDamage(blow);
    if (blow.IsFromOtherPlayer())
        blow.damage = G_Saturated(int64_t{blow.damage} * HandicapOf(blow.attacker) / kPercent);
    if (blow.means == MOD_GAUNTLET && blow.attacker.client && G_IsInfected(*blow.attacker.client))
        blow.damage = kInfectedGauntletDamage;
}

// Hurting oneself is not friendly fire, so it passes here whatever the setting.
bool IsForbiddenFriendlyFire(const Blow& blow) {
    if (g_friendlyFire.integer || blow.means == MOD_JUICED || (blow.flags & kDamageNoTeamProtection)) return false;
    return !blow.IsSelfInflicted() && G_SameTeam(blow.target, blow.attacker);
}

// While the quad hog mode is active, a hit between two players counts only if one of them holds
// the quad.
bool MissesTheQuadHog(const Blow& blow) {
    return G_QuadHogActive() && blow.IsBetweenPlayers() && !blow.target.client->HasPowerup(kPowerupQuad) &&
           !blow.attacker.client->HasPowerup(kPowerupQuad);
}

// Mines spare their owner's team even when friendly fire is on. The owner is taken from the mine's
// `parent`, not from the attacker.
bool IsFriendlyMine(const Blow& blow) {
    if (blow.means != MOD_PROXIMITY_MINE) return false;
    return blow.IsSelfInflicted() || (blow.inflictor.parent && G_SameTeam(blow.target, *blow.inflictor.parent));
}

bool IsProtected(const Blow& blow) {
    // This flag overrides every test below, god mode included, whereas kDamageNoTeamProtection
    // lifts just the friendly fire rule.
    if (blow.flags & kDamageNoProtection) return false;
    return IsForbiddenFriendlyFire(blow) || MissesTheQuadHog(blow) || IsFriendlyMine(blow) ||
           (bot_gauntletOnly.integer && blow.attacker.IsBot() && blow.target.IsBot()) ||
           (blow.target.entityFlags & kFlagGodMode);
}

void DampenByPowerups(Blow& blow) {
    const GameClient* client = blow.target.client;
    if (!client) return;
    if (client->HasPowerup(kPowerupBattleSuit)) {
        // The event is raised for falls too, although their damage is not dampened.
        G_AddEvent(blow.target, EV_POWERUP_BATTLESUIT);
        if (blow.means != MOD_FALLING) blow.damage = G_Scaled(blow.damage, g_battleSuitDampen.value);
    }
    // Applied on top of the battle suit: two factors of 0.5 leave about a quarter.
    if (client->HasPowerup(kPowerupSpawnArmor)) blow.damage = G_Scaled(blow.damage, g_spawnArmorDmgScale.value);
}

/// Also gives the attacker its hit sound.
void ScaleByRelation(Blow& blow) {
    if (blow.IsSelfInflicted()) {
        if (!g_instaGib.integer) blow.damage /= 2;
        return;
    }
    const int type = blow.target.state.eType;
    // Leaving here skips both the hit counter and the friendly fire dampening, so a teammate's
    // corpse takes undampened damage.
    if (!blow.attacker.client || blow.target.health <= 0 || type == ET_GENERAL || type == ET_MISSILE) return;

    playerState& attacker = blow.attacker.client->ps;
    if (G_SameTeam(blow.target, blow.attacker)) {
        // A hit on a teammate lowers the same counter that a hit on an enemy raises.
        --attacker.persistant[kPersistHits];
        blow.damage = G_Scaled(blow.damage, g_friendlyFireDampen.value);
    } else {
        ++attacker.persistant[kPersistHits];
        // The sound level is taken before the runes and the armour reduce the damage.
        attacker.generic1 = WithHitLevel(attacker.generic1, G_HitLevel(blow.damage));
    }
}

// Weigh calls this after raising the damage to at least 1, so a zero produced here stands: the
// guard rune turns 1 into 0.
void ScaleByRune(Blow& blow) {
    const int rune = blow.target.client ? blow.target.client->ps.stats[kStatRune] : kRuneNone;
    if (rune == kRuneGuard) blow.damage /= 2;
    if (rune == kRuneScout && blow.IsSelfInflicted() && blow.means != MOD_KAMIKAZE) blow.damage = 0;
}

/// The share of a hit that the player's armour takes, in per cent.
int ProtectionOf(const playerState& player) {
    constexpr int kWeak = 50;
    constexpr int kPlain = 66;
    constexpr int kStrong = 75;
    // The rune outranks the armour tier, and also applies where tiers are switched off.
    if (player.stats[kStatRune] == kRuneArmorRegen) return kStrong;
    if (!armor_tiered.integer || G_GameType() == kGameClanArena) return kPlain;
    const int tier = player.stats[kStatArmorTier];
    return tier == kArmorGreen ? kWeak : tier == kArmorRed ? kStrong : kPlain;
}

// The armour's share is rounded up and limited by the armour left. At 66 per cent, 10 damage gives
// (660 + 99) / 100 = 7 for the armour and 3 for the health; with 5 armour left it is 5 and 5.
// Damage is never negative by now, which keeps the upper bound of std::clamp from falling below
// its lower one.
void SplitByArmor(Blow& blow) {
    if (blow.target.client && !(blow.flags & kDamageNoArmor)) {
        const playerState& player = blow.target.client->ps;
        const int roundedUp = G_Saturated((int64_t{blow.damage} * ProtectionOf(player) + kPercent - 1) / kPercent);
        blow.saved = std::clamp(player.stats[kStatArmor], 0, roundedUp);
    }
    blow.take = blow.damage - blow.saved;
}

/// False cancels the hit.
bool ApplyGameTypeRules(Blow& blow) {
    const GameType type = G_GameType();
    // The round rules are given `take` and `saved`, so they must run after SplitByArmor.
    const bool roundsDecide = IsRoundGame(type) && type != kGameFreezeTag && !(blow.flags & kDamageNoProtection);
    if (roundsDecide && !G_RoundDamageAllowed(blow.attacker, blow.target, blow.take, blow.saved)) return false;

    if (blow.IsSelfInflicted() && type != kGameClanArena && type != kGameAttackDefend) {
        // Health and armour are spared by separate bits, so a self-inflicted hit may still cost
        // armour alone. The kamikaze exception covers health only.
        if ((dmflags.integer & kNoSelfHealthDamage) && blow.means != MOD_KAMIKAZE) blow.take = 0;
        if (dmflags.integer & kNoSelfArmorDamage) blow.saved = 0;
    }
    if (type == kGameFreezeTag && G_IsFrozen(blow.target)) {
        blow.take = 0;
        G_HurtFrozenBody(blow.target, blow.means);
    }
    return true;
}

bool IsMissileSplash(MeansOfDeath means) {
    return means == MOD_GRENADE_SPLASH || means == MOD_ROCKET_SPLASH || means == MOD_PLASMA_SPLASH ||
           means == MOD_VOZ_SPLASH;
}

/// Any direct hit of a weapon kills, and splash only pushes. False cancels the hit.
bool ApplyInstaGib(const Blow& blow) {
    if (!g_instaGib.integer || !blow.target.client) return true;
    if (blow.target.client->HasPowerup(kPowerupSpawnArmor) || IsMissileSplash(blow.means)) {
        // ScaleByRelation has already counted the hit on a living enemy, so it is taken back here.
        if (blow.IsFromOtherPlayer()) --blow.attacker.client->ps.persistant[kPersistHits];
        return false;
    }
    // Deaths that belong to no weapon, such as falls, are not direct hits and go on with their
    // ordinary damage.
    const bool isDirect = blow.means == MOD_GRAPPLE ||
                          (G_WeaponOfDeath(blow.means) != kWeaponNone && blow.means != MOD_LIGHTNING_DISCHARGE);
    if (isDirect && blow.Total() != 0) {
        // Health is left one point above the gib limit, so a `take` of 1 or more gibs the target.
        // Subtract then finds no positive health and does not count the lethal hit a second time.
        blow.target.health = kGibHealth + 1;
        if (blow.IsFromOtherPlayer()) ++blow.attacker.client->ps.persistant[kPersistLethalHits];
    }
    return true;
}

void Subtract(const Blow& blow) {
    GameEntity& target = blow.target;
    // This compares with the health before the loss, so it must precede the subtraction.
    if (blow.IsBetweenPlayers() && target.health > 0 && blow.take >= target.health) {
        ++blow.attacker.client->ps.persistant[kPersistLethalHits];
    }
    G_Raise(target.health, -int64_t{blow.take});
    if (!target.client) return;

    playerState& player = target.client->ps;
    // The line above changed just the entity's own health; this copies the result to the other
    // places that hold it.
    G_SetHealth(target, target.health);
    G_SetArmor(target, player.stats[kStatArmor] - blow.saved);
    if (armor_tiered.integer && player.stats[kStatArmor] <= 0) player.stats[kStatArmorTier] = kArmorGreen;
}

/// What the target really had to lose.
int HealthLost(const Blow& blow) { return std::max(blow.take + std::min(blow.target.health, 0), 0); }

// Must run after Subtract, because HealthLost works from the health that is left.
void Leech(const Blow& blow) {
    GameEntity& attacker = blow.attacker;
    const GameEntity& target = blow.target;
    if (g_vampiricDamage.value == 0 || blow.take == 0 || !blow.IsFromOtherPlayer()) return;
    if (G_SameTeam(target, attacker) || (target.client && target.client->ps.pm_type == kPlayerDead)) return;
    const int limit = G_TwiceMaxHealth(attacker.client->ps);
    if (attacker.health <= 0 || attacker.health >= limit) return;

    // The gain follows what the target really lost. With 30 health and a `take` of 80 the target
    // ends at -50, so 80 - 50 = 30 counts, and a factor of 0.5 gives 15.
    const int leech = G_Scaled(HealthLost(blow), g_vampiricDamage.value);
    G_SetHealth(attacker, std::min(B_SaturatingAdd(attacker.health, leech), limit));
    if (g_debugVampiricDamage.integer) {
        G_ConsolePrintf("%i: client:%i health:%i damage:%i leeched:%i\n", level.levelTime, target.Number(),
                        target.health, blow.take, leech);
    }
}

// Runs for each landed hit that leaves the target at zero health or below, so a corpse that is hit
// again comes here too, with whatever die action it has by then.
void Kill(const Blow& blow) {
    GameEntity& target = blow.target;
    const bool freezes = G_GameType() == kGameFreezeTag && !G_MatchEnded();
    if (target.client && !freezes) target.entityFlags |= kFlagNoKnockback;
    // The floor is applied before the die action reads the health. G_SetHealth needs a client, so
    // other entities are set directly.
    if (target.health < kLowestHealth) {
        if (target.client) {
            G_SetHealth(target, kLowestHealth);
        } else {
            target.health = kLowestHealth;
        }
    }
    target.enemy = &blow.attacker;
    if (target.dieAction) target.dieAction(target, blow.inflictor, blow.attacker, blow.take, blow.means);

    const int protectedTime = g_freezeProtectedSpawnTime.integer;
    // The die action may have frozen the player just now. Freezing does not go through FallDead,
    // so `respawnAllowedAt` still holds the time of the spawn, and someone frozen too soon after
    // it is released.
    if (G_IsFrozen(target) && protectedTime > 0 && G_MsecSince(target.client->respawnAllowedAt) < protectedTime) {
        G_FrozenRelease(target);
    }
}

/// Works out `take` and `saved`. False when a rule cancels the hit.
bool Weigh(Blow& blow) {
    SettleBaseDamage(blow);
    if (IsProtected(blow)) return false;
    DampenByPowerups(blow);
    ScaleByRelation(blow);
    // Scaling can round down to nothing, as when a self-inflicted 1 is halved; this brings it back
    // to 1.
    blow.damage = std::max(blow.damage, 1);
    ScaleByRune(blow);
    SplitByArmor(blow);
    return ApplyGameTypeRules(blow);
}

void Land(const Blow& blow) {
    GameEntity& target = blow.target;
    if (g_debugDamage.integer) {
        G_ConsolePrintf("%i: client:%i health:%i damage:%i armor:%i\n", level.levelTime, target.Number(), target.health,
                        blow.take, blow.saved);
    }
    // Recorded before the insta-gib rule, so a hit which that rule cancels still reaches the
    // target's view.
    if (target.client) G_RecordPain(blow);
    if (G_IsFlagGame()) G_NoteCarrierHurt(target, blow.attacker);
    if (!ApplyInstaGib(blow) || blow.Total() == 0) return;

    if (target.client && blow.means == MOD_GAUNTLET) G_TackleFlag(target);
    // Reported while the target still has the health it had before the blow.
    G_ReportDamage(blow);
    Subtract(blow);
    G_DropDamagedHealth(target, blow.attacker, HealthLost(blow));
    Leech(blow);

    if (target.health <= 0) {
        Kill(blow);
    } else if (target.painAction) {
        target.painAction(target, blow.attacker, blow.take);
    }
}

}  // namespace

void G_ApplyDamage(GameEntity& target, const Hit& hit) {
    if (!CanBeHit(target, hit)) return;
    // A missing inflictor or attacker becomes the world entity, so the later stages need no null
    // checks.
    Blow blow = {.target = target,
                 .inflictor = hit.inflictor ? *hit.inflictor : G_WorldEntity(),
                 .attacker = hit.attacker ? *hit.attacker : G_WorldEntity(),
                 .flags = hit.flags,
                 .means = hit.means,
                 .damage = hit.damage,
                 .healthBefore = target.health};
    if (hit.direction) blow.direction = Normalized(*hit.direction);

    if (pmove_noPlayerClip.integer && blow.IsBetweenPlayers()) return;
    // Movers lose no health. A hit uses one that rests in its first position and does nothing to
    // one in another state.
    if (target.state.eType == ET_MOVER) {
        if (target.moverState == kMoverAtPos1) G_UseEntity(target, &blow.inflictor, &blow.attacker);
        return;
    }
    if (G_GameType() == kGameOverload && !G_ObeliskHitAllowed(target, blow.attacker)) return;

    // The push comes first: it reaches even those whom the damage spares.
    G_ApplyKnockback(blow);
    if (Weigh(blow)) Land(blow);
}
