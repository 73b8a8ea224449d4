/*
 * Builds demo messages out of the client's parsed state instead of copying what arrived. A
 * gamestate comes first and clears the delta base; each snapshot is then written against the one
 * before it, which is kept here as a copy. The recording state in clConnection holds the last
 * command written, the message counter and whether a base exists. Both kinds of message leave
 * through WriteRecord, which notes a failure in writeFailed and does not report it to the caller.
 */
#include "engine/client/demo/demo_writer.h"

#include <algorithm>

#include "base/fixed_vector.h"
#include "engine/client/demo/demo_files.h"
#include "engine/client/state/active.h"
#include "engine/client/state/connection.h"
#include "engine/common/net/delta.h"
#include "engine/common/net/message.h"

namespace {

DemoRecording& record = clConnection.demo.record;

/// The snapshot that was written last.
playerState previousPlayer;
FixedVector<entityState, kMaxGameEntities> previousEntities;

// During playback the recording numbers its own messages; otherwise it keeps the server's numbers.
int32_t NextRecordSequence() {
    return clConnection.demo.playing ? record.messageCounter : clConnection.serverMessageSequence;
}

void WriteRecord(msg_t& msg, int32_t sequence) {
    MSG_WriteUInt8(msg, svc_EOF);
    // An overflowed message is not written at all, but it marks the recording as failed just as a
    // short write does.
    if (msg.overflowed || !CL_WriteDemoRecord(record.file, sequence, MSG_Bytes(msg))) record.writeFailed = true;
}

void CL_WriteDemoServerCommands(msg_t& msg) {
    ServerCommandRing& ring = clConnection.serverCommands;
    // With the ring at 12 and 9 written last, 3 are pending and go out as 10, 11 and 12. The clamp
    // matters when more are due than the ring has slots, as the older ones have been overwritten
    // by then.
    const int pending = std::clamp(B_WrappingSub(ring.sequence, record.lastCommandWritten), 0, kReliableCommandSlots);
    for (int age = pending - 1; age >= 0; --age) {
        const int32_t number = B_WrappingSub(ring.sequence, age);
        const ServerCommand& command = ring.At(number);
        MSG_WriteUInt8(msg, svc_serverCommand);
        MSG_WriteInt32(msg, number);
        // A suppressed command still goes out, as an empty text, so that the numbers in the demo
        // have no gap.
        MSG_WriteString(msg, command.suppressed ? "" : command.text, clConnection.channel.flavour);
    }
    record.lastCommandWritten = ring.sequence;
}

void WriteConfigstrings(msg_t& msg) {
    for (int index = 0; index < kMaxConfigstrings; ++index) {
        const char* text = CL_ConfigstringText(index);
        if (!text[0]) continue;
        MSG_WriteUInt8(msg, svc_configstring);
        MSG_WriteInt16(msg, index);
        MSG_WriteBigString(msg, text, clConnection.channel.flavour);
    }
}

void WriteBaselines(msg_t& msg) {
    for (int number = 0; number < kMaxGameEntities; ++number) {
        if (!clActive.baselinePresent[number]) continue;
        MSG_WriteUInt8(msg, svc_baseline);
        MSG_WriteDeltaEntity(msg, nullptr, &clActive.baselines[number], true);
    }
}

/// Both lists are in order of number.
void WriteEntityChanges(msg_t& msg, const ClientSnapshot& snapshot) {
    const entityState* old = previousEntities.begin();
    const auto removeBelow = [&](int number) {
        for (; old != previousEntities.end() && old->number < number; ++old)
            MSG_WriteDeltaEntity(msg, old, nullptr, true);
    };

    for (int index = 0; index < snapshot.entityCount; ++index) {
        const entityState& entity = clActive.EntityOf(snapshot, index);
        removeBelow(entity.number);
        if (old != previousEntities.end() && old->number == entity.number) {
            MSG_WriteDeltaEntity(msg, old++, &entity, false);
        } else {
            MSG_WriteDeltaEntity(msg, &clActive.baselines[entity.number], &entity, true);
        }
    }
    // Removes what is left of the old list; the same number then ends the entity section.
    removeBelow(kEntityNone);
    MSG_WriteBits(msg, kEntityNone, kEntityNumberBits);
}

// Must run after the snapshot is written, because it replaces the very states that the deltas are
// taken from.
void RememberAsWritten(const ClientSnapshot& snapshot) {
    previousPlayer = snapshot.player;
    previousEntities.clear();
    for (int index = 0; index < snapshot.entityCount; ++index)
        previousEntities.push_back(clActive.EntityOf(snapshot, index));
    record.wroteSnapshot = true;
}

void WriteSnapshot(msg_t& msg, const ClientSnapshot& snapshot) {
    MSG_WriteUInt8(msg, svc_snapshot);
    MSG_WriteInt32(msg, snapshot.serverTime);
    // This byte, the player's base and previousEntities have to agree: without an earlier snapshot
    // they are 0, null and empty.
    MSG_WriteUInt8(msg, record.wroteSnapshot ? 1 : 0);
    MSG_WriteUInt8(msg, snapshot.flags);
    MSG_WriteUInt8(msg, snapshot.areaMaskBytes);
    MSG_WriteBlock(msg, ByteSpan(snapshot.areaMask).first(snapshot.areaMaskBytes));
    MSG_WritePlayerDelta(msg, record.wroteSnapshot ? &previousPlayer : nullptr, snapshot.player);
    WriteEntityChanges(msg, snapshot);
    RememberAsWritten(snapshot);
}

}  // namespace

void CL_WriteDemoGamestate(bool initial) {
    uint8_t buffer[kMaxMessageBytes];
    msg_t msg;
    MSG_Init(msg, buffer);
    MSG_WriteInt32(msg, clConnection.reliable.sequence);

    if (initial) {
        record.messageCounter = 1;
        // The configstrings below already hold the present state, so earlier commands count as
        // written and the call that follows writes none.
        record.lastCommandWritten = clConnection.serverCommands.sequence;
    }
    CL_WriteDemoServerCommands(msg);
    record.wroteSnapshot = false;
    previousEntities.clear();

    MSG_WriteUInt8(msg, svc_gamestate);
    MSG_WriteInt32(msg, clConnection.serverCommands.sequence);
    WriteConfigstrings(msg);
    WriteBaselines(msg);
    // Ends the list of configstrings and baselines. The svc_EOF that ends the whole message is
    // added by WriteRecord.
    MSG_WriteUInt8(msg, svc_EOF);
    MSG_WriteInt32(msg, clConnection.clientNum);
    MSG_WriteInt32(msg, clConnection.checksumFeed);
    // One below the next number, so that the snapshot after it can follow in order: in a recording
    // made during playback the first gamestate is 0 and the first snapshot 1.
    WriteRecord(msg, NextRecordSequence() - 1);
}

void CL_WriteDemoSnapshot() {
    uint8_t buffer[kMaxMessageBytes];
    msg_t msg;
    MSG_Init(msg, buffer);
    MSG_WriteInt32(msg, clConnection.reliable.sequence);
    CL_WriteDemoServerCommands(msg);
    // Without a valid snapshot the record still goes out, carrying the new commands alone.
    if (clActive.snapshot.valid) WriteSnapshot(msg, clActive.snapshot);
    WriteRecord(msg, NextRecordSequence());
    ++record.messageCounter;
}
