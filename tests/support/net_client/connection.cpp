/*
 * Plays a client of the network protocol from the handshake to the game, and throws when the
 * server sends something out of order or illegible. SendPacket drives the outgoing side: it
 * repeats the handshake until the server accepts, then sends unacknowledged commands and, once a
 * game state has come, moves. ReceivePacket drives the incoming side, undoes the scrambling and
 * hands each part of a message to its reader. Both sides share the message, command and snapshot
 * numbers, which also feed the keys, so a packet must be read before the next one can acknowledge
 * it.
 */
#include "tests/support/net_client/connection.h"

#include <algorithm>
#include <stdexcept>

#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/numbers.h"

namespace {

constexpr net_address_t kLoopback = {kAddressLoopback};
constexpr int kHandshakeIntervalMsec = 250;

void Require(bool condition, const char* what) {
    if (!condition) throw std::runtime_error(what);
}

// Any protocol other than the two named ones counts as legacy.
WireFlavour FlavourOf(int protocol) {
    return protocol == kProtocolRetail     ? kFlavourRetail
           : protocol == kProtocolExtended ? kFlavourExtended
                                           : kFlavourLegacy;
}

// Takes what lies between the first and the last quote, so inner quotes survive: in cs 5 "abc" the
// text starts at 6, the last quote is at 9, and 3 characters remain. Without a quote, open wraps
// round to 0 and the whole command comes back.
std::string Quoted(const std::string& command) {
    const size_t open = command.find('"') + 1;
    return command.substr(open, command.rfind('"') - open);
}

int FirstNumber(std::string_view command) {
    // The min keeps substr from throwing when the command has no space; the number is then read
    // from an empty text.
    return B_TextToInt(command.substr(std::min(command.find(' '), command.size())));
}

}  // namespace

TestConnection::TestConnection(int protocol, std::string userinfo, int qport)
    : protocol_(protocol), userinfo_(std::move(userinfo)) {
    Netchan_Setup(kClientSide, channel_, kLoopback, qport, 0, FlavourOf(protocol));
}

// Going back to kConnected stops the moves until another game state arrives. Block 0 is expected
// next.
void TestConnection::RequestDownload(const std::string& name) {
    AddCommand("download " + name);
    download.clear();
    nextBlock_ = 0;
    state = kConnected;
}

void TestConnection::SendHandshake() {
    if (state == kConnecting) {
        // The userinfo follows the challenge number directly, so it has to begin with a backslash.
        const char* text = B_FormatTemp("connect \"\\protocol\\%d\\qport\\%d\\challenge\\%d%s\"", protocol_,
                                        channel_.qport, challenge_, userinfo_.c_str());
        NET_OutOfBandCompress(kClientSide, kLoopback, AsBytes(text));
    } else if (!credentials.empty()) {
        NET_SendPacket(kClientSide, AsBytes("\xFF\xFF\xFF\xFFgetchallenge " + credentials), kLoopback);
    } else if (protocol_ == kProtocolRetail) {
        NET_OutOfBandPrint(kClientSide, kLoopback, "getchallenge");
    } else {
        NET_OutOfBandPrint(kClientSide, kLoopback, "getchallenge 1 %s", kNetGameName);
    }
}

void TestConnection::WriteHeader(msg_t& msg) const {
    MSG_WriteInt32(msg, serverId);
    MSG_WriteInt32(msg, messageNumber_);
    MSG_WriteInt32(msg, serverCommandNumber_);
    if (FlavourHas(channel_.flavour, kProtocolStatusByte)) MSG_WriteUInt8(msg, serverCommandNumber_);
}

/// The move before is repeated, so that one lost packet loses none.
void TestConnection::WriteMoves(msg_t& msg, int nowMsec) {
    // A delta is asked for only if the newest message brought a snapshot. After a message without
    // one, the server is told to send a whole snapshot.
    const bool hasBase = state == kActive && newestSnapshot_ == messageNumber_;
    MSG_WriteUInt8(msg, hasBase ? kClientOpMove : kClientOpMoveWithoutDelta);
    MSG_WriteUInt8(msg, 2);

    const int32_t textKey = serverCommandNumber_ ? MSG_TextKey(serverCommand_, kTextKeyChars, channel_.flavour) : 0;
    // The server has to reach the same key from its own copy of these values. Before the first
    // server command there is no text to mix in, and 0 leaves the rest unchanged.
    const int32_t key = checksumFeed ^ messageNumber_ ^ textKey;
    // Before the first snapshot the server's clock is unknown, so the time stays 0.
    input.serverTime = state == kActive ? nowMsec + clockOffset_ : 0;
    // The older move is written against an empty one and the newer against the older, so their
    // order cannot be swapped.
    MSG_WriteKeyedUsercmd(msg, key, {}, lastMove_);
    MSG_WriteKeyedUsercmd(msg, key, lastMove_, input);
    lastMove_ = input;
}

