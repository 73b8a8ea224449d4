#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/common/net/net.h"

/// One end of a connection. Messages arrive whole, at most once and in order, but they may be lost.
struct net_channel_t {
    NetSide side;
    WireFlavour flavour;
    net_address_t remoteAddress;
    int qport;  ///< Tells apart the clients behind one address, whose ports a router may change.
    int32_t challenge;

    int32_t incomingSequence;  ///< Of the last message accepted.
    int32_t outgoingSequence;  ///< Of the next message sent.
    int dropped;               ///< How many messages were lost just before the last one accepted.

    bool fragmentsPending;  ///< A message is partly sent.
    int nextFragment;
    int outgoingSize;
    uint8_t outgoing[kMaxMessageBytes];

    int32_t assemblySequence;  ///< The message whose fragments are being collected.
    int assemblyCount;         ///< How many it has.
    uint32_t assemblyMask;     ///< A bit for each that has arrived.
    int assemblySize;
    uint8_t assembly[kMaxMessageBytes];
};

void Netchan_Setup(NetSide side, net_channel_t& channel, const net_address_t& address, int qport, int32_t challenge,
                   WireFlavour flavour);

/// Sends a message. Of a large one it sends the first fragment and sets `fragmentsPending`; the sequence advances
/// with the last. A message that was still pending is given up. Returns the bytes sent.
int Netchan_Transmit(net_channel_t& channel, ByteSpan message);
/// Returns the bytes sent.
int Netchan_TransmitNextFragment(net_channel_t& channel);
/// Sends a whole message without advancing the sequence, so that it can be sent again as the same message.
void Netchan_Enqueue(net_channel_t& channel, ByteSpan message);
/// Sends an earlier message again. The peer adds its fragments to those that it has, or drops it if it has it whole.
void Netchan_Resend(const net_channel_t& channel, int32_t sequence, ByteSpan message);
void Netchan_AdvanceSequence(net_channel_t& channel);

/// Checks a packet from the peer. True when it is, or completes, a new message: `msg` then begins with the sequence,
/// and its read cursor is at the payload.
bool Netchan_ReceivePacket(net_channel_t& channel, msg_t& msg);
/// The qport of a client's packet, or -1 for one that is too short.
int Netchan_PeekQport(const msg_t& msg);

/// The bytes at the start of a message that are never scrambled, since the key is made from them.
constexpr int kServerMessageClearBytes = 4;
constexpr int kClientMessageClearBytes = 12;

/// Scrambles the bytes from `start` on, or unscrambles them. The text is the last reliable command that the sender has
/// acknowledged; it may be empty.
void Netchan_XorPayload(std::span<uint8_t> data, int start, uint8_t key, std::string_view text);
