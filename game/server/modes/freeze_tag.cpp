/*
 * Runs the life of a frozen player, from the freeze to the thaw or the destruction of the body.
 * G_FreezePlayer marks the player with a powerup, and G_ThawThink then counts `thawRemaining` down
 * with each command, by a team-mate's help in a match and by itself in warmup. At zero the player
 * respawns through G_ThawAndRespawn. Crushing, falls and hazards take the other way out,
 * G_FrozenRelease, which leaves the player dead and waiting. `beingThawed` and `thawerEntity`
 * carry the credit from one command to the next.
 */
#include "game/server/modes/freeze_tag.h"

#include <algorithm>
#include <utility>

#include "base/math/directions.h"
#include "game/server/clients/player_spawn.h"
#include "game/server/clients/vitals.h"
#include "game/server/combat/death.h"
#include "game/server/combat/obituary.h"
#include "game/server/entities/events.h"
#include "game/server/level/amounts.h"
#include "game/server/modes/credits.h"
#include "game/server/modes/flags.h"
#include "game/server/modes/rounds.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/shared/player_body.h"

namespace {

constexpr int kThawPoints = 2;

// These destroy the body at once, whether they froze the player or hit one already frozen.
bool Shatters(MeansOfDeath means) { return means == MOD_CRUSH || means == MOD_TELEFRAG || means == MOD_FALLING; }

// These destroy a body only after it has lain for a while; see G_HurtFrozenBody.
bool Melts(MeansOfDeath means) {
    return means == MOD_SLIME || means == MOD_LAVA || means == MOD_SUICIDE || means == MOD_TRIGGER_HURT;
}

void AnnounceThaw(const GameEntity& player, int thawerNumber) {
    G_ObituaryEvent(player, thawerNumber, MOD_THAW);
    G_ReturnSound(player.client->currentTeam, player.state.pos.trBase);
}

// A null `thawer` means that nobody earned the thaw: no assist is given and the world is named in
// the obituary. The credit and the events use the body's position, so they come before the
// respawn.
void G_ThawComplete(GameEntity& player, GameEntity* thawer) {
    if (thawer) {
        ++thawer->client->assistCount;
        G_CreditAssist(*thawer, player.currentOrigin, kThawPoints);
    }
    AnnounceThaw(player, thawer ? thawer->Number() : kEntityWorld);
    G_AddEvent(player, EV_GIB_PLAYER, B_DirectionIndex(player.client->painFrom));
    G_ThawAndRespawn(player);
}

void ShowThawStage(GameClient& client) {
    // With a thaw time of 3000 a third is 1000: above 2000 left both bits are cleared, from 2000
    // down to 1001 the first is set, and from 1000 the second.
    const int third = g_freezeThawTime.integer / 3;
    if (client.thawRemaining <= third) {
        client.ps.generic1 |= kThawTwoThirds;
    } else if (client.thawRemaining <= 2 * third) {
        client.ps.generic1 |= kThawOneThird;
    } else {
        client.ps.generic1 &= ~(kThawOneThird | kThawTwoThirds);
    }
}

bool CanThaw(const GameEntity& helper, const GameEntity& frozen) {
    if (&helper == &frozen || !G_SameTeam(helper, frozen) || helper.health <= 0 || G_IsFrozen(helper)) return false;
    if (g_freezeThawThroughSurface.integer) return true;
    // A fraction of 1 means that the sweep reached the helper without meeting anything solid. The
    // setting above skips this test, so that players can thaw through walls.
    return G_SysSweepPoint(frozen.client->ps.origin, helper.client->ps.origin, kEntityNone, kMaskSolid).fraction == 1;
}

bool KeepsThawing(const GameClient& frozen, int number) {
    // `thawerEntity` means something only while `beingThawed` is set; a cleared 0 would otherwise
    // pass for client 0.
    return frozen.beingThawed && G_IsClientSlot(frozen.thawerEntity) && number == frozen.thawerEntity;
}

/// The one who began the thaw keeps the credit while it stays near and can still thaw: a team-mate who has been
/// frozen beside the body leaves the credit to whoever goes on with the work.
GameEntity* FindThawer(const GameEntity& frozen) {
    GameEntity* able = nullptr;
    GameEntity* earlier = nullptr;
    for (const int number : G_EntitiesAround(frozen.currentOrigin, g_freezeThawRadius.value)) {
        GameEntity& candidate = gameEntities[number];
        if (!CanThaw(candidate, frozen)) continue;
        // The first one able to help is the fallback; the search goes on because the player who
        // began may come later in the list.
        if (!able) able = &candidate;
        if (KeepsThawing(*frozen.client, number)) earlier = &candidate;
    }
    return earlier ? earlier : able;
}

void ThawBy(GameEntity& player, const GameEntity& thawer, int msec) {
    GameClient& client = *player.client;
    const int secondsBefore = client.thawRemaining / kMsecPerSecond;
    G_Raise(client.thawRemaining, -msec);
    if (g_debugThawTime.integer) G_SendPrint(thawer.Number(), "Thaw time %i.\n", client.thawRemaining);
    // Records the helper only when the thaw starts. If another takes over without a break, the
    // first one's number stays, and with it the claim to the credit on coming back in time.
    if (!std::exchange(client.beingThawed, true)) client.thawerEntity = thawer.Number();
    // Ticks when the count of whole seconds changes: going from 2010 to 1990 turns 2 into 1 and
    // ticks. Within the last second `secondsBefore` is 0, so nothing sounds.
    if (g_freezeThawTick.integer && secondsBefore > 0 && secondsBefore != client.thawRemaining / kMsecPerSecond) {
        G_SpawnEventEntity(player.currentOrigin, EV_THAW_TICK).ownerNum = player.Number();
    }
}

void ThawInMatch(GameEntity& player, int msec) {
    GameClient& client = *player.client;
    // With a round delay set, bodies neither thaw nor freeze back until the round is in progress.
    if (g_freezeRoundDelay.integer && level.roundState != kRoundInProgress) return;
    if (g_freezeAutoThawTime.integer > 0 && G_MsecSince(client.frozenSince) >= g_freezeAutoThawTime.integer) {
        return G_ThawComplete(player, nullptr);
    }

    GameEntity* thawer = FindThawer(player);
    if (thawer) {
        ThawBy(player, *thawer, msec);
    } else {
        // Without a helper the ice grows back as fast as time passes, up to the full thaw time:
        // 1000 left becomes 1050 after a command of 50 ms. Clearing `beingThawed` opens the credit
        // to the next helper.
        client.thawRemaining = std::min(B_SaturatingAdd(client.thawRemaining, msec), g_freezeThawTime.integer);
        client.beingThawed = false;
    }
    if (client.thawRemaining <= 0) G_ThawComplete(player, thawer);
}

}  // namespace

