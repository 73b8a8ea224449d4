/*
 * Turns a dying player into a body and settles what the death means for the match. G_PlayerDie
 * first detaches hooks and mines, then changes the movement type, scores the death and drops
 * belongings, and last freezes, gibs or lays down the body. A body left whole gets G_BodyDie as
 * its die action, so later damage can still gib it. A carried kamikaze lives on as a separate
 * timer entity, linked to the body through `activator`, which gibbing removes.
 */
#include "game/server/combat/death.h"

#include <algorithm>
#include <iterator>

#include "base/math/angles.h"
#include "base/math/directions.h"
#include "game/server/clients/lag_compensation.h"
#include "game/server/clients/vitals.h"
#include "game/server/combat/damage.h"
#include "game/server/combat/obituary.h"
#include "game/server/combat/rewards.h"
#include "game/server/commands/scoreboard.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/entities/placement.h"
#include "game/server/entities/search.h"
#include "game/server/items/item_spawn.h"
#include "game/server/level/level.h"
#include "game/server/match/match_clock.h"
#include "game/server/modes/flags.h"
#include "game/server/modes/freeze_tag.h"
#include "game/server/modes/rounds.h"
#include "game/server/module/bot_calls.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/achievements.h"
#include "game/server/weapons/hook.h"
#include "game/server/weapons/kamikaze.h"
#include "game/server/weapons/mines.h"
#include "game/shared/animation.h"
#include "game/shared/player_body.h"

namespace {

constexpr int kCountdownRespawnMsec = 500;
constexpr int kKamikazeFuseMsec = 5000;

struct DeathScene {
    PlayerAnimation animation;
    EntityEvent event;
};

/// The deaths take these in turn.
constexpr DeathScene kDeathScenes[] = {{kAnimDeath1, EV_DEATH1}, {kAnimDeath2, EV_DEATH2}, {kAnimDeath3, EV_DEATH3}};
// One index serves all players, so successive deaths differ whoever dies: 0, 1, 2, then 0 again.
size_t nextDeathScene = 0;

// For a player the flag is read from the player state, and for a body without a client from the
// entity state.
bool CarriesKamikaze(const GameEntity& body) {
    return (body.client ? body.client->ps.eFlags : body.state.eFlags) & kEntityKamikaze;
}

void G_KamikazeTimerThink(GameEntity& timer) {
    // The blast starts from the timer entity, so the timer is released afterwards.
    G_BeginKamikaze(timer);
    G_ReleaseEntity(timer);
}

void LeaveKamikazeTimer(GameEntity& body) {
    GameEntity& timer = G_Spawn();
    timer.classname = kKamikazeTimerClass;
    timer.state.pos.trBase = body.state.pos.trBase;
    timer.serverFlags |= kSendToNobody;
    // DefuseKamikaze finds the timer by this pointer.
    timer.activator = &body;
    timer.ThinkAt(G_LevelTimePlus(kKamikazeFuseMsec), G_KamikazeTimerThink);
}

void DefuseKamikaze(const GameEntity& body) {
    for (GameEntity& timer : G_EntitiesOfClass(kKamikazeTimerClass)) {
        // Returning at once keeps the loop from stepping on from an entity that was just released.
        if (timer.activator == &body) return G_ReleaseEntity(timer);
    }
}

void ExcuseTrainingBot(const GameEntity& self) {
    if (!self.IsBot() || (bot_training.integer != 1 && bot_training.integer != 2)) return;
    G_SysBotInputCommand(self.Number(), "say Oops! Um... I meant to do that! Just don't you do it, ok?");
}

// Hooks are released both ways: the one this player fired, and those of others that hold this
// player.
void ReleaseHooks(GameEntity& self) {
    if (self.client->hookEntity) G_HookFree(*self.client->hookEntity);
    for (GameClient& other : G_PlayingClients()) {
        if (other.hookEntity && other.hookEntity->enemy == &self) G_HookFree(*other.hookEntity);
    }
}

void LoseBelongings(GameEntity& self, MeansOfDeath means) {
    playerState& player = self.client->ps;
    // The flag goes back before anything is tossed, so in these cases it is not dropped.
    if (means == MOD_SWITCHTEAM || (means == MOD_SUICIDE && g_returnFlagOnSuicide.integer)) {
        G_ReturnCarriedFlag(*self.client);
    }
    for (const DoorKey key : {kDoorKeySilver, kDoorKeyGold, kDoorKeyMaster}) {
        if (player.stats[kStatKeys] & key) G_RespawnKeys(key);
    }
    player.stats[kStatKeys] = 0;

    // Where nothing may be dropped, the flag is returned and the other items are not tossed.
    if (G_SysContentsAt(self.currentOrigin, kEntityNone) & kContentsNoDrop) {
        G_ReturnCarriedFlag(*self.client);
    } else {
        G_TossPlayerItems(self);
    }
    if (G_GameType() == kGameHarvester && means != MOD_SWITCHTEAM) G_TossSkulls(self);
    // Cleared last, so the calls above still see what the player carried.
    std::fill_n(player.powerups, kPowerupSlots, 0);
}

void ShowScoreboard(GameEntity& self) {
    G_SendScoreboard(self);
    for (GameClient& watcher : G_ConnectedClients()) {
        if (watcher.IsSpectator() && watcher.specMode == kSpectateFollow && watcher.specTarget == self.Number()) {
            G_SendScoreboard(watcher.Entity());
        }
    }
}

// Must run before the body is gibbed, because G_GibBody turns `takeDamage` off again. Until then a
// corpse can be hurt.
void BecomeBody(GameEntity& self, const GameEntity& attacker) {
    self.takeDamage = true;
    self.state.weapon = kWeaponNone;
    self.state.powerups = 0;
    self.state.loopSound = 0;

    const bool hasKiller = &attacker != &self && &attacker != &G_WorldEntity();
    // The body turns toward its killer. After a suicide or a death by the world it keeps its own
    // yaw.
    const float yaw =
        hasKiller ? G_VectorYaw(attacker.state.pos.trBase - self.state.pos.trBase) : self.state.angles[kYaw];
    self.client->ps.viewangles = self.state.angles = {0, yaw, 0};
}

void PlayDeathScene(GameEntity& self, MeansOfDeath means, bool freezes) {
    const DeathScene& scene = kDeathScenes[nextDeathScene];
    // The index moves on even when a drowning replaces the event or freezing skips the animation.
    nextDeathScene = (nextDeathScene + 1) % std::size(kDeathScenes);

    G_AddEvent(self, means == MOD_WATER ? EV_DROWN : scene.event);
    if (!freezes) {
        playerState& player = self.client->ps;
        player.legsAnim = StartedAnimation(player.legsAnim, scene.animation);
        player.torsoAnim = StartedAnimation(player.torsoAnim, scene.animation);
    }
    // Keeps a body that stays whole just above the gib limit. This matters for freezing, which
    // comes here without FallDead's test for gibbing.
    G_SetHealth(self, std::max(self.health, kGibHealth + 1));
    self.dieAction = G_BodyDie;
    if (CarriesKamikaze(self)) LeaveKamikazeTimer(self);
}

void FallDead(GameEntity& self, GameEntity& attacker, MeansOfDeath means) {
    self.contents = kContentsCorpse;
    self.maxs.z = kCorpseTop;
    const bool hurries = G_CountingDown() && IsRoundGame(G_GameType());
    // For a suicide the value of g_allowKill is added to the wait: 1000 during the countdown of a
    // round game gives 500 + 1000 = 1500 msec.
    const int64_t penalty = means == MOD_SUICIDE ? g_allowKill.integer : 0;
    self.client->respawnAllowedAt = G_LevelTimePlus((hurries ? kCountdownRespawnMsec : G_RespawnDelay()) + penalty);

    // Suicide gibs at any health and does not count toward a rampage.
    if (means == MOD_SUICIDE) {
        G_GibBody(self);
    } else if (self.health <= kGibHealth) {
        G_GibBody(self);
        if (attacker.client) G_CountRampage(self, attacker);
    } else {
        PlayDeathScene(self, means, false);
    }
}

void RewardRoundDecidingKill(const GameEntity& attacker, MeansOfDeath means) {
    if (G_GameType() != kGameClanArena || !attacker.client) return;
    const LivingCounts living = G_RoundLivingCounts();
    // While both teams have living players, the round is still open and no award is due.
    if (living.players[kTeamRed] > 0 && living.players[kTeamBlue] > 0) return;

    const Weapon weapon = G_WeaponOfDeath(means);
    if (weapon == kWeaponGauntlet) G_GrantAchievement(attacker, kAchievementRoundByGauntlet);
    if (weapon == kWeaponGrenadeLauncher) G_GrantAchievement(attacker, kAchievementRoundByGrenade);
}

}  // namespace

