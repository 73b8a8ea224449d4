/*
 * Takes a packet from the network to its effects on one client. SV_SequencedPacket picks the
 * client and its channel accepts the packet; ExecuteMessage then reads the header, the reliable
 * commands and at most one move, and last may send the game state. The order matters: the header's
 * acknowledgements are handled before the commands and the move, and a command can drop the client
 * or change its state before the move is read.
 */
#include "engine/server/clients/client_message.h"

#include "base/fixed_vector.h"
#include "base/text/text.h"
#include "engine/common/net/delta.h"
#include "engine/common/print.h"
#include "engine/server/clients/client_commands.h"
#include "engine/server/clients/lifecycle.h"
#include "engine/server/clients/pure.h"
#include "engine/server/clients/transmit.h"
#include "engine/server/snapshots/delivery.h"
#include "engine/server/state.h"

namespace {

/// A command from further in the future is left over from the last map, and would shut out the ones that follow.
constexpr int kLongestLeadMsec = 1000;

struct PacketHeader {
    int32_t serverId;
    int32_t messageAcknowledge;
    int32_t commandAcknowledge;
};

bool Receive(ServerClient& client, msg_t& packet) {
    net_channel_t& channel = client.channel;
    if (Netchan_ReceivePacket(channel, packet)) return true;
    if (!client.awaitingFirstMessage || channel.flavour != kFlavourExtended) return false;

    // A client in compatibility mode asks for the extended protocol and then speaks the legacy one.
    channel.flavour = kFlavourLegacy;
    if (Netchan_ReceivePacket(channel, packet)) return true;
    channel.flavour = kFlavourExtended;
    return false;
}

/// False for a header that claims more than was sent. Otherwise the rest of the message is unscrambled.
bool ReadHeader(const ServerClient& client, msg_t& msg, PacketHeader& header) {
    header = {MSG_ReadInt32(msg), MSG_ReadInt32(msg), MSG_ReadInt32(msg)};
    const net_channel_t& channel = client.channel;
    // The acknowledged command is checked here because its text becomes part of the key below and
    // in ReadUsercmds. A message counts as sent when it is below outgoingSequence: at 8, message 7
    // passes and 8 is refused.
    if (MSG_ReadFailed(msg) || !client.commands.CanAcknowledge(header.commandAcknowledge) ||
        header.messageAcknowledge < 0 || SequenceDistance(channel.outgoingSequence, header.messageAcknowledge) <= 0) {
        return false;
    }
    if (FlavourHas(channel.flavour, kProtocolScrambled)) {
        Netchan_XorPayload({msg.data, static_cast<size_t>(msg.size)}, msg.readPosition,
                           static_cast<uint8_t>(header.serverId ^ channel.challenge ^ header.messageAcknowledge),
                           client.commands.Text(header.commandAcknowledge));
    }
    if (FlavourHas(channel.flavour, kProtocolStatusByte)) MSG_ReadUInt8(msg);
    return true;
}

void ReadCommand(ServerClient& client, msg_t& msg) {
    const int32_t number = MSG_ReadInt32(msg);
    const char* text = MSG_ReadCommandText(msg, client.channel.flavour);
    // A known number is a repeat, skipped once its text has been read past so that the next opcode
    // is found. With 41 executed last, 41 is ignored, 42 runs, and 43 drops the client because 42
    // is missing.
    if (MSG_ReadFailed(msg) || number <= client.lastClientCommand) return;
    if (number != client.lastClientCommand + 1) return SV_DropClient(client, "lost reliable commands");

    client.lastClientCommand = number;
    B_strncpyz(client.lastClientCommandText, text);
    SV_DispatchClientCommand(client, client.lastClientCommandText);
}

/// False for a damaged list.
bool ReadUsercmds(const ServerClient& client, msg_t& msg, const PacketHeader& header,
                  FixedVector<usercmd, kMaxPacketUsercmds>& commands) {
    const int count = MSG_ReadUInt8(msg);
    if (count < 1 || count > kMaxPacketUsercmds) return false;

    // Before its first command a client has no text to make a key from.
    const int32_t textKey =
        header.commandAcknowledge == 0
            ? 0
            : MSG_TextKey(client.commands.Text(header.commandAcknowledge), kTextKeyChars, client.channel.flavour);
    const int32_t key = server.checksumFeed ^ header.messageAcknowledge ^ textKey;
    usercmd command{};
    for (int index = 0; index < count; ++index) {
        // Each command is coded as its difference from the one before, so the same variable is
        // base and result. The first is based on an all-zero command.
        MSG_ReadKeyedUsercmd(msg, key, command, command);
        commands.push_back(command);
    }
    return !MSG_ReadFailed(msg);
}

void ReadMove(ServerClient& client, msg_t& msg, const PacketHeader& header, bool wantsDelta) {
    const bool hasThisLevel = client.state >= kSlotPrimed && header.serverId == server.serverId && !client.held.pending;
    if (!hasThisLevel || client.download.inProgress || !SV_PassesPureCheck(client)) return;

    FixedVector<usercmd, kMaxPacketUsercmds> commands;
    if (!ReadUsercmds(client, msg, header, commands)) return;
    client.deltaMessage = wantsDelta ? header.messageAcknowledge : -1;

    if (client.state == kSlotPrimed) {
        usercmd first = commands[0];
        // Activation gets a copy with the old time, so commands[0] still counts as new in the loop
        // below if its own time is later.
        first.serverTime = client.lastUsercmd.serverTime;
        SV_ActivateClient(client, &first);
    }
    for (const usercmd& command : commands) {
        // With the last command at 5000 and gameTime at 5020, commands at 5000, 5040 and 6100 come
        // to one: 5000 is a repeat, 5040 is applied, and 6100 is beyond the limit of 6020.
        const bool isNew = command.serverTime > client.lastUsercmd.serverTime;
        if (isNew && command.serverTime <= server.gameTime + kLongestLeadMsec) SV_ApplyUsercmd(client, command);
    }
}

void ExecuteMessage(ServerClient& client, msg_t& msg) {
    PacketHeader header;
    if (!ReadHeader(client, msg, header)) return Com_DeveloperPrintf("Bad packet header from %s\n", client.name);
    client.commands.Acknowledge(header.commandAcknowledge);
    if (client.state == kSlotZombie) return;

    client.lastPacketTime = server.realTime;
    client.awaitingFirstMessage = false;
    SV_UpdateHeldMessage(client, header.messageAcknowledge);
    SV_AcknowledgeSnapshot(client, header.messageAcknowledge);

    int opcode = MSG_ReadUInt8(msg);
    // If yet another command follows the last one allowed, opcode is still kClientOpCommand, so
    // the rest of the message is left unread, a move included.
    for (int count = 0; opcode == kClientOpCommand && count < kReliableCommandSlots; ++count) {
        ReadCommand(client, msg);
        if (client.state < kSlotConnected) return;
        opcode = MSG_ReadUInt8(msg);
    }
    if (opcode == kClientOpMove || opcode == kClientOpMoveWithoutDelta)
        ReadMove(client, msg, header, opcode == kClientOpMove);

    // A client whose "donedl" has just put it back to kSlotConnected can get its new game state
    // through this same message.
    if (client.state == kSlotConnected && !client.download.inProgress && !client.held.pending) SV_SendGamestate(client);
}

}  // namespace

bool SV_SequencedPacket(const net_address_t& from, msg_t& packet) {
    const int qport = Netchan_PeekQport(packet);
    bool known = false;
    for (ServerClient& client : server.clients) {
        net_channel_t& channel = client.channel;
        if (client.state == kSlotFree || channel.qport != qport || !NET_SameBaseAddress(from, channel.remoteAddress))
            continue;
        known = true;
        // A packet that this channel does not take is offered to the next slot with the same
        // address and qport, but it still counts as known. The port is updated after acceptance,
        // so a rejected packet cannot redirect the replies.
        if (!Receive(client, packet)) continue;
        // A router may give the client another port at any time.
        channel.remoteAddress.port = from.port;
        ExecuteMessage(client, packet);
        break;
    }
    return known;
}