void TestConnection::Transmit(msg_t& msg) {
    // Scrambling works in place and must come before the message is queued. Only the low byte of
    // the mixed numbers is used: 5 ^ 300 ^ 2 is 299, which gives 43.
    if (FlavourHas(channel_.flavour, kProtocolScrambled)) {
        Netchan_XorPayload({msg.data, static_cast<size_t>(msg.size)}, kClientMessageClearBytes,
                           static_cast<uint8_t>(serverId ^ challenge_ ^ messageNumber_), serverCommand_);
    }
    Netchan_Enqueue(channel_, MSG_Bytes(msg));
    Netchan_AdvanceSequence(channel_);
}

void TestConnection::SendPacket(int nowMsec) {
    if (state == kDropped) return;
    if (state < kConnected) {
        // With the last handshake at 1000, a call at 1249 sends nothing and one at 1250 sends
        // again.
        if (nowMsec - lastHandshake_ < kHandshakeIntervalMsec) return;
        lastHandshake_ = nowMsec;
        return SendHandshake();
    }

    uint8_t buffer[kMaxMessageBytes];
    msg_t msg;
    MSG_Init(msg, buffer);
    WriteHeader(msg);
    // Commands are numbered by their place in the list and repeated in each packet until
    // acknowledged. With 3 acknowledged and 7 entries, 4, 5 and 6 go out. The second limit keeps
    // the packet within the server's reliable slots.
    const auto end = std::min<int32_t>(std::ssize(commands_), commandsAcknowledged_ + kReliableCommandSlots);
    for (int32_t number = commandsAcknowledged_ + 1; number < end; ++number) {
        MSG_WriteUInt8(msg, kClientOpCommand);
        MSG_WriteInt32(msg, number);
        MSG_WriteString(msg, commands_[number], channel_.flavour);
    }
    // Moves need the checksum feed, which comes with the game state.
    if (state >= kPrimed) WriteMoves(msg, nowMsec);
    MSG_WriteUInt8(msg, kClientOpEnd);
    Transmit(msg);
}

// Sends the given bytes behind a regular header. No commands, moves or end mark are added, so the
// payload has to bring whatever it needs.
void TestConnection::SendPayload(ByteSpan payload) {
    uint8_t buffer[kMaxMessageBytes];
    msg_t msg;
    MSG_Init(msg, buffer);
    WriteHeader(msg);
    MSG_WriteBlock(msg, payload);
    Transmit(msg);
}

void TestConnection::ReadConnectionless(msg_t& packet) {
    const std::string_view text = AsText(MSG_Bytes(packet)).substr(kConnectionlessMarkerBytes);
    if (state == kChallenging && text.starts_with("challengeResponse ")) {
        // A test can set claimedChallenge to answer with another number than the server gave.
        challenge_ = claimedChallenge.value_or(FirstNumber(text));
        state = kConnecting;
        // Makes the next SendPacket send the connect request without waiting: 1000 becomes 750, so
        // a call at 1010 already passes the interval.
        lastHandshake_ -= kHandshakeIntervalMsec;
    } else if (state == kConnecting && text.starts_with("connectResponse ")) {
        channel_.challenge = challenge_;
        state = kConnected;
    } else if (state < kConnected && text.starts_with("print\n")) {
        events.push_back("refused " + std::string(text.substr(text.find('\n') + 1)));
        state = kDropped;
    }
}

