/*
 * Carries messages between the two ends of a connection as numbered packets, splitting large ones
 * into fragments and joining them again on arrival. Netchan_Setup must come first. Sending goes
 * through SendFragment, which puts a header with the sequence and a check word before the bytes;
 * receiving in Netchan_ReceivePacket reads that header in the same order, and passes fragments
 * through CollectFragment and TakeAssembledMessage. Both directions keep their state in
 * net_channel_t, where a sequence stays in use until its last fragment is sent. Netchan_XorPayload
 * works apart from the channel, on the bytes it is given.
 */
#include "engine/common/net/channel.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/bytes/hash.h"
#include "base/math/scalar.h"

namespace {

// The top bit of the sequence word, set on fragments. The receiver takes it off before it compares
// sequences.
constexpr uint32_t kFragmentFlag = 0x80000000;
constexpr int kSequenceBytes = 4;
constexpr int kQportBits = 16;

/// With the headers of the channel, UDP and IPv6, this passes every link.
constexpr int kFragmentBytes = 1200;
constexpr int kMaxFragments = (kMaxMessageBytes + kFragmentBytes - 1) / kFragmentBytes;
static_assert(kMaxFragments < 32, "a bit of assemblyMask for each");

/// A sequence further ahead than this is not the peer's.
constexpr int32_t kLongestGap = 1 << 20;

struct Fragment {
    int index;
    int count;
};

// Rounds up, but an empty message still takes one packet: 0 and 1200 bytes give 1, 1201 gives 2,
// and 2400 gives 2.
constexpr int FragmentCount(size_t size) {
    return std::max(1, (static_cast<int>(size) + kFragmentBytes - 1) / kFragmentBytes);
}

/// Shows that the sender knows the challenge, so that someone who only knows its address cannot speak for it.
int32_t CheckWord(const net_channel_t& channel, NetSide sender, uint32_t sequenceWord) {
    // The sequence word goes in with its fragment flag, so changing the flag spoils the check too.
    // The sender's side makes the words of the two directions differ.
    const uint32_t words[] = {static_cast<uint32_t>(channel.challenge), sequenceWord, static_cast<uint32_t>(sender),
                              static_cast<uint32_t>(channel.flavour)};
    return static_cast<int32_t>(B_Fnv32({reinterpret_cast<const uint8_t*>(words), sizeof(words)}));
}

int SendFragment(const net_channel_t& channel, int32_t sequence, ByteSpan message, int index) {
    const int count = FragmentCount(message.size());
    // The flag tells the receiver whether the index and count bytes follow the check word.
    const uint32_t sequenceWord = static_cast<uint32_t>(sequence) | (count > 1 ? kFragmentFlag : 0);

    uint8_t buffer[kMaxPacketBytes];
    msg_t packet;
    MSG_Init(packet, buffer);
    MSG_UseRawBits(packet);
    MSG_WriteInt32(packet, static_cast<int32_t>(sequenceWord));
    // Only a client sends its qport, so its header is two bytes longer than a server's: 10 bytes
    // against 8, and two more in a fragment.
    if (channel.side == kClientSide) MSG_WriteInt16(packet, channel.qport);
    MSG_WriteInt32(packet, CheckWord(channel, channel.side, sequenceWord));
    if (count > 1) {
        MSG_WriteUInt8(packet, index);
        MSG_WriteUInt8(packet, count);
    }

    // Needs an index below the fragment count. For 2500 bytes, index 2 starts at 2400 and the last
    // 100 bytes go out.
    const ByteSpan rest = message.subspan(static_cast<size_t>(index * kFragmentBytes));
    const int length = std::min(static_cast<int>(rest.size()), kFragmentBytes);
    // The header is made of whole bytes, so the payload can be copied in behind it as it stands.
    std::copy_n(rest.data(), length, buffer + packet.size);
    packet.size += length;
    NET_SendPacket(channel.side, MSG_Bytes(packet), channel.remoteAddress);
    return packet.size;
}

// Cuts off what is beyond kMaxMessageBytes, so that a message fits `outgoing` and its fragment
// count stays within kMaxFragments.
ByteSpan Limited(ByteSpan message) { return message.first(std::min<size_t>(message.size(), kMaxMessageBytes)); }

bool IsPossible(Fragment fragment, int length) {
    if (fragment.count > kMaxFragments || !B_InRange(fragment.index, fragment.count)) return false;
    // A fragment's place is its index times kFragmentBytes, so one before the last that was not
    // full would leave a gap in the message.
    if (fragment.index < fragment.count - 1) return length == kFragmentBytes;
    return length <= kFragmentBytes && fragment.index * kFragmentBytes + length <= kMaxMessageBytes;
}

/// Fragments may come in any order and more than once. True when this one completes its message.
bool CollectFragment(net_channel_t& channel, int32_t sequence, msg_t& msg) {
    // Values in braces are evaluated from left to right, so the index is read before the count, as
    // SendFragment wrote them.
    const Fragment fragment = {MSG_ReadUInt8(msg), MSG_ReadUInt8(msg)};
    const ByteSpan bytes = MSG_UnreadBytes(msg);
    if (!IsPossible(fragment, static_cast<int>(bytes.size()))) return false;

    const int32_t ahead = SequenceDistance(sequence, channel.assemblySequence);
    // A fragment older than the message being collected is dropped. With an empty mask nothing is
    // being collected, and the old assemblySequence does not matter.
    if (ahead < 0 && channel.assemblyMask) return false;
    // A newer message displaces an unfinished one, and so does a different count under the same
    // sequence.
    if (ahead != 0 || channel.assemblyCount != fragment.count) {
        channel.assemblySequence = sequence;
        channel.assemblyCount = fragment.count;
        channel.assemblyMask = 0;
    }

    const int offset = fragment.index * kFragmentBytes;
    std::copy(bytes.begin(), bytes.end(), channel.assembly + offset);
    // Only the last fragment tells the full size: index 2 with 100 bytes makes it 2500. It may
    // arrive before the others.
    if (fragment.index == fragment.count - 1) channel.assemblySize = offset + static_cast<int>(bytes.size());
    // A repeated fragment sets a bit that is already set, so it is not counted twice.
    channel.assemblyMask |= 1u << fragment.index;
    return std::popcount(channel.assemblyMask) == fragment.count;
}

/// Replaces the last fragment by the whole message.
bool TakeAssembledMessage(net_channel_t& channel, msg_t& msg) {
    // Cleared before the size test, so that collecting starts afresh even when the message does
    // not fit into `msg`.
    channel.assemblyMask = 0;
    if (kSequenceBytes + channel.assemblySize > msg.capacity) return false;
    std::memcpy(msg.data, &channel.assemblySequence, kSequenceBytes);
    std::copy_n(channel.assembly, channel.assemblySize, msg.data + kSequenceBytes);
    msg.size = kSequenceBytes + channel.assemblySize;
    MSG_SeekByte(msg, kSequenceBytes);
    return true;
}

}  // namespace

