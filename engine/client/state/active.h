#pragma once

#include <array>
#include <cstdint>

#include "abi/client/game_state.h"
#include "abi/client/snapshot.h"
#include "abi/net/protocol.h"
#include "base/text/path.h"
#include "engine/client/input/input_state.h"

/// The ring that holds the entities of the stored snapshots. A power of two.
constexpr int kParsedEntitySlots = 8192;

/// A snapshot as it was decoded.
struct ClientSnapshot {
    bool valid;     ///< Its base, if it had one, was still there.
    int32_t flags;  ///< SnapshotFlag bits.
    int32_t serverTime;
    int32_t messageNum;
    int32_t deltaBase;  ///< The message number of its base, or -1.
    int ping;
    int areaMaskBytes;
    std::array<uint8_t, kMaxAreaMaskBytes> areaMask;
    playerState player;
    int entityCount;
    uint32_t parseEntitiesNum;  ///< Where its entities begin in the ring.
    int32_t serverCommandSequence;
};

/// What the client remembers of a packet that it sent.
struct OutPacketRecord {
    int32_t commandNumber;  ///< The newest user command at the time.
    int32_t serverTime;     ///< Of the last command in it; 0 without one.
    int32_t realTime;
};

/// One level. Each game state clears it, and so does leaving the server.
struct ClientActiveState {
    ClientSnapshot& Snapshot(int32_t messageNum) { return snapshots[messageNum & (kSnapshotSlots - 1)]; }
    OutPacketRecord& OutPacket(int32_t sequence) { return outPackets[sequence & (kSnapshotSlots - 1)]; }
    entityState& ParsedEntity(uint32_t position) { return parsedEntities[position % kParsedEntitySlots]; }
    /// `index` counts from 0 to the snapshot's entity count.
    const entityState& EntityOf(const ClientSnapshot& owner, int index) {
        return ParsedEntity(owner.parseEntitiesNum + static_cast<uint32_t>(index));
    }

    int32_t serverId;  ///< Names the game state in each command packet.
    GameStateRecord gameState;
    char mapName[kMaxGamePath];  ///< "maps/name.bsp".
    int timeoutCount;            ///< Frames in a row in which the server was overdue.

    ClientSnapshot snapshot;  ///< The newest valid one.
    bool newSnapshots;

    int32_t serverTime;  ///< The moment that the client game shows, in ms.
    int32_t oldServerTime;
    int32_t serverTimeDelta;  ///< From the client's simulation time to `serverTime`.
    int32_t oldFrameServerTime;
    bool extrapolatedSnapshot;  ///< The shown time reached the newest snapshot.

    ClientInputState input;

    OutPacketRecord outPackets[kSnapshotSlots];
    ClientSnapshot snapshots[kSnapshotSlots];
    entityState baselines[kMaxGameEntities];
    bool baselinePresent[kMaxGameEntities];
    uint32_t parseEntitiesNum;  ///< How many entities have gone into the ring.
    entityState parsedEntities[kParsedEntitySlots];
};

extern ClientActiveState clActive;

void CL_ClearActiveState();

/// Empty when it is unset or out of range.
inline const char* CL_ConfigstringText(int index) { return clActive.gameState.Text(index); }
