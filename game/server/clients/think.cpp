/*
 * Runs one user command for a client, from clock and buttons to movement and its consequences.
 * Commands of ordinary clients run as they arrive, while those of bots and synchronous clients
 * wait for the level frame; both ways meet in G_ClientCommandThink. That function bounds the
 * command's time and then picks one path: intermission, timeout, deferred spawn, watching or
 * playing. A playing client gets its movement settings first, then moves, and then thaws, ticks
 * its timers or waits to respawn, depending on its state after the move. Each path works on the
 * same `lastCommand` and `ps`, and takes the buttons at most once per command.
 */
#include "game/server/clients/think.h"

#include <algorithm>
#include <utility>

#include "game/server/ai/bot_ai.h"
#include "game/server/clients/conduct.h"
#include "game/server/clients/corpses.h"
#include "game/server/clients/following.h"
#include "game/server/clients/inventory.h"
#include "game/server/clients/move_events.h"
#include "game/server/clients/player_spawn.h"
#include "game/server/clients/timers.h"
#include "game/server/clients/touching.h"
#include "game/server/entities/search.h"
#include "game/server/level/level.h"
#include "game/server/modes/freeze_tag.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/match_report.h"
#include "game/server/weapons/fire.h"
#include "game/server/weapons/hook.h"
#include "game/shared/movement/player_move.h"
#include "game/shared/player_body.h"