void Netchan_Setup(NetSide side, net_channel_t& channel, const net_address_t& address, int qport, int32_t challenge,
                   WireFlavour flavour) {
    // Clears just the members declared before `outgoing`, which spares the two large buffers. A
    // new member that must start at zero belongs before it, or needs its own line here.
    std::memset(&channel, 0, offsetof(net_channel_t, outgoing));
    channel.side = side;
    channel.flavour = flavour;
    channel.remoteAddress = address;
    channel.qport = static_cast<uint16_t>(qport);
    channel.challenge = challenge;
    // The peer starts with an incomingSequence of 0 and accepts only what is ahead of it, so a
    // first message numbered 0 would be refused.
    channel.outgoingSequence = 1;
    // It lies behind `outgoing`, so the memset does not reach it. The other assembly members are
    // set again before use once the mask is empty.
    channel.assemblyMask = 0;
}

void Netchan_AdvanceSequence(net_channel_t& channel) {
    channel.outgoingSequence = B_WrappingAdd(channel.outgoingSequence, 1) & kSequenceMask;
    channel.fragmentsPending = false;
}

int Netchan_Transmit(net_channel_t& channel, ByteSpan message) {
    // The new message needs a number of its own, or the peer could join its fragments with those
    // of the abandoned one.
    if (channel.fragmentsPending) Netchan_AdvanceSequence(channel);
    message = Limited(message);
    const int sent = SendFragment(channel, channel.outgoingSequence, message, 0);
    if (FragmentCount(message.size()) == 1) {
        Netchan_AdvanceSequence(channel);
        return sent;
    }
    // The later fragments are sent from this copy, so the caller's bytes need not outlive the
    // call.
    std::copy(message.begin(), message.end(), channel.outgoing);
    channel.outgoingSize = static_cast<int>(message.size());
    channel.nextFragment = 1;
    channel.fragmentsPending = true;
    return sent;
}

