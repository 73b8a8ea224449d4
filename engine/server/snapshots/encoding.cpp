#include <string_view>

#include "engine/common/net/delta.h"
#include "engine/server/level/configstrings.h"
#include "engine/server/snapshots/snapshot.h"
#include "engine/server/snapshots/world_frames.h"
#include "engine/server/state.h"

namespace {

/// Most clients are sent the same change of the same entity, so its bits are kept for the next one.
struct EncodedDelta {
    int64_t fromFrame;
    int64_t toFrame;
    int bitCount;
    uint8_t bits[108];
};

/// Clients with different pings have different bases.
constexpr int64_t kCachedBases = 8;

/// By base, then by entity: one snapshot's entities, which rise in number, then lie one after another in memory.
EncodedDelta deltaCache[kCachedBases][kMaxGameEntities];

/// `from` is the snapshot's base when the client has the entity there, and else the baselines.
void WriteEntity(msg_t& msg, int number, const WorldFrame& from, const WorldFrame& to) {
    const bool isNew = &from == &SV_Baselines();
    const entityState* before = from.entities.Has(number) ? &from.State(number) : nullptr;
    EncodedDelta& cached = deltaCache[from.id % kCachedBases][number];
    if (cached.fromFrame != from.id || cached.toFrame != to.id) {
        msg_t delta;
        MSG_Init(delta, cached.bits);
        MSG_WriteDeltaEntity(delta, before, &to.State(number), isNew);
        cached.fromFrame = from.id;
        cached.toFrame = delta.overflowed ? 0 : to.id;
        cached.bitCount = delta.bitPosition;
        if (delta.overflowed) return MSG_WriteDeltaEntity(msg, before, &to.State(number), isNew);
    }
    MSG_AppendBits(msg, cached.bits, cached.bitCount);
}

void WriteEntities(msg_t& msg, const Snapshot& snapshot, const Snapshot* base, const WorldFrame* baseWorld) {
    const WorldFrame& world = *SV_FindWorldFrame(snapshot.worldFrame);
    EntitySet either = snapshot.entities;
    if (base) either |= base->entities;
    either.ForEach([&](int number) {
        if (!snapshot.entities.Has(number)) return MSG_WriteDeltaEntity(msg, &baseWorld->State(number), nullptr, true);
        if (!base || !base->entities.Has(number)) return WriteEntity(msg, number, SV_Baselines(), world);
        // Most entities stand still, and their deltas are empty.
        if (!world.UnchangedSince(*baseWorld, number)) WriteEntity(msg, number, *baseWorld, world);
    });
    MSG_WriteBits(msg, kEntityNone, kEntityNumberBits);
}

}  // namespace

void SV_WriteSnapshot(msg_t& msg, const Snapshot& snapshot, const Snapshot* base, int age, int flags) {
    const WorldFrame* baseWorld = base ? SV_FindWorldFrame(base->worldFrame) : nullptr;
    if (!baseWorld) base = nullptr;

    MSG_WriteUInt8(msg, svc_snapshot);
    MSG_WriteInt32(msg, server.gameTime);
    MSG_WriteUInt8(msg, base ? age : 0);
    MSG_WriteUInt8(msg, flags | server.snapshotToggle);
    MSG_WriteUInt8(msg, snapshot.areaBytes);
    MSG_WriteBlock(msg, ByteSpan(snapshot.hiddenAreas).first(static_cast<size_t>(snapshot.areaBytes)));
    MSG_WritePlayerDelta(msg, base ? &base->player : nullptr, snapshot.player);
    WriteEntities(msg, snapshot, base, baseWorld);
}

bool SV_WriteGamestate(msg_t& msg, WireFlavour flavour, int slot, int32_t commandSequence) {
    MSG_WriteUInt8(msg, svc_gamestate);
    MSG_WriteInt32(msg, commandSequence);

    size_t characters = 1;
    for (int index = 0; index < kMaxConfigstrings; ++index) {
        const std::string_view text = SV_ConfigstringText(index);
        if (text.empty()) continue;
        characters += text.size() + 1;
        MSG_WriteUInt8(msg, svc_configstring);
        MSG_WriteInt16(msg, index);
        MSG_WriteBigString(msg, text, flavour);
    }

    const WorldFrame& baselines = SV_Baselines();
    for (const entityState& state : baselines.states) {
        MSG_WriteUInt8(msg, svc_baseline);
        MSG_WriteDeltaEntity(msg, nullptr, &state, true);
    }
    MSG_WriteUInt8(msg, svc_EOF);
    MSG_WriteInt32(msg, slot);
    MSG_WriteInt32(msg, server.checksumFeed);
    return characters <= kMaxGamestateChars;
}
