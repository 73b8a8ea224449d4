/*
 * Rebuilds the state sent in a server message from an earlier snapshot and the differences, and
 * keeps the results for lookup by message number. Entities lie in one ring shared by the stored
 * snapshots; a snapshot holds only its start there and a count, so it can still be in its slot
 * while its entities are gone. That is why the running `parseEntitiesNum` is checked before an old
 * snapshot is relied on. One with an unusable base is still decoded in full, to move the read
 * position on, and is then dropped.
 */
#include "engine/client/net/snapshots.h"

#include <algorithm>

#include "engine/client/net/server_message.h"
#include "engine/client/net/view_angle_debug.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/common/common_cvars.h"
#include "engine/common/error.h"
#include "engine/common/net/delta.h"
#include "engine/common/net/message.h"
#include "engine/common/print.h"

namespace {

/// How far back a base's entities may lie, so that reading one more snapshot does not overwrite them.
constexpr uint32_t kOldestUsableEntities = kParsedEntitySlots - kMaxSnapshotEntities;

// Also used with a distance as the second argument, to step back from a message number: 100 and 3
// give 97.
int32_t MessagesBetween(int32_t later, int32_t earlier) { return B_WrappingSub(later, earlier) & kSequenceMask; }

/// Builds a snapshot's entity list from the base's and the changes in the message. Both are in order of number.
class PacketEntityReader {
public:
    PacketEntityReader(msg_t& msg, const ClientSnapshot* base, ClientSnapshot& snapshot)
        : msg_(msg), base_(base), snapshot_(snapshot) {}

    // With 3, 5 and 9 in the base and a change to 5, this copies 3 and leaves 5 for ReadChange.
    void KeepUnchangedBelow(int number) {
        while (const entityState* old = NextOld()) {
            if (old->number >= number) return;
            Show("unchanged", old->number);
            NewSlot() = *old;
            Commit();
            ++oldIndex_;
        }
    }

    void ReadChange(int number) {
        const entityState* old = NextOld();
        const bool known = old && old->number == number;
        Show(known ? "delta" : "baseline", number);
        // An entity that the base lacks is built from its baseline. KeepUnchangedBelow must have
        // run for the same number first, or a lower old entity would hide the match.
        MSG_ReadEntityDelta(msg_, known ? *old : clActive.baselines[number], NewSlot(), number);
        Commit();
        // Moves on for a removed entity as well, or the next KeepUnchangedBelow would copy it back
        // in.
        if (known) ++oldIndex_;
    }

private:
    const entityState* NextOld() const {
        return base_ && oldIndex_ < base_->entityCount ? &clActive.EntityOf(*base_, oldIndex_) : nullptr;
    }

    static entityState& NewSlot() { return clActive.ParsedEntity(clActive.parseEntitiesNum); }

    /// A removed entity leaves its slot to the next one.
    void Commit() {
        if (NewSlot().number == kEntityNone) return;
        ++clActive.parseEntitiesNum;
        ++snapshot_.entityCount;
    }

    void Show(const char* how, int number) const {
        if (clCvars.showNet->integer == kShowNetDetails)
            Com_ConsolePrintf("%3i:  %s: %i\n", msg_.readPosition, how, number);
    }

