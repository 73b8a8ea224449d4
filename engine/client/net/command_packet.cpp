/*
 * Decides when the client owes the server a packet, and writes it: a header of acknowledgements,
 * the reliable commands still unacknowledged, the recent user commands and an end marker. The pace
 * depends on the connection state, a running download and cl_maxpackets. Each packet leaves a
 * record under its sequence number, which later serves both the rate limit and the choice of user
 * commands to repeat. That record is therefore stored before the channel moves on to the next
 * number.
 */
#include "engine/client/net/command_packet.h"

#include "engine/client/download/workshop_phase.h"
#include "engine/client/net/client_channel.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/net/address.h"
#include "engine/common/net/delta.h"
#include "engine/common/net/net.h"
#include "engine/common/print.h"

namespace {

constexpr int kDownloadPacketIntervalMsec = 50;
constexpr int kIdlePacketIntervalMsec = 1000;
/// The header's status byte has no bits in use.
constexpr int kClientStatus = 0;

CvarRecord* noDelta;
CvarRecord* showSend;
CvarRecord* maxPackets;
CvarRecord* packetDup;

// The lower bound of cl_maxpackets also keeps the division in PacketIsDue away from zero.
constexpr CvarSpec kPacketCvars[] = {
    {&noDelta, "cl_nodelta", "0", 0, "Flag server to disable delta compression on server snapshots."},
    {&showSend, "cl_showSend", "0", kCvarNotArchived, "Prints client to server packet information."},
    {&maxPackets, "cl_maxpackets", "125", kCvarArchive | kCvarCheat,
     "Set how many client packets are sent to the server per second, can't exceed \\com_maxFPS.",
     IntegerRange("15", "125")},
    {&packetDup, "cl_packetdup", "1", kCvarArchiveIfChanged | kCvarUserSetting,
     "Limits the number of previous client commands added in packet, helps in packet loss mitigation, increases "
     "client command packets size a bit.",
     IntegerRange("0", "5")},
};

// Checked by PacketIsDue and again by CL_WritePacket, which can also be called directly.
bool HasServerToTalkTo() { return !clConnection.demo.playing && clStatic.state != CONN_CINEMATIC; }

bool PacketIsDue() {
    if (!HasServerToTalkTo()) return false;

    const int sinceLast = clStatic.realTime - clConnection.lastPacketSentTime;
    // A download sets the pace in whatever state the client is, at up to 20 packets a second.
    // Passing this wait is not enough: the checks below still apply.
    if (clConnection.download.temporaryName[0] || CL_WorkshopActive()) {
        if (sinceLast < kDownloadPacketIntervalMsec) return false;
    } else if (clStatic.state != CONN_PRIMED && clStatic.state != CONN_ACTIVE) {
        if (sinceLast < kIdlePacketIntervalMsec) return false;
    }

    const net_channel_t& channel = clConnection.channel;
    if (NET_AddressIsLoopback(channel.remoteAddress)) return true;
    if (clCvars.lanForcePackets->integer && NET_AddressIsLocalNetwork(channel.remoteAddress)) return true;
    // The record of the previous packet holds its time. Whole division gives a gap of 8 ms for 125
    // packets a second and 66 ms for 15.
    return clStatic.realTime - clActive.OutPacket(channel.outgoingSequence - 1).realTime >= 1000 / maxPackets->integer;
}

// CL_EncodeClientMessage reads the first three numbers back to form its key, so their order and
// width must match there.
void WriteHeader(msg_t& msg) {
    MSG_WriteInt32(msg, clActive.serverId);
    MSG_WriteInt32(msg, clConnection.serverMessageSequence);
    MSG_WriteInt32(msg, clConnection.serverCommands.sequence);
    if (FlavourHas(clConnection.channel.flavour, kProtocolStatusByte)) {
        MSG_WriteUInt8(msg, static_cast<uint8_t>(clConnection.serverCommands.sequence ^ kClientStatus));
    }
}

// Each packet repeats the commands that the server has not acknowledged yet, so a lost packet
// loses none of them.
void WriteReliableCommands(msg_t& msg) {
    ReliableCommandRing& ring = clConnection.reliable;
    // Wrapping arithmetic keeps the distance right when the sequence overflows: an acknowledgement
    // of 2147483646 and a sequence of -2147483647 are 3 apart. A distance above the slot count
    // would mean that the ring has already overwritten commands still owed.
    const int32_t waiting = B_WrappingSub(ring.sequence, ring.acknowledge);
    if (waiting < 0 || waiting > kReliableCommandSlots) {
        Com_RaiseError(kErrorDrop, "CL_WritePacket: invalid reliable acknowledgement window");
    }
    // Starts one past the acknowledged command: with 7 acknowledged and a sequence of 10, commands
    // 8, 9 and 10 go out.
    for (int i = 1; i <= waiting; ++i) {
        const int32_t number = B_WrappingAdd(ring.acknowledge, i);
        MSG_WriteUInt8(msg, kClientOpCommand);
        MSG_WriteInt32(msg, number);
        MSG_WriteString(msg, ring.Text(number), clConnection.channel.flavour);
    }
}

/// The new commands, and those of the last cl_packetdup packets in case these were lost.
int CountCommandsToSend() {
    // With 50 as the next sequence number and cl_packetdup 1, the base is packet 48. If that one
    // ended at command 200 and the newest is 206, the six commands 201 to 206 are sent, those of
    // packet 49 among them.
    const OutPacketRecord& base = clActive.OutPacket(clConnection.channel.outgoingSequence - 1 - packetDup->integer);
    const int count = clActive.input.commandNumber - base.commandNumber;
    if (count < 0) Com_RaiseError(kErrorDrop, "CL_WritePacket: invalid usercmd acknowledgement window");
    // WriteUserCommands counts back from the newest command, so a cut here drops the oldest ones.
    if (count <= kMaxPacketUsercmds) return count;
    Com_ConsolePrintf("MAX_PACKET_USERCMDS\n");
    return kMaxPacketUsercmds;
}

bool CanTakeDeltaSnapshot() {
    const DemoState& demo = clConnection.demo;
    // The snapshot must belong to the newest message received, the one that the header
    // acknowledges. A recording that waits for its first full snapshot must not be given a delta.
    return !noDelta->integer && clActive.snapshot.valid && !(demo.recording && demo.record.waitingForFullSnapshot) &&
           clConnection.serverMessageSequence == clActive.snapshot.messageNum;
}

/// Returns the server time of the last one, or 0.
int32_t WriteUserCommands(msg_t& msg) {
    const int count = CountCommandsToSend();
    // Without commands there is no move opcode at all, and the packet's record gets a server time
    // of 0.
    if (count == 0) return 0;
    if (showSend->integer) Com_ConsolePrintf("(%i)", count);

    MSG_WriteUInt8(msg, CanTakeDeltaSnapshot() ? kClientOpMove : kClientOpMoveWithoutDelta);
    MSG_WriteUInt8(msg, count);

    ServerCommandRing& commands = clConnection.serverCommands;
    // The header carries the message sequence and the number of the command whose key is mixed in,
    // so the receiver can work out the same value.
    const int32_t key =
        clConnection.checksumFeed ^ clConnection.serverMessageSequence ^ commands.At(commands.sequence).key;
    // The first command is a delta from a zeroed one and each later one from its predecessor, so
    // they are written oldest first. A count of 3 with the newest at 206 gives 204, 205, 206.
    usercmd previous{};
    for (int age = count - 1; age >= 0; --age) {
        const usercmd& command = clActive.input.Command(clActive.input.commandNumber - age);
        MSG_WriteKeyedUsercmd(msg, key, previous, command);
        previous = command;
    }
    return previous.serverTime;
}

}  // namespace

