/*
 * Starts a player's life, from the choice of a place to the first simulated movement.
 * G_SpawnClient does the work and the other entry points add what rounds and deaths need around
 * it. It clears the old life, equips the player, places it, enters it into the world and then runs
 * one short command. The steps build on the shared player state, so their order matters: flags and
 * stats set before the reset would be lost. Without a free place the old life's state mostly
 * stays, and a retry is scheduled.
 */
#include "game/server/clients/player_spawn.h"

#include <algorithm>
#include <utility>

#include "base/math/angles.h"
#include "base/text/info.h"
#include "game/server/clients/corpses.h"
#include "game/server/clients/following.h"
#include "game/server/clients/inventory.h"
#include "game/server/clients/lag_compensation.h"
#include "game/server/clients/liquids.h"
#include "game/server/clients/spawn_points.h"
#include "game/server/clients/team_change.h"
#include "game/server/clients/think.h"
#include "game/server/clients/userinfo.h"
#include "game/server/clients/vitals.h"
#include "game/server/combat/death.h"
#include "game/server/entities/events.h"
#include "game/server/entities/placement.h"
#include "game/server/entities/search.h"
#include "game/server/level/level.h"
#include "game/server/level/seconds.h"
#include "game/server/match/intermission.h"
#include "game/server/match/match_clock.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"
#include "game/server/weapons/hook.h"
#include "game/shared/animation.h"
#include "game/shared/player_body.h"
#include "game/shared/player_events.h"