    msg_t& msg_;
    const ClientSnapshot* base_;
    ClientSnapshot& snapshot_;
    int oldIndex_ = 0;
};

void CL_ParsePacketEntities(msg_t& msg, const ClientSnapshot* base, ClientSnapshot& snapshot) {
    snapshot.parseEntitiesNum = clActive.parseEntitiesNum;
    PacketEntityReader reader(msg, base, snapshot);
    for (int previous = -1;;) {
        const int number = MSG_ReadEntityNumber(msg);
        if (number < 0) Com_RaiseError(kErrorDrop, "CL_ParsePacketEntities: end of message");
        // An equal number is refused too, so an entity appears once at most; starting from -1
        // admits number 0.
        if (number <= previous) {
            Com_RaiseError(kErrorDrop, "CL_ParsePacketEntities: out-of-order entity %i after %i", number, previous);
        }
        reader.KeepUnchangedBelow(number);
        // Tested after the copying, so that the end mark brings over what is left of the base.
        if (number == kEntityNone) return;
        reader.ReadChange(number);
        previous = number;
    }
}

// Message numbers a round apart share a slot, so the stored number must match even when the slot
// is valid.
bool IsUsableBase(const ClientSnapshot& base, int32_t wantedMessage) {
    if (!base.valid) {
        Com_ConsolePrintf("Delta from invalid frame (not supposed to happen!).\n");
    } else if (base.messageNum != wantedMessage) {
        Com_ConsolePrintf("Delta frame too old.\n");
    } else if (clActive.parseEntitiesNum - base.parseEntitiesNum > kOldestUsableEntities) {
        Com_ConsolePrintf("Delta parseEntitiesNum too old.\n");
    } else {
        return true;
    }
    return false;
}

/// Even a base that is of no use is returned: the snapshot must be read to get past it.
const ClientSnapshot* ReadBase(msg_t& msg, ClientSnapshot& snapshot) {
    const int distance = MSG_ReadUInt8(msg);
    // Distance 0 marks a full snapshot, which needs no base and ends a demo recording's wait for
    // one.
    if (distance == 0) {
        snapshot.deltaBase = -1;
        snapshot.valid = true;
        clConnection.demo.record.waitingForFullSnapshot = false;
        return nullptr;
    }
    snapshot.deltaBase = MessagesBetween(snapshot.messageNum, distance);
    const ClientSnapshot& base = clActive.Snapshot(snapshot.deltaBase);
    snapshot.valid = IsUsableBase(base, snapshot.deltaBase);
    return &base;
}

void ReadAreaMask(msg_t& msg, ClientSnapshot& snapshot) {
    snapshot.areaMaskBytes = MSG_ReadUInt8(msg);
    if (!B_InRange(snapshot.areaMaskBytes, kMaxAreaMaskBytes + 1)) {
        Com_RaiseError(kErrorDrop, "CL_ParseSnapshot: Invalid size %d for areamask", snapshot.areaMaskBytes);
    }
    MSG_ReadBlock(msg, std::span(snapshot.areaMask).first(snapshot.areaMaskBytes));
}

/// The slots of the messages that brought no valid snapshot still hold those of a round before.
void InvalidateSkippedSlots(int32_t messageNum) {
    // Going from message 100 to 103 marks the slots of 102 and 101 invalid. A larger gap is
    // capped, so that the new message's own slot is left out.
    const int skipped = std::min(MessagesBetween(messageNum, clActive.snapshot.messageNum), kSnapshotSlots) - 1;
    for (int age = 1; age <= skipped; ++age) clActive.Snapshot(B_WrappingSub(messageNum, age)).valid = false;
}

/// The age of the newest packet whose commands the server has all run.
int MeasurePing(int32_t commandTime) {
    // Goes from the newest packet back. With command time 1000 and packets of 1040, 1020 and 1000,
    // the third is the first that fits, and the time since it was sent is the ping.
    for (int age = 1; age <= kSnapshotSlots; ++age) {
        const OutPacketRecord& packet = clActive.OutPacket(clConnection.channel.outgoingSequence - age);
        if (B_WrappingSub(commandTime, packet.serverTime) >= 0) return clStatic.realTime - packet.realTime;
    }
    return kUnknownPing;
}

void AcceptSnapshot(ClientSnapshot& snapshot) {
    // This and the view angle report read the previous clActive.snapshot, so both must come before
    // it is replaced.
    InvalidateSkippedSlots(snapshot.messageNum);
    if (clCvars.debugViewAngles->integer) CL_ReportViewAngleChange(clActive.snapshot, snapshot);

    // Measured before the copies are made, so that both carry it.
    snapshot.ping = MeasurePing(snapshot.player.commandTime);
    clActive.snapshot = snapshot;
    clActive.Snapshot(snapshot.messageNum) = snapshot;
    if (clCvars.showNet->integer == kShowNetDetails) {
        Com_ConsolePrintf("   snapshot:%i  delta:%i  ping:%i\n", snapshot.messageNum, snapshot.deltaBase,
                          snapshot.ping);
    }
    clConnection.lastMessage.snapshot = true;
    clActive.newSnapshots = true;
}

}  // namespace

void CL_ParseSnapshot(msg_t& msg) {
    ClientSnapshot snapshot{};
    // Commands that come later in the same message are not included in this number.
    snapshot.serverCommandSequence = clConnection.serverCommands.sequence;
    snapshot.messageNum = clConnection.serverMessageSequence;
    snapshot.serverTime = MSG_ReadInt32(msg);
    comCvars.clientPaused->modified = false;

    const ClientSnapshot* base = ReadBase(msg, snapshot);
    snapshot.flags = MSG_ReadUInt8(msg);
    ReadAreaMask(msg, snapshot);
    CL_ShowNet(msg, "playerstate");
    MSG_ReadPlayerDelta(msg, base ? &base->player : nullptr, snapshot.player);
    CL_ShowNet(msg, "packet entities");
    CL_ParsePacketEntities(msg, base, snapshot);

    if (snapshot.valid) AcceptSnapshot(snapshot);
}

const ClientSnapshot* CL_GetSnapshot(int messageNum) {
    const int32_t age = SequenceDistance(clActive.snapshot.messageNum, messageNum);
    if (age < 0) {
        Com_RaiseError(kErrorDrop, "CL_GetSnapshot: snapshotNumber (%i) > cl.snapshot.messageNum (%i)", messageNum,
                       clActive.snapshot.messageNum);
    }
    const ClientSnapshot& snapshot = clActive.Snapshot(messageNum);
    if (age >= kSnapshotSlots || !snapshot.valid || snapshot.messageNum != messageNum) return nullptr;

    const uint32_t parsedSince = clActive.parseEntitiesNum - snapshot.parseEntitiesNum;
    // Counted from the snapshot's first entity, which is the first to be overwritten as the ring
    // goes round.
    return parsedSince < kParsedEntitySlots ? &snapshot : nullptr;
}