void G_GibBody(GameEntity& body) {
    // Gibbing a body within the fuse time cancels its kamikaze. A player gibbed at the moment of
    // death has no timer yet, so the search finds none for it.
    if (CarriesKamikaze(body)) DefuseKamikaze(body);
    G_AddEvent(body, EV_GIB_PLAYER, B_DirectionIndex(body.client ? body.client->painFrom : -kVecUp));
    body.takeDamage = false;
    body.state.eType = ET_INVISIBLE;
    body.contents = 0;
}

void G_BodyDie(GameEntity& self, GameEntity&, GameEntity&, int, MeansOfDeath) {
    // Damage that leaves the health above the limit changes nothing else about the body.
    if (self.health <= kGibHealth) G_GibBody(self);
}

void G_PlayerDie(GameEntity& self, GameEntity&, GameEntity& attacker, int, MeansOfDeath means) {
    GameClient& client = *self.client;
    // Keeps one death from being scored twice, and ignores deaths after the match has ended.
    if (client.ps.pm_type == kPlayerDead || client.ps.pm_type == kPlayerFrozen || G_MatchEnded()) return;

    ExcuseTrainingBot(self);
    G_RestoreClient(self);
    G_CheckNearCapture(self, attacker);
    ReleaseHooks(self);
    G_DiscardCarriedMine(self);

    // Changing team in freeze tag is an ordinary death, so it leaves no frozen player behind.
    const bool freezes = G_GameType() == kGameFreezeTag && means != MOD_SWITCHTEAM;
    client.ps.pm_type = freezes ? kPlayerFrozen : kPlayerDead;
    if (freezes) client.thawRemaining = g_freezeThawTime.integer;
    self.enemy = &attacker;

    G_AnnounceDeath(self, attacker, means);
    G_CountDeath(self, attacker, means);
    G_ScoreDeath(self, attacker, means);
    LoseBelongings(self, means);
    ShowScoreboard(self);

    BecomeBody(self, attacker);
    if (freezes) {
        PlayDeathScene(self, means, true);
        G_FreezePlayer(self, means);
    } else {
        FallDead(self, attacker, means);
    }
    RewardRoundDecidingKill(attacker, means);
    if (IsRoundGame(G_GameType())) G_RoundPlayerDied(self);
    // The contents, and for a corpse the height, have changed, so the entity is linked again for
    // the engine's collision tests to see them.
    G_SysWorldLink(self);
}