namespace {

constexpr int kSpawnRetryMsec = 600;
/// A new player is not at full speed for this long, and its first command is as long.
constexpr int kSettleMsec = 100;

bool InfectionRules() { return G_GameType() == kGameRedRover && g_rrInfected.integer; }

/// Whether somebody who comes in now has to wait for the next round.
bool RoundIsClosed() { return G_RoundStarted() && G_GameType() != kGameRedRover && !level.roundResetting; }

SpawnPlace SpectatorPlace() {
    G_FindIntermissionPoint();
    return {level.intermissionEntity, level.intermissionOrigin, level.intermissionAngles};
}

// The count feeds G_SelectClientSpawnPoint, which becomes less choosy once g_maxDeferredSpawns is
// reached.
void DeferSpawn(GameClient& client) {
    client.ps.pm_type = kPlayerSpectator;
    client.spawnRetryCount = B_WrappingAdd(client.spawnRetryCount, 1);
    client.spawnRetryTime = G_LevelTimePlus(kSpawnRetryMsec);
}

/// Clears the player state but for what outlasts a death.
void ResetPlayerState(GameClient& client, bool watching) {
    playerState& ps = client.ps;
    // The old state is kept as a copy because the fields below are read from it after `ps` is
    // already empty.
    const playerState old = std::exchange(ps, {});
    std::ranges::copy(old.persistant, ps.persistant);
    ps.ping = old.ping;
    // The sequence carries on instead of restarting at 0, and both counters get the same value, so
    // no event of the old life counts as unsent.
    ps.eventSequence = ps.eventSequenceSent = old.eventSequence;
    // The exclusive or flips the teleport bit with each reset; a changed bit tells clients to jump
    // to the new place instead of sliding there.
    ps.eFlags = (old.eFlags & ~(kEntityKamikaze | kEntityTicking | kEntitySpectator)) ^ kEntityTeleportToggle;
    ps.clientNum = client.Number();
    // Written after the copy, which brought along the team of the old life.
    ps.persistant[kPersistTeam] = client.currentTeam;
    if (!client.IsSpectator()) ++ps.persistant[kPersistSpawnCount];
    if (watching) {
        ps.pm_type = kPlayerSpectator;
        ps.eFlags |= kEntitySpectator;
    } else if (G_GameType() == kGameAttackDefend && old.pm_type == kPlayerFrozen) {
        // Keeps a player frozen across the spawn. Callers that set another pm_type beforehand, as
        // G_RespawnDeadPlayer does, lift the freeze.
        ps.pm_type = kPlayerFrozen;
    }

    // A starting value; TrimToInfected and the choice of a start weapon come later and can replace
    // it.
    ps.weapon = kWeaponMachineGun;
    ps.torsoAnim = kTorsoStand;
    ps.legsAnim = kLegsIdle;
    ps.pm_flags = kMoveRespawned | kMoveKnockbackTime;
    ps.pm_time = kSettleMsec;
    // The part of the current second that has passed is taken off. At level time 12345 a setting
    // of 2000 gives 12345 + 2000 - 345 = 14000, a whole second. The 64-bit sum keeps an extreme
    // setting from overflowing before G_LevelTimePlus gets it.
    if (g_spawnArmor.integer && G_GameType() != kGameClanArena) {
        ps.powerups[kPowerupSpawnArmor] =
            G_LevelTimePlus(int64_t{g_spawnArmor.integer} - level.levelTime % kMsecPerSecond);
    }
}

void ResetLife(GameClient& client) {
    // The hook goes first, while the client's fields still describe the life that fired it.
    if (client.hookEntity) G_HookFree(*client.hookEntity);
    client.Clear<ClientLife>();
    // In a race the run outlasts the spawn, so a death does not wipe it.
    if (G_GameType() != kGameRace) client.Clear<RaceRun>();
    client.teamPhase = kTeamPhaseSpawned;
    // Nobody is -1, because 0 is a valid client number.
    client.lastHurtBy = client.prevHurtBy = -1;
    client.drownAt = G_LevelTimePlus(kAirSupplyMsec);
    client.respawnAllowedAt = client.lastDamagedTime = client.weaponTimeMark = level.levelTime;
    client.healthRegenReset = g_regenHealth.integer != 0;
    client.armorRegenReset = g_regenArmor.integer != 0;
}

// A watcher takes no damage and has no contents, so it blocks nobody. The fields are set for both
// cases, since the entity still holds the values of its previous life.
void ResetBody(GameEntity& player, bool watching) {
    player.state.eFlags &= ~(kEntityKamikaze | kEntityTicking);
    player.state.groundEntityNum = kEntityNone;
    player.inUse = true;
    player.classname = "player";
    player.takeDamage = !watching;
    player.contents = watching ? 0 : kContentsBody;
    player.traceMask = watching ? kMaskDeadSolid : kMaskPlayerSolid;
    player.dieAction = G_PlayerDie;
    player.liquidDepth = player.liquidContents = player.entityFlags = 0;
    player.mins = kPlayerMins;
    player.maxs = kPlayerMaxs;
}

void TrimToInfected(GameEntity& player) {
    playerState& ps = player.client->ps;
    // An assignment, not an added bit: it takes away the weapons that the starting inventory has
    // just given.
    ps.stats[kStatWeapons] = WeaponBit(kWeaponGauntlet);
    ps.weapon = kWeaponGauntlet;
    for (int weapon = kWeaponMachineGun; weapon < kWeaponCount; ++weapon) {
        // Ammunition stays during warmup, and the hook keeps its own at any time.
        if (weapon != kWeaponHook && !G_InWarmup()) ps.ammo[weapon] = 0;
    }
    // The bonus raises the maximum as well as the health. With 100 to start and a bonus of 50,
    // both become 150.
    const int health = B_WrappingAdd(g_startingHealth.integer, g_rrInfectedZombieHealthBonus.integer);
    player.client->handicapHealth = ps.stats[kStatMaxHealth] = health;
    G_SetHealth(player, health);
}

void Equip(GameEntity& player, std::string_view userinfo) {
    GameClient& client = *player.client;
    // The reset has emptied the stats, so the maximum is set anew before anything is handed out.
    client.handicapHealth = client.ps.stats[kStatMaxHealth] = G_HandicapHealth(userinfo);
    if (InfectionRules() && client.currentTeam == kTeamRed) {
        client.ps.pm_flags |= kMoveAirControl | kMoveDoubleJump | kMoveNoWeaponPickup;
    }
    G_GiveStartingInventory(player);
    // Comes after the inventory, which would otherwise undo the trimming.
    if (G_IsInfected(client)) TrimToInfected(player);
}

int MovementOptions(std::string_view userinfo) {
    int flags = 0;
    // The flag is an opt-out: it is set where the server allows hopping but the client's own key
    // reads 0.
    if (pmove_AutoHop.integer && Info_IntForKey(userinfo, "cg_autoHop") == 0) flags |= kMoveNoAutoHop;
    if (pmove_CrouchSlide.integer) flags |= kMoveCrouchSlide;
    if (pmove_DoubleJump.integer) flags |= kMoveDoubleJump;
    if (pmove_AirControl.integer) flags |= kMoveAirControl;
    return flags;
}

void Place(GameEntity& player, const SpawnPlace& place) {
    G_PlaceEntityAt(player, place.origin);
    player.client->ps.origin = place.origin;
    // The newest command must be in place before the view is turned, because G_ApplyViewAngles
    // subtracts its angles.
    G_SysFetchUsercmd(player.Number(), player.client->lastCommand);
    G_ApplyViewAngles(player, place.angles);
    // Without this, lag compensation could move the player back along the path of its old life.
    G_ResetPositionHistory(player);
}

/// A spot's targets usually hand out weapons, which some settings decide by themselves.
bool SpotEquipsPlayer() {
    if (g_instaGib.integer && !InfectionRules()) return false;
    const GameType type = G_GameType();
    return !G_WarmupGivesArsenal() || type == kGameRace || type == kGameClanArena || type == kGameDomination ||
           type == kGameRedRover;
}

void EnterWorld(GameEntity& player, GameEntity* spot, bool watching) {
    // Clears the spot of whoever stands there before the player itself is linked into it.
    if (!watching) G_TelefragBox(player);
    // During an intermission the rest is skipped: no targets fire and no weapon is chosen.
    if (G_InIntermission()) return G_MoveClientToIntermission(player);
    if (!watching) G_SysWorldLink(player);
    if (!SpotEquipsPlayer()) return;
    // A place need not come from an entity, so the spot may be null.
    if (spot) G_FireTargets(*spot, &player);
    if (!watching && !(practiceflags.integer & kPracticeMode)) G_SelectStartWeapon(player);
}

bool CountdownRuns() { return G_CountingDown() || level.roundState == kRoundCountdown; }

void HoldFire(GameClient& client) {
    // In freeze tag the fire is held only if g_freezeRoundDelay is not 0; the other types hold it
    // regardless.
    if (G_GameType() != kGameFreezeTag || g_freezeRoundDelay.integer != 0) client.ps.pm_flags |= kMoveFireHeldBack;
}

/// Drops the player to the floor and starts its animations.
void RunFirstCommand(GameEntity& player) {
    GameClient& client = *player.client;
    // The gap between the two times is the length of the move. At level time 5000 the state stands
    // at 4900 and the command at 5000, so 100 ms are simulated.
    client.ps.commandTime = level.levelTime - kSettleMsec;
    client.lastCommand.serverTime = level.levelTime;
    // Set for this one call, so that code further down can tell the spawn's command from a real
    // one.
    client.spawning = true;
    G_ClientCommandThink(player);
    client.spawning = false;
}

void FinishSpawn(GameEntity& player, bool watching) {
    GameClient& client = *player.client;
    if (!watching) {
        // The first command has moved the player, so the entity takes over the new position before
        // the frame is finished.
        BG_EntityFromPlayerState(client.ps, player.state, true);
        player.currentOrigin = client.ps.origin;
    } else if (client.specMode == kSpectateFollow) {
        // Remembers the followed player, because G_StopFollowing below ends the following.
        client.refollowClient = client.specTarget;
        client.refollowPending = true;
    }
    G_ClientFrameFinish(player);
    if (IsTeamGame(G_GameType())) G_ScheduleTeamInfo();
    if (watching && !G_InIntermission() && client.specMode != kSpectateScoreboard) G_StopFollowing(player);
    // Copied once more, since finishing the frame and leaving a followed player can change the
    // player state.
    BG_EntityFromPlayerState(client.ps, player.state, true);
}

}  // namespace