bool G_FreezeTagLive() { return G_GameType() == kGameFreezeTag && !G_MatchEnded() && !G_InWarmup(); }

bool G_IsFrozen(const GameEntity& entity) {
    return entity.client && entity.client->HasPowerup(kPowerupFrozen) && !entity.client->IsWatching();
}

void G_FreezePlayer(GameEntity& player, MeansOfDeath means) {
    player.client->ps.powerups[kPowerupFrozen] = kPowerupForever;
    player.client->frozenSince = level.levelTime;
    // An assignment, not an or: other powerups that were shown on the player disappear.
    player.state.powerups = PowerupBit(kPowerupFrozen);
    player.dieAction = G_PlayerDie;
    // Comes last, since the release undoes the powerup that has just been set.
    if (Shatters(means)) G_FrozenRelease(player);
}

void G_HurtFrozenBody(GameEntity& player, MeansOfDeath means) {
    const bool hasLainLong = G_MsecSince(player.client->frozenSince) > g_freezeEnvironmentalRespawnDelay.integer;
    // With a delay of 2000, lava leaves a body alone at 1500 ms and destroys it at 2001. The age
    // is counted from the freeze, not from the first contact.
    if (Shatters(means) || (Melts(means) && hasLainLong)) G_FrozenRelease(player);
}

void G_FrozenRelease(GameEntity& player) {
    GameClient& client = *player.client;
    client.ps.powerups[kPowerupFrozen] = 0;
    client.ps.pm_type = kPlayerDead;
    // The player is now dead instead of frozen and may not respawn before this time.
    client.respawnAllowedAt = G_LevelTimePlus(g_respawn_delay_min.integer);
    player.state.powerups &= ~PowerupBit(kPowerupFrozen);
    G_SetHealth(player, kGibHealth);
    // The last of a team ends the round, which has its own announcement.
    if (G_RoundLivingCounts().players[client.currentTeam] == 0) return;

    client.beingThawed = false;
    client.frozenSince = 0;
    AnnounceThaw(player, kEntityWorld);
    G_GibBody(player);
}

void G_ThawAndRespawn(GameEntity& player) {
    // Has to precede G_SpawnClient, as it needs the old position and the frozen state.
    if (G_IsFrozen(player)) G_SpawnEventEntity(player.currentOrigin, EV_THAW_PLAYER);
    player.client->ps.pm_type = G_GameType() == kGameAttackDefend ? kPlayerFrozen : kPlayerNormal;
    G_SpawnClient(player);
}

void G_ThawThink(GameEntity& player, int msec) {
    if (!G_IsFrozen(player)) return;
    GameClient& client = *player.client;
    // Shows the stage reached by the previous command, and does so during a timeout as well,
    // although the thaw itself stands still then.
    ShowThawStage(client);
    if (G_InTimeout()) return;
    if (!G_InWarmup()) return ThawInMatch(player, msec);

    // Warmup needs no helper: the ice melts with time, and nobody is credited.
    G_Raise(client.thawRemaining, -msec);
    if (client.thawRemaining <= 0) G_ThawAndRespawn(player);
}
