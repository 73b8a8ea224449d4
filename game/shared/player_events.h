#pragma once

#include "abi/game/entity_state.h"
#include "abi/game/events.h"
#include "abi/game/player_state.h"

/// The damage of a hard landing, by its event, which the server deals and the player's own client predicts.
constexpr int kMediumFallDamage = 5;
constexpr int kFarFallDamage = 10;

/// The place of an event in a player state's ring.
constexpr int BG_EventSlot(int32_t sequence) { return sequence & (kPlayerEventSlots - 1); }

/// The event of a sequence number as an entity state carries it, with its toggle bits.
constexpr int32_t BG_ToggledEvent(const playerState& player, int32_t sequence) {
    return player.events[BG_EventSlot(sequence)] | (sequence << kEventToggleShift & kEventToggleBits);
}

/// Appends an event that the player's own client predicts. `sourceEntity` (the item of a pickup, or -1) is only
/// passed on to the observer.
void BG_PushPlayerEvent(int event, int parm, playerState& player, int sourceEntity = -1);

/// The client game logs each predicted event before it is stored.
using PlayerEventObserver = void (*)(int event, int parm, const playerState& player, int sourceEntity);
void BG_SetPlayerEventObserver(PlayerEventObserver observer);

/// The bits of an entity state's `powerups` for what the player holds.
int32_t BG_PowerupBits(const playerState& player);

/// Fills what the other clients see of a player, and moves at most one waiting event across. `snap` cuts position,
/// angles and velocity to whole numbers, which travel in fewer bits.
void BG_EntityFromPlayerState(playerState& player, entityState& entity, bool snap);

/// Launches a player who touches a jump pad.
void BG_ApplyJumpPad(playerState& player, const entityState& pad);
