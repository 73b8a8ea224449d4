#pragma once

#include <array>

#include "abi/game/entity_state.h"
#include "abi/game/limits.h"
#include "game/client/players/player_pose.h"

/// What the client game keeps about one entity number from snapshot to snapshot.
struct ClientEntity {
    /// Its `number` is always in range. Every other field is as the server sent it.
    entityState current;
    entityState next;   ///< From the next snapshot.
    bool interpolate;   ///< `next` continues `current`.
    bool currentValid;  ///< The entity is in the current snapshot.
    int snapshotTime;   ///< Of the last snapshot that carried it.
    /// A mover's way, as far back as the snapshots tell it (see CG_FollowMoverPath).
    Trajectory pathPos;
    Trajectory pathAngles;
    int previousEvent;

    int muzzleFlashTime;
    int trailTime;  ///< Up to when its trail has been laid.
    int dustTrailTime;
    int miscTime;             ///< An item's return, a speaker's next sound, an obelisk's destruction.
    bool respawnSoundPlayed;  ///< By an obelisk that is growing back.
    int hiddenUntil;          ///< After a predicted pickup.
    bool pickupConfirmed;     ///< The event of that pickup has been played.

    PlayerPose pose;

    Vec3 drawOrigin;  ///< Where it is in this frame.
    Vec3 drawAngles;
};

extern std::array<ClientEntity, kMaxGameEntities> clientEntities;