int Netchan_TransmitNextFragment(net_channel_t& channel) {
    if (!channel.fragmentsPending) return 0;
    const ByteSpan message(channel.outgoing, static_cast<size_t>(channel.outgoingSize));
    const int sent = SendFragment(channel, channel.outgoingSequence, message, channel.nextFragment++);
    // The sequence moves on only after the last fragment, since all of them must carry the same
    // number.
    if (channel.nextFragment == FragmentCount(message.size())) Netchan_AdvanceSequence(channel);
    return sent;
}

// The caller must call Netchan_AdvanceSequence before the next new message, or a peer that has
// accepted this one drops the next as a repeat.
void Netchan_Enqueue(net_channel_t& channel, ByteSpan message) {
    Netchan_Resend(channel, channel.outgoingSequence, message);
}

// The bytes must be the same as the first time, because the peer may join these fragments with
// earlier ones.
void Netchan_Resend(const net_channel_t& channel, int32_t sequence, ByteSpan message) {
    message = Limited(message);
    for (int index = 0; index < FragmentCount(message.size()); ++index) SendFragment(channel, sequence, message, index);
}

bool Netchan_ReceivePacket(net_channel_t& channel, msg_t& msg) {
    const NetSide sender = channel.side == kServerSide ? kClientSide : kServerSide;
    MSG_StartReadingOOB(msg);
    const auto sequenceWord = static_cast<uint32_t>(MSG_ReadInt32(msg));
    if (sender == kClientSide) MSG_ReadBits(msg, kQportBits);
    // The read failure is tested after the whole common header, so a packet that ends early is
    // refused here.
    if (MSG_ReadInt32(msg) != CheckWord(channel, sender, sequenceWord) || MSG_ReadFailed(msg)) return false;

    const auto sequence = static_cast<int32_t>(sequenceWord & ~kFragmentFlag);
    const int32_t ahead = SequenceDistance(sequence, channel.incomingSequence);
    // Drops repeats and late packets as well as wild jumps forward.
    if (ahead <= 0 || ahead > kLongestGap) return false;
    if (sequenceWord & kFragmentFlag) {
        // An incomplete message leaves incomingSequence alone, so its other fragments still count
        // as ahead.
        if (!CollectFragment(channel, sequence, msg) || !TakeAssembledMessage(channel, msg)) return false;
    }

    // With 10 accepted last, 13 is 3 ahead, so 2 were lost.
    channel.dropped = ahead - 1;
    channel.incomingSequence = sequence;
    // The header is read as raw bits; the payload is read with the Huffman code.
    MSG_UseHuffmanBits(msg);
    return true;
}

// Reads the bytes directly, so the cursor of `msg` does not move. The check word is not tested
// here.
int Netchan_PeekQport(const msg_t& msg) {
    ByteReader header(MSG_Bytes(msg));
    header.Skip(kSequenceBytes);
    const int qport = header.U16();
    return header.Ok() ? qport : -1;
}

// The key stream depends on the key and the text but not on the data, so the same call both
// scrambles and restores. A start beyond the end changes nothing.
void Netchan_XorPayload(std::span<uint8_t> data, int start, uint8_t key, std::string_view text) {
    // An empty text mixes in zeros, as a text of one zero does.
    if (text.empty()) text = std::string_view("", 1);
    // The text is gone through once for each run of bytes, so the inner loop has no wrap to test for.
    for (auto run = data.subspan(std::min(static_cast<size_t>(start), data.size())); !run.empty();
         run = run.subspan(std::min(run.size(), text.size()))) {
        for (size_t index = 0; index < std::min(run.size(), text.size()); ++index) {
            // The key runs on from byte to byte and from one run of the text to the next; it is
            // not restarted.
            key = static_cast<uint8_t>(std::rotl(key, 1) + MSG_NarrowChar(text[index]));
            run[index] ^= key;
        }
    }
}