void CL_RegisterPacketCvars() { Cvar_RegisterAll(kPacketCvars); }

void CL_SendPacketIfDue() {
    if (PacketIsDue()) {
        CL_WritePacket(0);
    } else if (showSend->integer) {
        Com_ConsolePrintf(". ");
    }
}

// Backdates by the longest interval, which satisfies the download wait as well. The cl_maxpackets
// limit goes by the packet records and still holds.
void CL_MakePacketOverdue() { clConnection.lastPacketSentTime = clStatic.realTime - kIdlePacketIntervalMsec; }

void CL_WritePacket(int repeat) {
    if (!HasServerToTalkTo()) return;

    uint8_t buffer[kMaxMessageBytes];
    msg_t msg;
    MSG_Init(msg, buffer);
    WriteHeader(msg);
    WriteReliableCommands(msg);
    const int32_t serverTime = WriteUserCommands(msg);

    net_channel_t& channel = clConnection.channel;
    // Stored under the number that this packet is about to carry, while outgoingSequence still
    // names it.
    clActive.OutPacket(channel.outgoingSequence) = {clActive.input.commandNumber, serverTime, clStatic.realTime};
    clConnection.lastPacketSentTime = clStatic.realTime;

    if (showSend->integer) Com_ConsolePrintf("%i ", msg.size);
    MSG_WriteUInt8(msg, kClientOpEnd);
    // Checked once after the last write, since the flag stays set from whichever write ran out of
    // room.
    if (msg.overflowed) {
        // Leaving from a connected state would try to send this packet again.
        if (clStatic.state >= CONN_CONNECTED) clStatic.state = CONN_CONNECTING;
        Com_RaiseError(kErrorDrop, "%s: message overflowed", __func__);
    }

    // A repeat of 2 queues three copies in all, and NET_SendDuePackets pushes them out at once.
    // Loopback loses nothing, so one send will do.
    if (repeat > 0 && !NET_AddressIsLoopback(channel.remoteAddress)) {
        CL_Netchan_TransmitCopies(channel, msg, repeat + 1);
        NET_SendDuePackets(0);
    } else {
        CL_Netchan_Transmit(channel, msg);
    }
}