namespace {

/// How far a command's time may lie from the level's.
constexpr int kMostCommandLagMsec = 1000;
constexpr int kMostCommandLeadMsec = 200;
constexpr int kLongestCommandMsec = 200;

constexpr int kSpectatorSpeed = 480;
constexpr double kHasteSpeedFactor = 1.3;
constexpr double kScoutSpeedFactor = 1.25;

/// A single player stops moving, and then looks ahead, at these times after the end of the match.
constexpr int kSoloStopMsec = 1000;
constexpr int kSoloCenterFromMsec = 2000;
constexpr int kSoloCenterUntilMsec = 2500;

/// The ms that the command covers.
int ClockCommand(GameClient& client) {
    // A reference, so the bounded time is written back and the rest of the think sees it. At level
    // time 10000 it ends up between 9000 and 10200.
    int32_t& time = client.lastCommand.serverTime;
    time = std::clamp(time, level.levelTime - kMostCommandLagMsec, G_LevelTimePlus(kMostCommandLeadMsec));
    client.thinkClockOffset = B_WrappingSub(G_SysMsecClock(), level.frameEndClock);
    client.lastCommandTime = time;
    client.lastThinkFrame = level.frameNumber;
    // A command no newer than the last move gives 0, and a gap of 350 ms counts as 200.
    return std::clamp(B_WrappingSub(time, client.ps.commandTime), 0, kLongestCommandMsec);
}

/// Gives the buttons that have just gone down.
int TakeButtons(GameClient& client) {
    // A button held over two commands is reported for the first alone. A second call for the same
    // command would find nothing newly pressed.
    client.previousButtons = std::exchange(client.heldButtons, client.lastCommand.buttons);
    return client.heldButtons & ~client.previousButtons;
}

PlayerMove MoveOf(GameClient& client, int contentMask) {
    PlayerMove move;
    // The move works directly on the client's state through this pointer, whereas `cmd` is a copy
    // that can be changed without touching `lastCommand`.
    move.ps = &client.ps;
    move.cmd = client.lastCommand;
    move.settings = &level.movement;
    move.contentMask = contentMask;
    move.traceFn = G_SysSweepBox;
    move.contentsFn = gameImports->ContentsAt;
    return move;
}

void IntermissionThink(GameClient& client) {
    client.ps.eFlags &= ~(kEntityFiring | kEntityTalking);
    // Acts on the press, so holding the button does not flip the choice with each command, and a
    // second press takes it back.
    if (TakeButtons(client) & (kButtonAttack | kButtonUse)) client.exitReady = !client.exitReady;
}

void FlyFreely(GameEntity& player, int contentMask) {
    GameClient& client = *player.client;
    client.ps.pm_type = kPlayerSpectator;
    client.ps.speed = kSpectatorSpeed;
    PlayerMove move = MoveOf(client, contentMask);
    BG_RunPlayerMove(move);
    // Copied by hand because this path does not go through G_PublishPlayerState.
    player.state.origin = client.ps.origin;
}

/// False when the client goes on as usual while it waits.
bool RunDeferredSpawn(GameEntity& player) {
    GameClient& client = *player.client;
    const bool attackDefend = G_GameType() == kGameAttackDefend;
    if (level.levelTime < client.spawnRetryTime) {
        // In Attack & Defend a player who is not yet a spectator stays on the normal path until
        // the spawn is due.
        if (attackDefend && client.ps.pm_type != kPlayerSpectator) return false;
        FlyFreely(player, kMaskDeadSolid);
        G_SysWorldUnlink(player);
        return true;
    }
    // Cleared before the spawn, so that a new retry time set during the spawn would not be lost.
    client.spawnRetryTime = 0;
    client.ps.pm_type = kPlayerNormal;
    if (attackDefend) {
        G_SpawnForRound(player);
    } else {
        G_SpawnClient(player);
    }
    return true;
}

void SpectatorThink(GameEntity& player) {
    GameClient& client = *player.client;
    // The scoreboard view neither moves nor takes buttons.
    if (client.specMode == kSpectateScoreboard) return;
    if (player.linked) G_SysWorldUnlink(player);
    // The flag is taken down with the test, so following is resumed once and not at every command.
    if (std::exchange(client.refollowPending, false)) G_StartFollowing(player, client.refollowClient);
    if (client.specMode != kSpectateFollow) {
        // An empty mask lets a noclip spectator pass through everything.
        FlyFreely(player, client.noClip ? 0 : kMaskDeadSolid);
        G_TouchNearby(player);
        // Unlinked once more in case a touch has linked the spectator, who must not stand in
        // anyone's way.
        G_SysWorldUnlink(player);
    }

    const int pressed = TakeButtons(client);
    // A client who follows while still on a team may leave the view only when `g_teamSpecFreeCam`
    // is 1. Cycling to the next player needs no such right.
    const bool mayRoam = client.IsSpectator() || (client.specMode == kSpectateFollow && g_teamSpecFreeCam.integer == 1);
    if (pressed & kButtonAttack) {
        FollowCycle(player, 1);
    } else if ((pressed & kButtonStopFollowing) && mayRoam) {
        G_StopFollowing(player);
    }
}

// The order decides: noclip beats everything, and a frozen player without health counts as frozen,
// not dead. The countdown of an Attack & Defend round holds the living in place.
PlayerMoveType MoveTypeOf(const GameEntity& player) {
    if (player.client->noClip) return kPlayerNoclip;
    if (player.client->HasPowerup(kPowerupFrozen)) return kPlayerFrozen;
    if (player.health <= 0) return kPlayerDead;
    return G_GameType() == kGameAttackDefend && level.roundState == kRoundCountdown ? kPlayerFrozen : kPlayerNormal;
}

// Haste and the scout rune do not add up; haste wins. A base of 320 gives 416 with haste or 400
// with the rune, and the infected factor is then applied to that result.
int SpeedOf(const GameClient& client) {
    int speed = B_FloatToInt(g_speed.value);
    if (client.HasPowerup(kPowerupHaste)) {
        speed = B_FloatToInt(speed * kHasteSpeedFactor);
    } else if (client.ps.stats[kStatRune] == kRuneScout) {
        speed = B_FloatToInt(speed * kScoutSpeedFactor);
    }
    if (G_IsInfected(client)) speed = B_FloatToInt(static_cast<float>(speed) * g_rrInfectedZombieSpeed.value);
    return speed;
}

/// The shield grows to its full size as soon as it would trap nobody.
void ExpandShield(GameEntity& player) {
    playerState& ps = player.client->ps;
    if (ps.powerups[kPowerupInvulnerability] == 0 || (ps.pm_flags & kMoveShieldExpanded)) return;
    // The full-size box is put on just for the test. It must be linked before the search, because
    // linking works out `absMin` and `absMax`.
    const Vec3 mins = std::exchange(player.mins, Splat(-kShieldRadius));
    const Vec3 maxs = std::exchange(player.maxs, Splat(kShieldRadius));
    G_SysWorldLink(player);
    const bool blocked =
        std::ranges::any_of(G_ClientsInBox(player.absMin, player.absMax),
                            [&](const GameEntity* other) { return other != &player && other->health > 0; });
    // The flag alone carries the result onward. The old box goes back either way, and MovePlayer
    // takes the new one from the move.
    if (!blocked) ps.pm_flags |= kMoveShieldExpanded;
    player.mins = mins;
    player.maxs = maxs;
    G_SysWorldLink(player);
}

bool SwingsGauntlet(const GameClient& client) {
    // Masking both buttons and comparing with attack alone rules out a swing while the player is
    // talking.
    const int buttons = client.lastCommand.buttons & (kButtonAttack | kButtonTalk);
    return client.ps.weapon == kWeaponGauntlet && buttons == kButtonAttack && client.ps.weaponTime <= 0;
}

void ApplySoloEnding(PlayerMove& move) {
    const int sinceEnd = level.levelTime - level.intermissionPending;
    // For a match that ended at 60000, input stops from 61000, and commands between 62000 and
    // 62500 centre the view.
    if (level.intermissionPending == 0 || !ui_singlePlayerActive.integer || sinceEnd < kSoloStopMsec) return;
    // Clears the move's copy, so TakeButtons still sees what the player really holds.
    move.cmd.buttons = 0;
    move.cmd.forwardmove = move.cmd.rightmove = move.cmd.upmove = 0;
    if (sinceEnd >= kSoloCenterFromMsec && sinceEnd <= kSoloCenterUntilMsec) G_SysAppendCommandText("centerview\n");
    move.ps->pm_type = kPlayerIntermission;
}

PlayerMove PreparePlayerMove(GameEntity& player) {
    GameClient& client = *player.client;
    const int aliveMask = kMaskPlayerSolid | (player.IsBot() ? kContentsBotClip : 0);
    // Reads `pm_type`, so PlayerThink has to set it before the move is prepared.
    PlayerMove move = MoveOf(client, client.ps.pm_type == kPlayerDead ? kMaskDeadSolid : aliveMask);
    move.gauntletWillHit = SwingsGauntlet(client) && G_CheckGauntletTarget(player);
    move.debugPrints = g_debugMove.integer != 0;
    move.footstepsOff = dmflags.integer & kNoFootsteps;
    move.hookOnPlayer = client.hookEntity && client.hookEntity->enemy && client.hookEntity->enemy->client;
    if (player.entityFlags & kFlagForceGesture) move.cmd.buttons |= kButtonGesture;
    // Cleared straight after use, so a forced gesture lasts for one command.
    player.entityFlags &= ~kFlagForceGesture;
    ApplySoloEnding(move);
    return move;
}

void MovePlayer(GameEntity& player) {
    GameClient& client = *player.client;
    playerState& ps = client.ps;
    // Kept from before the move, so that the events it adds can be told from older ones.
    const int oldEventSequence = ps.eventSequence;
    ExpandShield(player);
    PlayerMove move = PreparePlayerMove(player);
    client.previousOrigin = ps.origin;
    BG_RunPlayerMove(move);

    G_PublishPlayerState(player);
    if (!(ps.eFlags & kEntityFiring)) client.hookFired = false;
    // Shots and links use the whole-number position that the other clients see.
    player.currentOrigin = player.state.pos.trBase;
    // The move may change the box, for instance by crouching, so the new one is stored before the
    // link below uses it.
    player.mins = move.boxMins;
    player.maxs = move.boxMaxs;
    player.liquidDepth = move.liquidLevel;
    player.liquidContents = move.liquidContents;

    G_HandlePlayerEvents(player, oldEventSequence);
    G_SysWorldLink(player);
    if (!client.noClip) G_TouchNearby(player);
    // The exact position returns once linking and nearby touches are done.
    player.currentOrigin = ps.origin;
    BotAIProbeArea(ps.origin);
    G_TouchBumped(player, move.touchList);
    // Compared after the touches, so an event that one of them adds is stamped too.
    if (ps.eventSequence != oldEventSequence) player.eventStartedAt = level.levelTime;
}

bool SitsOutRound() {
    const GameType type = G_GameType();
    return (type == kGameClanArena || type == kGameAttackDefend) && !G_InWarmup() &&
           level.roundState != kRoundCountdown;
}

bool RespawnIsDue(const GameClient& client) {
    // Pressing attack or use respawns at once. Otherwise the wait must exceed the maximum: with
    // 5000 and a respawn allowed at 20000, it comes at 25001. The subtraction is done in 64 bits
    // so it cannot overflow.
    return (client.lastCommand.buttons & (kButtonAttack | kButtonUse)) ||
           int64_t{level.levelTime} - client.respawnAllowedAt > g_respawn_delay_max.integer ||
           (G_InWarmup() && G_IsRoundBasedType(G_GameType()));
}

void DeadThink(GameEntity& player) {
    GameClient& client = *player.client;
    // A spot that kills at once must not respawn the player over and over within one command.
    if (level.levelTime < client.respawnAllowedAt || client.spawning) return;
    if (SitsOutRound()) {
        // The corpse is left while the player is still at the place of death, before the spawn.
        G_LeaveCorpse(player);
        client.ps.pm_type = kPlayerSpectator;
        G_SpawnClient(player);
        // Asked after the spawn, which may have turned the player into a watcher.
        if (client.IsWatching()) G_FollowerLost(player);
    } else if (RespawnIsDue(client)) {
        G_RespawnDeadPlayer(player);
    }
}

void PlayerThink(GameEntity& player, int msec) {
    GameClient& client = *player.client;
    playerState& ps = client.ps;
    if (level.levelTime > client.awardShownUntil) ps.eFlags &= ~kEntityAwards;
    // Type, gravity and speed are worked out afresh for each command and must be in `ps` before
    // MovePlayer reads them.
    ps.pm_type = MoveTypeOf(player);
    ps.gravity = B_FloatToInt(g_gravity.value);
    ps.speed = SpeedOf(client);
    // The hook holds just as long as attack is held.
    if (ps.weapon == kWeaponHook && client.hookEntity && !(client.lastCommand.buttons & kButtonAttack)) {
        G_HookFree(*client.hookEntity);
    }

    MovePlayer(player);
    // Gathered with OR, so a press in one command is not wiped out by the next one.
    client.pressedButtons |= TakeButtons(client);

    // Frozen comes before the health test, so a frozen player thaws instead of respawning. Health
    // is read after the move, so a player whom the move kills goes to DeadThink within the same
    // command.
    if (client.HasPowerup(kPowerupFrozen)) {
        G_ThawThink(player, msec);
    } else if (player.health > 0) {
        G_ClientSecondTick(player, msec);
        G_AccumulateWeaponTime(player);
    } else {
        DeadThink(player);
    }
}

bool RunsWithFrame(const GameEntity& player) { return player.IsBot() || g_synchronousClients.integer; }

}  // namespace

