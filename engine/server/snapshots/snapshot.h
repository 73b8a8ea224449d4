#pragma once

#include <array>
#include <cstdint>

#include "abi/game/player_state.h"
#include "abi/net/protocol.h"
#include "abi/world/trace.h"
#include "engine/common/util/entity_set.h"

struct msg_t;
struct WorldFrame;

/// What one client is shown of one WorldFrame.
struct Snapshot {
    int64_t worldFrame = 0;  ///< Its id; 0 for no snapshot.
    playerState player;
    EntitySet entities;
    std::array<uint8_t, kMaxAreaMaskBytes> hiddenAreas;  ///< A bit for each area that cannot be seen.
    int areaBytes;
};

/// Collects what the client in a slot can see.
void SV_BuildSnapshot(int slot, const WorldFrame& world, Snapshot& snapshot);

/// Writes the command. The base is `age` messages old; without one, or when its world frame is gone, all is written.
void SV_WriteSnapshot(msg_t& msg, const Snapshot& snapshot, const Snapshot* base, int age, int flags);

/// Writes the command for the client in a slot, which has had the server commands up to `commandSequence`. False when
/// the configstrings are more than a client has room for.
bool SV_WriteGamestate(msg_t& msg, WireFlavour flavour, int slot, int32_t commandSequence);