void TestConnection::ReceivePacket(msg_t& packet, int nowMsec) {
    if (MSG_IsConnectionless(packet)) return ReadConnectionless(packet);
    if (state < kConnected || state == kDropped || !Netchan_ReceivePacket(channel_, packet)) return;

    // Reads from a copy, so that the packet's own position stays put. The acknowledged number is
    // needed first, because the text of that command is part of the key that unscrambles the rest.
    msg_t peek = packet;
    commandsAcknowledged_ = MSG_ReadInt32(peek);
    Require(B_InRange(commandsAcknowledged_, std::ssize(commands_)), "a command is acknowledged that was never sent");
    if (FlavourHas(channel_.flavour, kProtocolScrambled)) {
        Netchan_XorPayload({packet.data, static_cast<size_t>(packet.size)},
                           packet.readPosition + kServerMessageClearBytes,
                           static_cast<uint8_t>(packet.data[0] ^ challenge_), commands_[commandsAcknowledged_]);
    }
    ReadMessage(packet, channel_.incomingSequence);

    // The clock follows the server's only when it has strayed, so that the moves come evenly.
    constexpr int kToleranceMsec = 100;
    const int offset = Newest().serverTime - nowMsec;
    // Only a message that brought a snapshot can move the clock. With an offset of 5000, a new one
    // of 5100 is ignored and 5101 is adopted.
    if (newestSnapshot_ == messageNumber_ && std::abs(offset - clockOffset_) > kToleranceMsec) clockOffset_ = offset;
}

void TestConnection::ReadMessage(msg_t& msg, int32_t number) {
    messageNumber_ = number;
    // Skips the acknowledged command number, which ReceivePacket has already taken.
    MSG_ReadInt32(msg);
    for (int opcode; (opcode = MSG_ReadUInt8(msg)) != svc_EOF;) {
        switch (opcode) {
            case svc_gamestate: ReadGamestate(msg); break;
            case svc_serverCommand: ReadServerCommand(msg); break;
            case svc_snapshot: ReadSnapshot(msg); break;
            case svc_download: ReadDownload(msg); break;
            default: Require(false, "illegible message");
        }
    }
    Require(msg.readPosition == msg.size, "bytes after the end of a message");
}

void TestConnection::ReadGamestate(msg_t& msg) {
    const int32_t commandNumber = MSG_ReadInt32(msg);
    Require(commandNumber == serverCommandNumber_ || state < kConnected, "a game state skips commands");
    serverCommandNumber_ = commandNumber;
    // Nothing from the former game state may serve as a base for later deltas, so strings,
    // snapshots and baselines all start empty.
    configstrings = {};
    snapshots_ = {};
    baselines_.assign(kMaxGameEntities, {});

    for (int opcode; (opcode = MSG_ReadUInt8(msg)) != svc_EOF;) {
        Require(opcode == svc_configstring || opcode == svc_baseline, "illegible game state");
        if (opcode == svc_configstring) {
            std::string& text = configstrings.at(MSG_ReadInt16(msg));
            text = MSG_ReadInfoText(msg, channel_.flavour);
        } else {
            const int number = MSG_ReadEntityNumber(msg);
            MSG_ReadEntityDelta(msg, {}, baselines_.at(number), number);
        }
    }
    const int32_t slot = MSG_ReadInt32(msg);
    checksumFeed = MSG_ReadInt32(msg);
    // Has to wait until the loop has read the configstrings. From now on each header carries this
    // number.
    serverId = Info_IntForKey(configstrings[kConfigSystemInfo], "sv_serverid");
    lastMove_ = {};
    state = kPrimed;
    events.push_back(
        B_FormatTemp("gamestate %s slot %d", Info_ValueForKey(configstrings[kConfigServerInfo], "mapname"), slot));
}

void TestConnection::ReadServerCommand(msg_t& msg) {
    const int32_t number = MSG_ReadInt32(msg);
    const std::string text = MSG_ReadText(msg, channel_.flavour);
    // The server repeats commands until they are acknowledged. After number 7, a second 6 or 7 is
    // skipped, 8 is run, and 9 raises an error.
    if (number <= serverCommandNumber_) return;
    Require(number == serverCommandNumber_ + 1, "a server command was lost");
    serverCommandNumber_ = number;
    // Kept because the text of the newest command goes into the key of the moves and into the
    // scrambling.
    serverCommand_ = text;
    events.push_back("command " + text);
    RunServerCommand(text);
}

