#pragma once

#include "abi/game/entity_state.h"
#include "abi/game/player_state.h"
#include "abi/game/usercmd.h"
#include "engine/common/net/message.h"

// Records travel as their difference from one that both ends have. Every field of a state arrives bit for bit.

/// Writes the entity's number and its changes. A null `to` removes the entity; a null `from` is all zeros. An entity
/// that has not changed is written only with `force`.
void MSG_WriteDeltaEntity(msg_t& msg, const entityState* from, const entityState* to, bool force);
/// Reads what follows the number. A removed entity comes back as zeros with the number kEntityNone. The two records
/// may be the same one.
void MSG_ReadEntityDelta(msg_t& msg, const entityState& from, entityState& to, int number);

/// A null `from` is all zeros. The fields that do not travel are read as zeros.
void MSG_WritePlayerDelta(msg_t& msg, const playerState* from, const playerState& to);
void MSG_ReadPlayerDelta(msg_t& msg, const playerState* from, playerState& to);

void MSG_WriteKeyedUsercmd(msg_t& msg, int32_t key, const usercmd& from, const usercmd& to);
/// The angles and the buttons come back as 0..65535, and no move is below -127.
void MSG_ReadKeyedUsercmd(msg_t& msg, int32_t key, const usercmd& from, usercmd& to);
