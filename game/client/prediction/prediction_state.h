#pragma once

#include "abi/game/player_state.h"
#include "game/client/state/client_entity.h"

/// The viewed player as this frame shows it.
struct PredictionState {
    playerState predicted;  ///< Its `clientNum` is in range.
    ClientEntity predictedEntity;
    bool predictedValid;
    int physicsTime;  ///< Of the snapshot that the prediction started from.
    bool hyperspace;  ///< The player stands in a teleporter.

    Vec3 predictedError;  ///< What the view still has to make up after a miss.
    int predictedErrorTime;

    bool forceRespawn;   ///< The next change of the player state counts as a spawn.
    int pickupHoldTime;  ///< No pickup is predicted before this.
    int nextVitalsTick;  ///< When health and armour next decay or regenerate; 0 for never.
    int eventSequence;   ///< Counts the player's events that have been played.
};