void G_SpawnClient(GameEntity& player) {
    GameClient& client = *player.client;
    const GameType type = G_GameType();
    // The two exceptions stay linked while a place is sought, so if the spawn is deferred they
    // remain in the world.
    if (type != kGameAttackDefend && !(type == kGameRedRover && level.quietTeamMove)) G_SysWorldUnlink(player);

    // Somebody on a team watches only while the round is closed; a true spectator does so at any
    // time.
    const bool watching = client.IsSpectator() || (client.IsWatching() && RoundIsClosed());
    const std::optional<SpawnPlace> place = watching ? SpectatorPlace() : G_SelectClientSpawnPoint(player);
    if (!place) return DeferSpawn(client);
    // Still linked at its old place, the player could stand in its own way.
    G_SysWorldUnlink(player);
    if (!watching) G_SpawnEventEntity(place->origin, EV_PLAYER_TELEPORT_IN).state.clientNum = player.Number();

    const EngineText userinfo = G_SysFetchUserinfo(player.Number());
    ResetLife(client);
    ResetPlayerState(client, watching);
    ResetBody(player, watching);
    Equip(player, userinfo);
    // Added to the flags with an or: ResetPlayerState has assigned them and Equip may have added
    // more.
    client.ps.pm_flags |= MovementOptions(userinfo);
    Place(player, *place);
    EnterWorld(player, place->spot, watching);
    // Must precede the first command, which would otherwise run with the fire free.
    if (type == kGameAttackDefend && CountdownRuns()) HoldFire(client);
    RunFirstCommand(player);
    FinishSpawn(player, watching);
}

