#pragma once

#include "abi/game/configstrings.h"
#include "abi/game/limits.h"
#include "base/fixed_vector.h"
#include "base/math/vec3.h"
#include "game/server/entities/actions.h"

enum MoverState { kMoverAtPos1, kMoverAtPos2, kMoverToPos2, kMoverToPos1 };

/// The part of a GameEntity that doors, platforms and trains use.
struct MoverFields {
    MoverState moverState;
    Vec3 pos1;
    Vec3 pos2;
    int soundAtPos1;  ///< This and the next four are sound indexes, or 0.
    int soundToPos2;
    int soundToPos1;
    int soundAtPos2;
    int soundWhileMoving;
    GameEntity* moverTeamHead;  ///< Of the entities that share a `team` text; items form teams too.
    GameEntity* moverTeamNext;
    GameEntity* nextCorner;  ///< Of a train's path.
    EntityAction reachedAction;
    TouchAction blockedAction;
};

/// The part of a GameEntity that triggers and targets use.
struct TriggerFields {
    int noiseSound;
    /// Of a trigger_hurt: by client slot, the time before which it spares that player.
    int hurtAllowedAt[kMaxClients];
    int pushSoundAt;       ///< No push sound is played on this entity before this time.
    const char* cvarName;  ///< Of a target_cvar.
    float cvarValue;
};

/// The part of the LevelState that the map's entities share.
struct WorldState {
    FixedVector<GameEntity*, kMaxLocations> locations;  ///< In order; the `health` of each is its number, from 1.
    bool locationsLinked;
    int portalSequence;  ///< The number of the newest personal portal.
};

/// A map entity that looks for others waits this long, until all of them have spawned.
constexpr int kMapSettlingMsec = 100;
