/*
 * Writes values, texts and game states into network messages and reads them back, expecting the
 * same bits and the same stopping point. A small holder owns the buffer and rewinds it between
 * writing and reading. The delta tests run thousands of rounds of random changes, mostly with the
 * received state of one round as the base of the next, so an error would carry forward. Fixed
 * seeds make each run repeat.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>

#include "engine/common/net/delta.h"
#include "engine/common/net/huffman.h"

namespace {

// The message refers to the buffer in the same object, so a copy of this struct would still work
// on the buffer of the first.
struct Wire {
    Wire() { MSG_Init(msg, buffer); }
    // Moves only the position back to the start; what was written stays and can be read.
    msg_t& Rewind() {
        MSG_SeekByte(msg, 0);
        return msg;
    }

    uint8_t buffer[kMaxMessageBytes];
    msg_t msg;
};

/// Small steps, extremes, whole floats, and floats that are not numbers.
uint32_t AwkwardWord(std::mt19937& random, uint32_t old) {
    constexpr uint32_t kExtremes[] = {0, ~0u, 0x80000000, 0x7FFFFFFF, 0x7FC00001, 0xFF800000, 1, 0x4B800000};
    switch (random() % 4) {
        // Gives a step from -300 to 299; unsigned arithmetic wraps, so a step below zero is well
        // defined.
        case 0: return old + random() % 600 - 300;
        case 1: return kExtremes[random() % std::size(kExtremes)];
        case 2: return std::bit_cast<uint32_t>(static_cast<float>(static_cast<int>(random() % 200000) - 100000));
        default: return random();
    }
}

// Changes random 32-bit words of a record between two byte offsets. The record is copied out as
// words and back again, so floats are handled as plain bits, and a record whose size is not a
// multiple of four does not compile.
template <typename Record>
void Mutate(std::mt19937& random, Record& record, size_t begin, size_t end) {
    auto words = std::bit_cast<std::array<uint32_t, sizeof(Record) / 4>>(record);
    // Chosen once per call: 1 rewrites each word in the range, 40 leaves most of them alone, so
    // both crowded and sparse deltas occur.
    const unsigned oneIn = 1 + random() % 40;
    for (size_t index = begin / 4; index < end / 4; ++index) {
        if (random() % oneIn == 0) words[index] = AwkwardWord(random, words[index]);
    }
    record = std::bit_cast<Record>(words);
}

TEST(Huffman, AnyFrequenciesGiveACompleteCodeWithinTheLimit) {
    ByteFrequencies skewed{};
    // Frequencies that double from symbol to symbol would give an unlimited Huffman code lengths
    // of about 31 bits, which forces the limit to act.
    for (size_t byte = 0; byte < 32; ++byte) skewed[byte] = 1u << byte;
    for (const ByteFrequencies& frequencies : {ByteFrequencies{}, skewed, kWireByteFrequencies}) {
        const HuffmanCode code(frequencies);
        int covered = 0;
        for (size_t byte = 0; byte < kHuffmanSymbols; ++byte) {
            ASSERT_LE(code.words[byte].length, kMaxHuffmanBits);
            // Looking up a symbol's own code bits in the decoding table must lead back to that
            // symbol.
            EXPECT_EQ(code.matches[code.words[byte].bits].symbol, byte);
            // A code of a given length fills this many places in a table of the longest length.
            // With a limit of 2, lengths 1, 2 and 2 fill 2 + 1 + 1 = 4 places, which is the whole
            // table; a smaller sum would mean a gap and a larger one an overlap.
            covered += 1 << (kMaxHuffmanBits - code.words[byte].length);
        }
        EXPECT_EQ(covered, 1 << kMaxHuffmanBits);
    }
}

TEST(Message, ValuesOfEveryWidthComeBack) {
    for (const bool huffman : {true, false}) {
        Wire wire;
        wire.msg.huffman = huffman;
        // Two generators with the same seed: the second reproduces the written values, so they
        // need not be stored.
        std::mt19937 written(1), expected(1);
        for (int index = 0; index < 3200; ++index)
            MSG_WriteBits(wire.msg, static_cast<int32_t>(written()), index % 32 + 1);
        wire.Rewind();
        for (int index = 0; index < 3200; ++index) {
            const int bits = index % 32 + 1;
            // Only the low bits were sent, so the rest is masked off: 3 bits give the mask 7. The
            // shift runs from 31 down to 0 and never reaches 32, which would be undefined.
            ASSERT_EQ(static_cast<uint32_t>(MSG_ReadBits(wire.msg, bits)), expected() & (~0u >> (32 - bits)));
        }
        EXPECT_FALSE(MSG_ReadFailed(wire.msg));
    }
}

TEST(Message, NeitherWritingNorReadingPassesTheEnd) {
    std::vector<uint8_t> exact(5);
    msg_t msg;
    MSG_Init(msg, exact);
    MSG_WriteInt32(msg, 7);
    MSG_WriteInt32(msg, 8);
    // One bit would fit in the fifth byte, but after the overflow nothing more is added and the
    // size stays 4.
    MSG_WriteRawBits(msg, 1, 1);
    EXPECT_TRUE(msg.overflowed);
    EXPECT_EQ(msg.size, 4);

    MSG_SeekByte(msg, 0);
    EXPECT_EQ(MSG_ReadInt32(msg), 7);
    // Past the end, numbers read as -1 and texts as "", and the read position ends up beyond the
    // size, which is how the failure shows.
    EXPECT_EQ(MSG_ReadUInt8(msg), -1);
    EXPECT_EQ(MSG_ReadEntityNumber(msg), -1);
    EXPECT_STREQ(MSG_ReadText(msg, kFlavourRetail), "");
    EXPECT_GT(msg.readPosition, msg.size);
}

TEST(Message, AppendedBitsAreTheSameAsBitsWrittenOneByOne) {
    std::mt19937 random(3);
    uint8_t source[40];
    for (uint8_t& byte : source) byte = static_cast<uint8_t>(random());
    // A message that ends the appended bits anywhere, including in the last bytes that take a window.
    for (const int capacity : {kMaxMessageBytes, 48}) {
        for (int offset = 0; offset < 9; ++offset) {
            // Tries each count up to 16 and then takes growing steps, which keeps the slow
            // bit-by-bit comparison affordable.
            for (int count = 0; count <= 8 * static_cast<int>(sizeof(source)); count += 1 + count / 16) {
                std::vector<uint8_t> appended(static_cast<size_t>(capacity)), oneByOne(appended.size());
                msg_t fast, slow;
                MSG_Init(fast, appended);
                MSG_Init(slow, oneByOne);
                // Puts 0 to 8 one-bits in front, so the appended bits start at each place within a
                // byte and also at the next full byte.
                for (msg_t* msg : {&fast, &slow}) MSG_WriteRawBits(*msg, 0x1FF, offset);
                MSG_AppendBits(fast, source, count);
                // Bits count from the lowest of each byte: bit 10 is bit 2 of source[1].
                for (int bit = 0; bit < count; ++bit) MSG_WriteRawBits(slow, source[bit / 8] >> bit % 8 & 1, 1);
                // What follows must land after them, not mix with them.
                for (msg_t* msg : {&fast, &slow}) MSG_WriteRawBits(*msg, 0x5, 3);

                ASSERT_EQ(fast.overflowed, slow.overflowed) << offset << " " << count << " in " << capacity;
                ASSERT_EQ(fast.bitPosition, slow.bitPosition);
                ASSERT_EQ(fast.size, slow.size);
                ASSERT_TRUE(std::equal(fast.data, fast.data + fast.size, slow.data));
            }
        }
    }
}

TEST(Message, ATextKeepsItsKeyWhateverTheFlavourDoesToIt) {
    const std::string text = "100% caf\xC3\xA9";
    for (const WireFlavour flavour : {kFlavourLegacy, kFlavourExtended, kFlavourRetail}) {
        Wire wire;
        MSG_WriteString(wire.msg, text, flavour);
        MSG_WriteBigString(wire.msg, std::string(2000, 'x'), flavour);
        MSG_WriteUInt8(wire.msg, 42);

        const std::string received = MSG_ReadText(wire.Rewind(), flavour);
        // Retail carries the text unchanged. The other two flavours turn the percent sign and each
        // byte of the two-byte accented letter into a dot.
        EXPECT_EQ(received, flavour == kFlavourRetail ? text : "100. caf..");
        // Sender and receiver must get the same key even though the receiver may hold the altered
        // text.
        EXPECT_EQ(MSG_TextKey(received, kTextKeyChars, flavour), MSG_TextKey(text, kTextKeyChars, flavour));
        EXPECT_EQ(std::strlen(MSG_ReadText(wire.msg, flavour)), 1023u);
        EXPECT_EQ(MSG_ReadUInt8(wire.msg), 42) << "a text that is cut is still read to its end";
    }
}

TEST(Delta, RandomEntitiesArriveBitForBit) {
    std::mt19937 random(2);
    entityState sent{};
    entityState received{};
    for (int round = 0; round < 5000; ++round) {
        const entityState before = sent;
        // Starts at eType so that the entity number stays out of the random changes; it is set
        // below to a value under kEntityNone, which marks a removed entity.
        Mutate(random, sent, offsetof(entityState, eType), sizeof(sent));
        sent.number = round % kEntityNone;

        Wire wire;
        MSG_WriteDeltaEntity(wire.msg, &before, &sent, true);
        const int bits = wire.msg.bitPosition;
        // The number comes first in the message, and as an argument it is read before the call
        // reads the fields. The received state is both base and result.
        MSG_ReadEntityDelta(wire.msg, received, received, MSG_ReadEntityNumber(wire.Rewind()));
        // Compares bytes, since a float that is not a number would not equal itself.
        ASSERT_EQ(std::memcmp(&sent, &received, sizeof(sent)), 0) << round;
        // The reader must stop at the very bit where the writer did, or whatever follows would be
        // misread.
        ASSERT_EQ(wire.msg.bitPosition, bits);
    }
}

TEST(Delta, AnUnchangedEntityCostsNothingAndARemovedOneHasNoNumber) {
    entityState state = {.number = 70, .eType = ET_ITEM};
    Wire wire;
    MSG_WriteDeltaEntity(wire.msg, &state, &state, false);
    EXPECT_EQ(wire.msg.size, 0);

    // A null new state means removal: the number 70 is still sent, and reading the delta turns the
    // state's number into kEntityNone.
    MSG_WriteDeltaEntity(wire.msg, &state, nullptr, false);
    EXPECT_EQ(MSG_ReadEntityNumber(wire.Rewind()), 70);
    MSG_ReadEntityDelta(wire.msg, state, state, 70);
    EXPECT_EQ(state.number, kEntityNone);
}

TEST(Delta, RandomPlayersArriveBitForBit) {
    std::mt19937 random(3);
    playerState sent{};
    playerState received{};
    for (int round = 0; round < 5000; ++round) {
        const playerState before = sent;
        // Stops before moveFrameCount. What lies behind it stays zero on both sides, so the whole
        // structs can be compared.
        Mutate(random, sent, 0, offsetof(playerState, moveFrameCount));
        // Each tenth round sends without a base, and the reader must then replace all of its old
        // state.
        const bool whole = round % 10 == 0;

        Wire wire;
        MSG_WritePlayerDelta(wire.msg, whole ? nullptr : &before, sent);
        MSG_ReadPlayerDelta(wire.Rewind(), whole ? nullptr : &received, received);
        ASSERT_EQ(std::memcmp(&sent, &received, sizeof(sent)), 0) << round;
    }
}

TEST(Delta, UserCommandsArriveUnderTheirKey) {
    std::mt19937 random(4);
    usercmd sent{};
    for (int round = 0; round < 5000; ++round) {
        const usercmd before = sent;
        Mutate(random, sent, 0, sizeof(sent));
        // Cuts the command down to what survives the trip, or the comparison would fail: angles
        // and buttons keep 16 bits, so -1 becomes 65535, moves are clamped and the padding is
        // cleared.
        for (int32_t* word : {&sent.angles[0], &sent.angles[1], &sent.angles[2], &sent.buttons}) *word &= 0xFFFF;
        for (int8_t* move : {&sent.forwardmove, &sent.rightmove, &sent.upmove}) *move = B_ClampSignedByte(*move);
        sent.padding[0] = sent.padding[1] = 0;

        Wire wire;
        const auto key = static_cast<int32_t>(random());
        MSG_WriteKeyedUsercmd(wire.msg, key, before, sent);
        // Not initialised, so the reader has to set each byte, padding included, for the
        // comparison to hold.
        usercmd received;
        MSG_ReadKeyedUsercmd(wire.Rewind(), key, before, received);
        ASSERT_EQ(std::memcmp(&sent, &received, sizeof(sent)), 0) << round;
    }
}

}  // namespace
