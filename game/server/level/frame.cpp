/*
 * Advances the game by one server frame. G_GameFrame moves the clock first, since the later steps
 * measure by `levelTime` and `frameMsec`, then refreshes the settings, runs the entities, and last
 * applies the match and mode rules to the outcome. During a timeout the frame still runs, but
 * entities have their clocks pushed along instead of acting, and the match's start moves with
 * them.
 */
#include "abi/game/configstrings.h"
#include "game/server/clients/duel_queue.h"
#include "game/server/clients/lag_compensation.h"
#include "game/server/clients/think.h"
#include "game/server/commands/votes.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/items/dropped_items.h"
#include "game/server/items/quad_hog.h"
#include "game/server/level/level.h"
#include "game/server/level/lifecycle.h"
#include "game/server/match/exit_rules.h"
#include "game/server/match/intermission.h"
#include "game/server/match/match_clock.h"
#include "game/server/match/warmup.h"
#include "game/server/modes/domination.h"
#include "game/server/modes/flags.h"
#include "game/server/modes/locations.h"
#include "game/server/modes/rounds.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/settings/settings.h"
#include "game/server/weapons/hook.h"
#include "game/server/weapons/missiles.h"
#include "game/server/world/movers.h"

namespace {

void AdvanceClock(int levelTime) {
    ++level.frameNumber;
    // The old time must be saved before it is overwritten: going from 10,000 to 10,025 gives a
    // `frameMsec` of 25.
    level.previousTime = level.levelTime;
    level.levelTime = levelTime;
    level.frameMsec = levelTime - level.previousTime;
}

/// Moves the entity's clocks along with the level's, so that for it no time passes.
void HoldStill(GameEntity& entity) {
    const auto postpone = [](int32_t& time) { time = B_WrappingAdd(time, level.frameMsec); };
    if (entity.state.eType == ET_MISSILE || entity.state.eType == ET_MOVER) postpone(entity.state.pos.trTime);
    if (entity.state.eType == ET_MOVER) postpone(entity.state.apos.trTime);
    if (entity.state.eType == ET_MISSILE) postpone(entity.timestamp);
    // A think time of 0 means that none is due. Moving it would turn 0 into 25 and make the entity
    // think after the pause.
    if (entity.thinkTime != 0) postpone(entity.thinkTime);
    // Without this, events would run out during a long pause, and entities that wait for their
    // event's end would go with them.
    postpone(entity.eventStartedAt);
}

void ExpireEvent(GameEntity& entity) {
    // The difference is taken in 64 bits so that it cannot overflow.
    if (int64_t{level.levelTime} - entity.eventStartedAt <= kEventLifetime) return;
    entity.state.event = EV_NONE;
    if (entity.client) entity.client->ps.externalEvent = EV_NONE;
    // Release takes precedence over unlinking. The unlink mark is cleared as it is used, so an
    // entity linked again later is not removed by the old mark.
    if (entity.releaseAfterEvent) {
        G_ReleaseEntity(entity);
    } else if (entity.unlinkWithEvent) {
        entity.unlinkWithEvent = false;
        G_SysWorldUnlink(entity);
    }
}

void RunMissile(GameEntity& missile) {
    const bool rewinds = g_unlagged.integer != 1;
    // Clients are put back to where they were when the frame began, and the missile flies against
    // those positions. The restore must follow in the same call, or the players would stay in the
    // past for whatever runs next.
    if (rewinds) G_RewindAllClients(level.previousTime, nullptr);
    G_AdvanceMissile(missile);
    if (rewinds) G_RestoreAllClients(nullptr);
}

void RunEntity(GameEntity& entity) {
    ExpireEvent(entity);
    // ExpireEvent may just have released the entity, so `inUse` is tested again. One that waits
    // for release exists for its event alone and no longer acts.
    if (!entity.inUse || entity.releaseAfterEvent || (entity.neverFree && !entity.linked)) return;

    if (entity.client) {
        if (entity.client->IsConnected()) G_ThinkAtLevelTime(entity);
    } else if (entity.state.eType == ET_MISSILE) {
        RunMissile(entity);
    } else if (entity.state.eType == ET_GRAPPLE) {
        G_HookThink(entity);
    } else if (entity.state.eType == ET_ITEM || entity.isPushable) {
        // Pushable entities share the movement of items, whatever their type.
        G_ItemRunFrame(entity);
    } else if (entity.state.eType == ET_MOVER) {
        G_AdvanceMover(entity);
    } else {
        G_RunEntityThink(entity);
    }
}

void RunEntities() {
    // The count grows meanwhile: what a bot fires flies in the same frame.
    for (int number = 0; number < level.entityCount; ++number) {
        GameEntity& entity = gameEntities[number];
        if (!entity.inUse) continue;
        if (G_InTimeout()) {
            HoldStill(entity);
        } else {
            RunEntity(entity);
        }
    }
    // The finish waits for a second pass, so it sees what entities of higher numbers did to the
    // player in this frame. It also runs during a timeout.
    for (GameEntity& player : G_ClientEntities()) G_ClientFrameFinish(player);
}

void RunMatch() {
    G_RefillDuel();
    G_RefreshDuelQueue();
    if (level.playingCount != 0) G_CheckWarmup();
    G_RoundAliveConfigstrings();
    if (G_InTimeout()) {
        // Moving the start along with the clock keeps the elapsed match time constant during a
        // timeout.
        level.startTime += level.frameMsec;
        G_CheckTimeoutEnd();
    }
    G_CheckExitRules();
    G_SendTeamInfo();
    G_CheckAutoShuffle();
}

void RunModes() {
    G_RoundFrame();
    G_DomFrame();
    // This runs after the entities, so a quad that was released or lost in this frame can be
    // replaced at once.
    G_QuadHogSpawn();
    if (G_GameType() == kGameCaptureTheFlag) {
        G_CheckLostFlag(kTeamRed);
        G_CheckLostFlag(kTeamBlue);
    }
}

}  // namespace

void G_GameFrame(int levelTime) {
    // After a restart has been set in motion, the frame does nothing, not even advance the clock.
    if (level.restarted) return;
    AdvanceClock(levelTime);
    G_UpdateSuddenDeath();
    if (G_InIntermission()) G_ReopenMapVoteMenus();
    G_RefreshSettings();

    RunEntities();
    RunMatch();
    RunModes();
    G_CheckVote();

    G_StoreConfigInt(kConfigPracticeFlags, practiceflags.integer);
    G_StoreConfigInt(kConfigFreeCam, g_teamSpecFreeCam.integer);
    if (g_listEntity.integer) {
        G_PrintEntitySlots();
        // The cvar is set back so that one request prints the list once.
        G_SysCvarAssign("g_listEntity", "0");
    }
    level.frameEndClock = G_SysMsecClock();
}
