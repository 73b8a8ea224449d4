/*
 * Carries messages between the client and the server's channel, and applies the XOR scrambling of
 * those protocols that have it. CL_HandlePacket sorts an incoming packet by size and kind. A
 * sequenced one must come from the channel's remote address, then pass the channel and be
 * unscrambled in place before it is parsed and recorded. An outgoing message is scrambled once in
 * place and then handed to the channel, as one transmission or as several copies.
 */
#include "engine/client/net/client_channel.h"

#include "engine/client/demo/demo.h"
#include "engine/client/net/connectionless.h"
#include "engine/client/net/server_message.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/common/net/address.h"
#include "engine/common/print.h"

namespace {

constexpr int kShortestPacket = 5;

std::span<uint8_t> WritableBytes(msg_t& msg) { return {msg.data, static_cast<size_t>(msg.size)}; }

/// The key comes from the header, which stays clear, and from the newest server command that it acknowledges.
void CL_EncodeClientMessage(const net_channel_t& channel, msg_t& msg) {
    // A message that ends with its clear header has nothing to scramble.
    if (!FlavourHas(channel.flavour, kProtocolScrambled) || msg.size <= kClientMessageClearBytes) return;

    ByteReader header(MSG_Bytes(msg));
    const int32_t serverId = header.I32();
    const int32_t messageAcknowledge = header.I32();
    const int32_t commandAcknowledge = header.I32();
    // The cast keeps only the low byte of the mix: server id 0x105, challenge 0x22 and
    // acknowledgement 3 give 0x124, so the key is 0x24.
    const auto key = static_cast<uint8_t>(serverId ^ clConnection.challenge ^ messageAcknowledge);
    Netchan_XorPayload(WritableBytes(msg), kClientMessageClearBytes, key,
                       clConnection.serverCommands.At(commandAcknowledge).text);
}

bool CL_Netchan_Process(net_channel_t& channel, msg_t& msg) {
    if (!Netchan_ReceivePacket(channel, msg)) return false;
    if (!FlavourHas(channel.flavour, kProtocolScrambled)) return true;

    // The reader runs over a span of the unread bytes, so msg keeps its own read position and the
    // parser still finds the acknowledgement there.
    const int32_t acknowledge = ByteReader(MSG_UnreadBytes(msg)).I32();
    const auto key = static_cast<uint8_t>(msg.data[0] ^ clConnection.challenge);
    Netchan_XorPayload(WritableBytes(msg), msg.readPosition + kServerMessageClearBytes, key,
                       clConnection.reliable.Text(acknowledge));
    return true;
}

void HandleSequencedPacket(const net_address_t& from, msg_t& msg) {
    // CL_OnConnectResponse sets the channel up just before this state, so an earlier sequenced
    // packet has no valid channel to be matched with.
    if (clStatic.state < CONN_CONNECTED) return;
    if (!NET_SameAddress(from, clConnection.channel.remoteAddress)) {
        Com_DeveloperPrintf("%s:sequenced packet without connection\n", NET_AddressTextWithPort(from));
        return;
    }
    if (!CL_Netchan_Process(clConnection.channel, msg)) return;

    clConnection.serverMessageSequence = clConnection.channel.incomingSequence;
    clConnection.lastPacketReceivedTime = clStatic.realTime;
    // Taken before the parser moves the read position, so that the recording gets the whole
    // unscrambled payload.
    const ByteSpan payload = MSG_UnreadBytes(msg);
    CL_ParseServerMessage(msg);
    CL_RecordServerMessage(payload);
}

}  // namespace

void CL_HandlePacket(const net_address_t& from, msg_t& msg) {
    if (msg.size < kShortestPacket) {
        Com_DeveloperPrintf("%s: Runt packet\n", NET_AddressTextWithPort(from));
    } else if (!MSG_IsConnectionless(msg)) {
        HandleSequencedPacket(from, msg);
    } else if (CL_ConnectionlessPacket(from, msg)) {
        // Other connectionless packets leave the time alone, since OnDisconnect measures the
        // server's silence by it.
        clConnection.lastPacketReceivedTime = clStatic.realTime;
    }
}

void CL_Netchan_Transmit(net_channel_t& channel, msg_t& msg) {
    CL_EncodeClientMessage(channel, msg);
    Netchan_Transmit(channel, MSG_Bytes(msg));
    while (channel.fragmentsPending) {
        Com_DeveloperPrintf("^3%s: unsent fragments\n", __func__);
        Netchan_TransmitNextFragment(channel);
    }
}

void CL_Netchan_TransmitCopies(net_channel_t& channel, msg_t& msg, int copies) {
    while (channel.fragmentsPending) Netchan_TransmitNextFragment(channel);
    // Once for all copies: a second pass would use the same key, taken from the clear header, and
    // undo the first.
    CL_EncodeClientMessage(channel, msg);
    for (int i = 0; i < copies; ++i) Netchan_Enqueue(channel, MSG_Bytes(msg));
    Netchan_AdvanceSequence(channel);
}
