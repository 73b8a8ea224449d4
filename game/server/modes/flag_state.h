#pragma once

#include "abi/game/game_type.h"
#include "game/server/entities/actions.h"
#include "game/shared/match_flags.h"

// Where the flags are. As in flags.h, the neutral flag is that of kTeamFree.

/// Reports and publishes the change. `cause` may be null.
void G_SetFlagState(Team team, FlagState state, const GameEntity* cause = nullptr);
/// Sends a flag home with its sound, but no message.
void G_ReturnFlag(Team team);
/// Plays the sound for a flag that has been taken, unless it has only just played in a stand-off. In One Flag the
/// team is the taker's.
void G_AnnounceFlagTaken(Team team, const GameEntity& flag, const GameEntity& taker);