// A long configstring comes in pieces: bcs0 starts it, bcs1 adds to it and bcs2 adds the last
// piece and stores it. A plain cs does all three steps at once. The pieces "ab", "cd" and "ef" for
// number 5 store "abcdef" there.
void TestConnection::RunServerCommand(const std::string& text) {
    if (text.starts_with("disconnect")) state = kDropped;
    if (text.starts_with("cs ") || text.starts_with("bcs0 ")) bigConfigstring_.clear();
    if (text.starts_with("cs ") || text.starts_with("bcs")) bigConfigstring_ += Quoted(text);
    if (text.starts_with("cs ") || text.starts_with("bcs2 ")) configstrings.at(FirstNumber(text)) = bigConfigstring_;
}

// Merges the old list with the changes, both in rising order of number. If the old list has 1, 4
// and 9 and the message names only 4, then 1 is copied, 4 is changed, and 9 is copied when the end
// mark arrives. An entity that is not in the old list starts from its baseline.
void TestConnection::ReadEntities(msg_t& msg, const std::vector<entityState>& old,
                                  std::vector<entityState>& entities) const {
    auto next = old.begin();
    for (int previous = -1, number = 0; number != kEntityNone; previous = number) {
        number = MSG_ReadEntityNumber(msg);
        Require(number > previous, "entities out of order");
        while (next != old.end() && next->number < number) entities.push_back(*next++);
        if (number == kEntityNone) break;

        entityState entity;
        MSG_ReadEntityDelta(msg, next != old.end() && next->number == number ? *next++ : baselines_[number], entity,
                            number);
        // A removed entity comes out of the delta with the number kEntityNone, and is left out.
        if (entity.number != kEntityNone) entities.push_back(entity);
    }
    Require(entities.size() <= kMaxSnapshotEntities, "too many entities");
}

void TestConnection::ReadSnapshot(msg_t& msg) {
    static const Snapshot kNothing;
    const int32_t serverTime = MSG_ReadInt32(msg);
    const int age = MSG_ReadUInt8(msg);
    // Age 0 means a whole snapshot, built on an empty one. Otherwise message 50 with age 3 builds
    // on the snapshot of message 47. Slots are reused, so the check below compares the stored
    // number as well.
    const Snapshot& base = age ? snapshots_[Place(messageNumber_ - age)] : kNothing;
    Require(!age || (age < kSnapshotSlots && base.number == messageNumber_ - age),
            "a delta from a snapshot that never came");
    Require(serverTime >= Newest().serverTime, "time runs backward");

    Snapshot& snapshot = snapshots_[Place(messageNumber_)];
    snapshot.number = newestSnapshot_ = messageNumber_;
    snapshot.serverTime = serverTime;
    snapshot.flags = MSG_ReadUInt8(msg);
    std::vector<uint8_t> areas(static_cast<uint8_t>(MSG_ReadUInt8(msg)));
    // The area bits are read only to get past them.
    MSG_ReadBlock(msg, areas);
    MSG_ReadPlayerDelta(msg, &base.player, snapshot.player);
    snapshot.entities.clear();
    ReadEntities(msg, base.entities, snapshot.entities);

    ++(age ? deltaSnapshots : wholeSnapshots);
    // The first snapshot after a game state makes the connection active, and moves carry the
    // server's time from then on.
    if (state != kPrimed) return;
    state = kActive;
    events.push_back("active");
}

void TestConnection::ReadDownload(msg_t& msg) {
    Require(nextBlock_ >= 0, "a block that was not asked for");
    const int block = MSG_ReadInt16(msg);
    // A negative size in the first block is a refusal, and the reason follows as text. The size is
    // read only if the block is 0 and 0 is expected.
    if (block == 0 && nextBlock_ == 0 && MSG_ReadInt32(msg) < 0) {
        events.push_back(std::string("refused ") + MSG_ReadText(msg, channel_.flavour));
        nextBlock_ = -1;
        return;
    }
    std::vector<uint8_t> bytes(static_cast<uint16_t>(MSG_ReadInt16(msg)));
    MSG_ReadBlock(msg, bytes);
    // Block numbers have 16 bits on the wire, so the expected one is cut down likewise: 32768 is
    // compared as -32768. An unwanted block is passed over only after its bytes are read, so that
    // the rest of the message stays legible.
    if (block != static_cast<int16_t>(nextBlock_)) return;

    AddCommand("nextdl " + std::to_string(block));
    download += AsText(bytes);
    // An empty block marks the end. It is still answered with nextdl, and any further block then
    // raises an error.
    nextBlock_ = bytes.empty() ? -1 : nextBlock_ + 1;
    if (bytes.empty()) events.push_back("downloaded");
}
