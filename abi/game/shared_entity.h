#pragma once

#include <cstdint>

#include "abi/game/entity_state.h"

/// The bits of `serverFlags`, which mostly decide whose snapshots hold an entity.
enum EntitySendFlags : int32_t {
    kSendToNobody = 0x1,
    kSendToClientMask = 0x2,  ///< `singleClient` has a bit for each of the first 32 clients.
    kSendIsBot = 0x8,
    kSendBroadcast = 0x20,  ///< Whatever the client can see.
    kSendPortal = 0x40,     ///< Also sends what can be seen from `origin2`.
    kSendUseCurrentOrigin = 0x80,
    kSendToSingleClient = 0x100,
    kSendIsCapsule = 0x400,  ///< Collides as a capsule, not as a box.
    kSendNotToSingleClient = 0x800,
    kSendSelfPortal = 0x20000,  ///< The entity's own client is also sent what `secondState.origin2` sees.
};

/// The head of the game's entity record: what the engine reads and writes.
struct SharedEntity {
    entityState state;
    entityState secondState;  ///< Only its `origin2` is used, with kSendSelfPortal.
    int32_t linked;           ///< Set by the engine while the entity is in the world.
    int32_t linkCount;
    int32_t serverFlags;   ///< EntitySendFlags bits.
    int32_t singleClient;  ///< The client that the flags speak of.
    int32_t isBrushModel;
    Vec3 mins;  ///< Relative to the origin.
    Vec3 maxs;
    int32_t contents;
    Vec3 absMin;  ///< In the world; set by the engine when it links the entity.
    Vec3 absMax;
    Vec3 currentOrigin;  ///< Where the entity is linked.
    Vec3 currentAngles;
    int32_t ownerNum;  ///< Sweeps made for the owner pass through the entity. kEntityNone for none.
};
static_assert(sizeof(SharedEntity) == 572);
