#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "abi/game/entity_state.h"
#include "abi/game/player_state.h"
#include "abi/net/protocol.h"
#include "abi/world/trace.h"

constexpr int kMaxCGameSnapshotEntities = 384;
constexpr int kMaxClassicSnapshotEntities = 256;

/// How many of the newest user commands the client game can fetch. A power of two.
constexpr int kUserCommandBackup = 64;

/// The world at one server time, as a native client game fetches it.
struct CGameSnapshot {
    int32_t flags;       ///< SnapshotFlag bits.
    int32_t ping;        ///< In ms.
    int32_t serverTime;  ///< In ms.
    std::array<uint8_t, kMaxAreaMaskBytes> areaMask;
    playerState player;
    uint8_t reserved[88];
    int32_t entityCount;
    entityState entities[kMaxCGameSnapshotEntities];
    int32_t serverCommandCount;     ///< Always 0.
    int32_t serverCommandSequence;  ///< The last server command that had arrived with the snapshot.
};
static_assert(sizeof(CGameSnapshot) == 91272 && offsetof(CGameSnapshot, entityCount) == 636);

/// The same for a module that is bound the legacy way.
struct ClassicCGameSnapshot {
    int32_t flags;
    int32_t ping;
    int32_t serverTime;
    std::array<uint8_t, kMaxAreaMaskBytes> areaMask;
    playerState player;
    int32_t entityCount;
    entityState entities[kMaxClassicSnapshotEntities];
    int32_t serverCommandCount;  ///< Never written.
    int32_t serverCommandSequence;
};
static_assert(sizeof(ClassicCGameSnapshot) == 60976);