void G_ClientCommandThink(GameEntity& player) {
    GameClient& client = *player.client;
    if (!client.IsConnected()) return;
    const int msec = ClockCommand(client);
    // A follower's command time is that of the player it follows.
    if (msec == 0 && !client.IsFollowing()) return;

    if (G_InIntermission()) return IntermissionThink(client);
    if (G_InTimeout()) {
        client.ps.pm_flags |= kMovePaused;
        // Keeps the command time moving, so the length of the timeout is not played out as
        // movement afterwards.
        client.ps.commandTime = client.lastCommand.serverTime;
        return;
    }
    if (client.spawnRetryTime != 0 && RunDeferredSpawn(player)) return;
    // The flood check runs only if the inactivity check passes, and either one can end the command
    // here. Bots skip both.
    if (!player.IsBot() && !(G_InactivityCheck(player, msec) && G_FloodCheck(client))) return;
    // The flag keeps a follower's `ps` from replacing the client's own choice of weapon.
    if (IsWeapon(client.ps.weaponPrimary) && !(client.ps.pm_flags & kMoveFollowing)) {
        client.loadoutWeapon = client.ps.weaponPrimary;
    }

    if (client.IsWatching()) {
        SpectatorThink(player);
    } else {
        PlayerThink(player, msec);
    }
}

void G_ClientThink(int clientNum) {
    GameClient& client = gameClients[clientNum];
    // Fetched even when the frame will run it, so G_ThinkAtLevelTime finds the newest command.
    G_SysFetchUsercmd(clientNum, client.lastCommand);
    if (!RunsWithFrame(client.Entity())) G_ClientCommandThink(client.Entity());
}

void G_ThinkAtLevelTime(GameEntity& player) {
    if (!RunsWithFrame(player)) return;
    // The command is dated to the present frame, so it covers the time since the client's last
    // move.
    player.client->lastCommand.serverTime = level.levelTime;
    G_ClientCommandThink(player);
}
