/*
 * Turns the step from one state of the viewed player to the next into sounds, view effects and
 * played events. While commands run, the shared movement code reports its events to an observer
 * here, which queues them and applies fall damage at once. CG_PlayerStateChanged then compares the
 * two states, plays what is new and empties the queue, so it has to run after the frame's
 * commands. The prediction code holds the count kept in cg.eventSequence against the predicted
 * sequence to notice events played twice.
 */
#include "game/client/prediction/player_transition.h"

#include <algorithm>
#include <cmath>

#include "abi/game/events.h"
#include "abi/game/powerups.h"
#include "game/client/events/events.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/panels.h"
#include "game/client/module/engine_calls.h"
#include "game/client/prediction/prediction.h"
#include "game/client/settings/cvars.h"
#include "game/client/view/feedback.h"
#include "game/shared/names.h"
#include "game/shared/player_body.h"
#include "game/shared/player_events.h"

namespace {

// `sequence` is the player's event counter at the moment of the report. It tells new events from
// played ones and leads a pickup back to its item entity.
struct PredictedEvent {
    int sequence;
    int event;
    int parm;
    int itemEntity;
};

/// A player state carries only its last two events; a frame that predicts more finds the others here.
FixedVector<PredictedEvent, 16> predictedEvents;

void PredictFallDamage(playerState& player, int damage) {
    constexpr double kArmorProtection = 0.66;
    if (player.powerups[kPowerupBattleSuit] || player.clientNum != CG_ViewedClient() || CG_IsFollowing()) return;
    // Armour takes 66 percent, rounded up, as far as it lasts: 10 damage costs 7 armour and 3
    // health, but with 4 armour left it costs 4 and 6.
    const int absorbed = std::min(static_cast<int>(std::ceil(damage * kArmorProtection)), player.stats[kStatArmor]);
    player.stats[kStatArmor] -= absorbed;
    player.stats[kStatHealth] -= damage - absorbed;
    player.damageCount = damage;
    player.damageYaw = player.damagePitch = kDamageWithoutDirection;
}

void CG_RecordPredictableEvent(int event, int parm, const playerState& player, int sourceEntity) {
    // An event that the list does not accept predicts no fall damage either. The damage goes to
    // cg.predicted because `player` is read-only here.
    if (!predictedEvents.push_back({player.eventSequence, event, parm, sourceEntity})) return;
    if (event == EV_FALL_FAR) PredictFallDamage(cg.predicted, kFarFallDamage);
    if (event == EV_FALL_MEDIUM) PredictFallDamage(cg.predicted, kMediumFallDamage);
}

void PlayOn(ClientEntity& entity, int event, int parm, int itemEntity) {
    entity.current.event = event;
    entity.current.eventParm = parm;
    CG_HandleEntityEvent(entity, entity.drawOrigin, itemEntity);
}

/// The item entity of a pickup. One that comes from the server may have been predicted and heard a moment ago.
int ItemEntityOf(int sequence, int event, int parm) {
    if (event != EV_ITEM_PICKUP) return kNoItemEntity;
    for (const PredictedEvent& predicted : predictedEvents) {
        if (predicted.sequence == sequence) return predicted.itemEntity;
    }
    // A pickup that was not predicted has no entry in the list, so its item is sought by model
    // index among those confirmed and still hidden.
    for (const ClientEntity& entity : clientEntities) {
        const bool heard = entity.pickupConfirmed && cg.time < entity.hiddenUntil;
        if (heard && entity.current.modelindex == parm) return entity.current.number;
    }
    return kNoItemEntity;
}

void PlayDroppedEvents(const playerState& player, const playerState& previous) {
    for (const PredictedEvent& dropped : predictedEvents) {
        // After a miss every command is run again, and reports events that have long been played.
        const bool played = dropped.sequence - previous.eventSequence < 0;
        // With two slots and a sequence of 10 the state carries events 8 and 9. Event 7 is 3
        // behind and is played here; 8 is left to PlayCarriedEvents.
        if (played || player.eventSequence - dropped.sequence <= kPlayerEventSlots) continue;
        if (cg_showmiss.integer) {
            CG_ConsolePrintf("Playing dropped event: %s %i\n", BG_EventName(dropped.event), dropped.parm);
        }
        PlayOn(cg.predictedEntity, dropped.event, dropped.parm, dropped.itemEntity);
        ++cg.eventSequence;
    }
}

void PlayCarriedEvents(const playerState& player, const playerState& previous) {
    for (int age = kPlayerEventSlots; age > 0; --age) {
        const int sequence = player.eventSequence - age;
        const int slot = BG_EventSlot(sequence);
        const int event = player.events[slot];
        const int previousAge = previous.eventSequence - sequence;
        // An event that the previous state already held is played again only if its slot now holds
        // another one. Going from sequence 10 to 11, event 9 has a previous age of 1 and is
        // skipped if unchanged, while event 10 has age 0 and is new. Beyond the slot count the
        // previous state has reused the slot, so comparing would mean nothing.
        const bool corrected = previousAge <= kPlayerEventSlots && event != previous.events[slot];
        if (event == EV_NONE || (previousAge > 0 && !corrected)) continue;
        const int parm = player.eventParms[slot];
        PlayOn(cg.predictedEntity, event, parm, ItemEntityOf(sequence, event, parm));
        ++cg.eventSequence;
    }
}

void PlayEvents(const playerState& player, const playerState& previous) {
    // An event speaks of this state, not of the one that was last drawn: a shot of a weapon just raised, for one.
    playerState copy = player;
    BG_EntityFromPlayerState(copy, cg.predictedEntity.current, false);

    // Dropped events are older than the carried ones, so they go first to keep the order of the
    // sequence.
    PlayDroppedEvents(player, previous);
    if (player.externalEvent != 0 && player.externalEvent != previous.externalEvent) {
        PlayOn(clientEntities[player.clientNum], player.externalEvent, player.externalEventParm, kNoItemEntity);
    }
    PlayCarriedEvents(player, previous);
    // Not before PlayCarriedEvents, which looks up item entities in this list.
    predictedEvents.clear();
}

void PlayFeedback(const playerState& player, const playerState& previous) {
    const int team = player.persistant[kPersistTeam];
    if (cg.snap->player.pm_type == kPlayerIntermission || team == kTeamSpectator) return;
    const int health = player.stats[kStatHealth];
    // A loss of a single point is silent, since health above the maximum decays by one: 120 to 119
    // makes no sound, 120 to 118 does.
    if (team == previous.persistant[kPersistTeam] && health > 0 && health < previous.stats[kStatHealth] - 1) {
        CG_PlayPainSound(cg.predictedEntity, health);
    }
    CG_AnnounceScoreChanges(player, previous);
    CG_RecordHitFeedback(player, previous);
}

}  // namespace

