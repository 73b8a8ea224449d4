/*
 * Builds messages to a client and sends them, either once against a rate or held until the client
 * acknowledges them. An OutgoingMessage is filled, then finished and sent by one call to Send or
 * SendHeld. Send moves schedule.busyUntil forward, and SV_RateWait reads it to tell when the next
 * message may go.
 */
#include "engine/server/clients/transmit.h"

#include "base/time_units.h"
#include "engine/platform/system.h"
#include "engine/server/cvars.h"
#include "engine/server/state.h"

namespace {

constexpr int kResendMsec = 300;
/// The headers of IP and UDP.
constexpr int kPacketOverheadBytes = 28;
/// Unused rate is kept for this long, so that a large message after small ones delays nothing.
constexpr int64_t kBurstMicroseconds = 50000;

/// Returns the bytes that the network carried.
int SV_Netchan_Transmit(net_channel_t& channel, ByteSpan message) {
    // Headers are counted for each packet, so a message that leaves in three pieces adds 84 bytes
    // to its own size.
    int bytes = Netchan_Transmit(channel, message) + kPacketOverheadBytes;
    while (channel.fragmentsPending) bytes += Netchan_TransmitNextFragment(channel) + kPacketOverheadBytes;
    return bytes;
}

}  // namespace

OutgoingMessage::OutgoingMessage(ServerClient& client) : client_(client) {
    MSG_Init(msg, buffer_);
    MSG_WriteInt32(msg, client.lastClientCommand);
}

void OutgoingMessage::RepeatCommands() {
    const ReliableQueue& commands = client_.commands;
    commands.Write(msg, client_.channel.flavour, commands.Acknowledged(), commands.Sent());
}

// Must run once, before the channel transmits: the scrambling key uses the current outgoing
// sequence, and a second pass would add another end mark and scramble the bytes again.
bool OutgoingMessage::Finish() {
    MSG_WriteUInt8(msg, svc_EOF);
    // Checked after the end mark is written, so a message with no room for the mark also fails.
    if (msg.overflowed) return false;
    const net_channel_t& channel = client_.channel;
    if (FlavourHas(channel.flavour, kProtocolScrambled)) {
        Netchan_XorPayload({buffer_, static_cast<size_t>(msg.size)}, kServerMessageClearBytes,
                           static_cast<uint8_t>(channel.outgoingSequence ^ channel.challenge),
                           client_.lastClientCommandText);
    }
    return true;
}

bool OutgoingMessage::Send(int rate) {
    if (!Finish()) return false;
    const int bytes = SV_Netchan_Transmit(client_.channel, MSG_Bytes(msg));
    if (rate > 0) {
        int64_t& busyUntil = client_.schedule.busyUntil;
        // At 25000 bytes a second, 1000 bytes cost 40000 microseconds. After an idle spell the sum
        // starts 50000 in the past and ends 10000 before now, so another message may follow at
        // once; a second such message ends 30000 ahead.
        busyUntil =
            std::max(busyUntil, Sys_Microseconds() - kBurstMicroseconds) + bytes * kMicrosecondsPerSecond / rate;
    }
    return true;
}

bool OutgoingMessage::SendHeld() {
    if (!Finish()) return false;
    // The sequence is read before transmitting, so it is the number this message goes out under.
    // The bytes are stored as already finished, ready to be sent again unchanged.
    client_.held = {true, client_.channel.outgoingSequence, server.realTime, {buffer_, buffer_ + msg.size}};
    SV_Netchan_Transmit(client_.channel, MSG_Bytes(msg));
    return true;
}

void SV_UpdateHeldMessage(ServerClient& client, int32_t acknowledged) {
    HeldMessage& held = client.held;
    if (!held.pending) return;
    if (acknowledged == held.number) {
        held = {};
    } else if (SV_MsecSince(held.sentAt) >= kResendMsec) {
        held.sentAt = server.realTime;
        // The old number is used again because the bytes may be scrambled with a key made from it.
        Netchan_Resend(client.channel, held.number, held.bytes);
    }
}

int SV_EffectiveRate(const ServerClient& client) {
    const net_address_t& address = client.channel.remoteAddress;
    if (NET_AddressIsLoopback(address) || (svCvars.lanForceRate->integer && NET_AddressIsLocalNetwork(address)))
        return 0;
    // The minimum is applied first and the maximum last, so the maximum wins if the two conflict.
    // A client at 25000 under a maximum of 10000 gets 10000.
    const int rate = std::max(client.schedule.rate, svCvars.minRate->integer);
    return svCvars.maxRate->integer ? std::min(rate, svCvars.maxRate->integer) : rate;
}

int64_t SV_RateWait(const ServerClient& client) {
    // Zero means that nothing has been counted against a rate yet. Otherwise the result turns
    // negative once the time has passed.
    return client.schedule.busyUntil ? client.schedule.busyUntil - Sys_Microseconds() : 0;
}