void G_SpawnForRound(GameEntity& player) {
    GameClient& client = *player.client;
    // Set before the spawn, because G_SpawnClient asks whether the client is watching.
    if (RoundIsClosed()) client.ps.pm_type = kPlayerSpectator;
    G_SpawnClient(player);
    // G_SpawnClient can skip the weapon choice, for instance when warmup hands out the arsenal, so
    // it is made here.
    if (!G_RoundStarted() || G_GameType() == kGameFreezeTag) G_SelectStartWeapon(player);
    if (CountdownRuns()) HoldFire(client);
    if (G_RoundStarted() && !client.IsSpectator() && client.IsWatching()) G_FollowerLost(player);
}

void G_SpawnWithHold(GameEntity& player) {
    G_SpawnClient(player);
    G_SelectStartWeapon(player);
    // Looks at the round's countdown alone, unlike CountdownRuns, which also counts that of the
    // match.
    if (level.roundState == kRoundCountdown) HoldFire(*player.client);
}

void G_RespawnDeadPlayer(GameEntity& player) {
    // The corpse is left first, while the entity still has the dead body's place and pose. Freeze
    // tag leaves none.
    if (G_GameType() != kGameFreezeTag && player.health <= 0) G_LeaveCorpse(player);
    // Drops the dead or watching state, which the spawn would otherwise read as that of a watcher.
    player.client->ps.pm_type = kPlayerNormal;
    if (G_GameType() == kGameClanArena) {
        G_SpawnForRound(player);
    } else {
        G_SpawnClient(player);
    }
}

void G_ApplyViewAngles(GameEntity& player, Vec3 angles) {
    GameClient& client = *player.client;
    for (const AngleIndex axis : {kPitch, kYaw, kRoll}) {
        // The view is the command's angle plus this delta. If the wanted angle is 16384 units and
        // the command says 20000, the delta is -3616 and the sum is 16384 again. Wrapping is
        // harmless, as angles go round.
        client.ps.delta_angles[axis] = B_WrappingSub(B_AngleToUnits(angles[axis]), client.lastCommand.angles[axis]);
    }
    player.state.angles = client.ps.viewangles = angles;
}
