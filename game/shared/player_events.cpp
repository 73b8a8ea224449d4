/*
 * Turns a player's state into the entity state that other clients see, and runs the ring of
 * predicted events between the two. Events enter the ring under a growing sequence number, and
 * each conversion carries at most one across, so a burst spreads over several conversions.
 * `eventSequence` is the writer's end of the ring and `eventSequenceSent` the reader's, which the
 * conversion advances in the player state itself.
 */
#include "game/shared/player_events.h"

#include "abi/game/powerups.h"
#include "base/math/angles.h"
#include "game/shared/player_body.h"

namespace {

PlayerEventObserver eventObserver = nullptr;

bool IsInvisible(const playerState& player) {
    return player.pm_type == kPlayerIntermission || player.pm_type == kPlayerSpectator ||
           player.stats[kStatHealth] <= kGibHealth;
}

void CopyPose(const playerState& player, entityState& entity, bool snap) {
    // Only the copy is cut; the player state keeps its fractions.
    const auto sent = [snap](Vec3 v) { return snap ? Truncated(v) : v; };
    entity.pos.trType = kTrajectoryInterpolate;
    entity.pos.trBase = sent(player.origin);
    entity.pos.trDelta = sent(player.velocity);
    entity.apos.trType = kTrajectoryInterpolate;
    entity.apos.trBase = sent(player.viewangles);
    entity.angles2[kYaw] = static_cast<float>(player.movementDir);
    entity.legsAnim = player.legsAnim;
    entity.torsoAnim = player.torsoAnim;
    entity.groundEntityNum = player.groundEntityNum;
}

// An external event goes first and leaves the ring untouched, so ring events wait while one is
// set. With nothing waiting, `entity.event` keeps its old value.
void MoveOneEvent(playerState& player, entityState& entity) {
    if (player.externalEvent != 0) {
        entity.event = player.externalEvent;
        entity.eventParm = player.externalEventParm;
        return;
    }
    int32_t& sent = player.eventSequenceSent;
    if (sent >= player.eventSequence) return;
    const int32_t oldestKept = B_WrappingSub(player.eventSequence, kPlayerEventSlots);
    // Older events have been overwritten, so they are skipped. Were there 4 slots, a sequence of
    // 10 with 3 sent would resume at 6.
    if (sent < oldestKept) sent = oldestKept;
    entity.event = BG_ToggledEvent(player, sent);
    entity.eventParm = player.eventParms[BG_EventSlot(sent)];
    sent = B_WrappingAdd(sent, 1);
}

}  // namespace

static_assert(kPowerupCount <= kPowerupSlots, "every powerup has its slot in a player state");

int32_t BG_PowerupBits(const playerState& player) {
    int32_t bits = 0;
    for (int powerup = 0; powerup < kPowerupCount; ++powerup) {
        if (player.powerups[powerup] != 0) bits |= PowerupBit(powerup);
    }
    return bits;
}

void BG_SetPlayerEventObserver(PlayerEventObserver observer) { eventObserver = observer; }

void BG_PushPlayerEvent(int event, int parm, playerState& player, int sourceEntity) {
    // The observer runs before the sequence advances, so `player.eventSequence` is still this
    // event's number.
    if (eventObserver) eventObserver(event, parm, player, sourceEntity);
    player.events[BG_EventSlot(player.eventSequence)] = event;
    player.eventParms[BG_EventSlot(player.eventSequence)] = parm;
    player.eventSequence = B_WrappingAdd(player.eventSequence, 1);
}

void BG_EntityFromPlayerState(playerState& player, entityState& entity, bool snap) {
    entity.eType = IsInvisible(player) ? ET_INVISIBLE : ET_PLAYER;
    entity.number = player.clientNum;
    entity.clientNum = player.clientNum;
    CopyPose(player, entity, snap);

    // A frozen player counts as standing even at zero health, so the dead flag is cleared.
    const bool standing = player.stats[kStatHealth] > 0 || player.powerups[kPowerupFrozen] != 0;
    entity.eFlags = standing ? player.eFlags & ~kEntityDead : player.eFlags | kEntityDead;

    MoveOneEvent(player, entity);
    entity.weapon = player.weapon;
    entity.powerups = BG_PowerupBits(player);
    entity.loopSound = player.loopSound;
    // The hit level in the higher bits is left out.
    entity.generic1 = SkullCount(player.generic1);
}

void BG_ApplyJumpPad(playerState& player, const entityState& pad) {
    if (player.pm_type != kPlayerNormal && player.pm_type != kPlayerFrozen) return;
    if (player.powerups[kPowerupFlight] != 0) return;

    // Only a change of pad raises the event, while the launch velocity is set on repeated calls
    // too.
    if (player.jumppad_ent != pad.number) BG_PushPlayerEvent(EV_JUMP_PAD, 0, player);
    player.jumppad_ent = pad.number;
    player.jumppadFrame = player.moveFrameCount;
    player.doubleJumped = 1;
    player.velocity = pad.origin2;
}
