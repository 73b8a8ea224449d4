#pragma once

#include "abi/game/player_state.h"

/// Has the shared movement code report each event that it predicts, and forgets those reported so far.
void CG_ListenToPredictedEvents();

/// Plays all that a change of the viewed player's state means: its events, damage, news and the duck of the view.
void CG_PlayerStateChanged(const playerState& player, const playerState& previous);
/// The viewed player has begun a new life.
void CG_NoteSpawn();