void CG_ListenToPredictedEvents() {
    predictedEvents.clear();
    BG_SetPlayerEventObserver(CG_RecordPredictableEvent);
}

void CG_NoteSpawn() {
    cg.forceRespawn = false;
    cg.thisFrameTeleport = true;
    CG_ApplyWeaponPreferences();
    cg.nextVitalsTick = cg.snap->player.commandTime + kVitalsTickInterval;
}

void CG_PlayerStateChanged(const playerState& player, const playerState& previousState) {
    // Nothing that happened to one player is replayed on another.
    const bool samePlayer = player.clientNum == previousState.clientNum;
    // Comparing the new player with itself finds no change, so no damage, spawn or event is
    // carried over from the other one.
    const playerState& previous = samePlayer ? previousState : player;
    if (!samePlayer) cg.thisFrameTeleport = true;

    if (player.damageEvent != previous.damageEvent && player.damageCount != 0) {
        CG_ReactToDamage(player.damageYaw, player.damagePitch, player.damageCount);
    }
    const bool spawned =
        cg.forceRespawn || player.persistant[kPersistSpawnCount] != previous.persistant[kPersistSpawnCount];
    if (spawned) CG_NoteSpawn();
    PlayFeedback(player, previous);
    CG_UpdateAmmoWarning();
    PlayEvents(player, previous);
    // A spawn may change the view height too, but that is no duck to be smoothed.
    if (!spawned && player.viewheight != previous.viewheight) {
        cg.duck = {static_cast<float>(player.viewheight - previous.viewheight), cg.time};
    }
}
