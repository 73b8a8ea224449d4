/*
 * Packs entity states, player states and user commands as changes against a base record, and
 * unpacks them again. States are treated as rows of 32-bit words, in the order of the tables in
 * delta_fields.h: WriteChanges sends masks of what differs and then the new values, and
 * ReadChanges applies them over a copy of the base. Commands take their own path through InputsOf
 * and CommandOf. The stream holds no field names or lengths, so each reader must take the same
 * steps in the same order as its writer, from an identical base.
 */
#include "engine/common/net/delta.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/bytes/byte_bits.h"
#include "engine/common/net/delta_fields.h"

namespace {

constexpr int kWordBits = 32;
constexpr int kGroupFields = 8;
constexpr int kMaxGroups = 16;
static_assert(kPlayerFields.size() <= kGroupFields * kMaxGroups);

/// Gives the number of bytes of a difference, less one.
constexpr int kByteCountBits = 2;
/// Gives the number of low bits in which two floats differ, less one.
constexpr int kBitCountBits = 5;
/// A float below this is exact as an integer.
constexpr float kLargestWholeFloat = 1 << 24;

using Fields = std::span<const DeltaField>;

constexpr entityState kZeroEntity{};
constexpr playerState kZeroPlayer{};

void WriteFlag(msg_t& msg, bool flag) { MSG_WriteRawBits(msg, flag, 1); }
bool ReadFlag(msg_t& msg) { return MSG_ReadRawBits(msg, 1) == 1; }

// Copying the bits lets one path serve integers and floats, and floats are compared by their bits:
// 0.0 and -0.0 count as different.
uint32_t LoadWord(const void* record, DeltaField field) {
    uint32_t word;
    std::memcpy(&word, static_cast<const uint8_t*>(record) + field.offset, sizeof(word));
    return word;
}

void StoreWord(void* record, DeltaField field, uint32_t word) {
    std::memcpy(static_cast<uint8_t*>(record) + field.offset, &word, sizeof(word));
}

/// The sign goes into the lowest bit, so that a small step either way is a small number.
void WriteDifference(msg_t& msg, uint32_t from, uint32_t to) {
    // The subtraction wraps, so two words at opposite ends of the range also give a step that
    // ReadDifference can undo.
    const auto step = static_cast<int32_t>(to - from);
    // A step of 1 becomes 2, -1 becomes 1 and -2 becomes 3.
    const uint32_t folded = static_cast<uint32_t>(step) << 1 ^ static_cast<uint32_t>(step >> (kWordBits - 1));
    // The `| 1` gives zero a width of one bit, so it still takes one byte. Folded values up to 255
    // take one byte, and 256 takes two: a step of -128 fits in one, 128 does not.
    const int extraBytes = static_cast<int>(std::bit_width(folded | 1) - 1) / kByteBits;
    MSG_WriteRawBits(msg, static_cast<uint32_t>(extraBytes), kByteCountBits);
    MSG_WriteBits(msg, static_cast<int32_t>(folded), (extraBytes + 1) * kByteBits);
}

uint32_t ReadDifference(msg_t& msg, uint32_t from) {
    // The remainder keeps the count at 0 to 3 whatever a failed read returns.
    const auto extraBytes = static_cast<int>(MSG_ReadRawBits(msg, kByteCountBits) % (1 << kByteCountBits));
    const auto folded = static_cast<uint32_t>(MSG_ReadBits(msg, (extraBytes + 1) * kByteBits));
    // Unfolds the step: 1 gives -1, so a base of 10 becomes 9. The sum wraps as the subtraction
    // did.
    return from + (folded >> 1 ^ (0 - (folded & 1)));
}

/// The integer part of a float that is small enough to have an exact one, else 0.
uint32_t WholePart(uint32_t floatBits) {
    const auto value = std::bit_cast<float>(floatBits);
    // A NaN fails the comparison too, so the conversion to an integer is never given a value that
    // it cannot hold.
    return B_AbsFloat(value) < kLargestWholeFloat ? static_cast<uint32_t>(static_cast<int32_t>(value)) : 0;
}

uint32_t FloatBitsOf(uint32_t whole) {
    return std::bit_cast<uint32_t>(static_cast<float>(static_cast<int32_t>(whole)));
}

/// A whole number travels as a step; any other float as the low bits that differ. The highest of those is implied.
void WriteFloat(msg_t& msg, uint32_t from, uint32_t to) {
    // Compares bits, so -0.0 does not pass as whole and keeps its sign by going the other way. So
    // do fractions, NaNs and floats of 2^24 or more.
    const bool whole = FloatBitsOf(WholePart(to)) == to;
    WriteFlag(msg, whole);
    // The step can be zero: from 2.5 to 2.0 both whole parts are 2, and the flag alone tells the
    // reader to drop the fraction.
    if (whole) return WriteDifference(msg, WholePart(from), WholePart(to));

    // Needs two different words, as equal ones would give -1; WriteChanges passes only those that
    // differ. If the difference is binary 1010, this sends 3 and then the low bits 010.
    const int highestBit = static_cast<int>(std::bit_width(from ^ to)) - 1;
    MSG_WriteRawBits(msg, static_cast<uint32_t>(highestBit), kBitCountBits);
    MSG_WriteRawBits(msg, from ^ to, highestBit);
}

uint32_t ReadFloat(msg_t& msg, uint32_t from) {
    if (ReadFlag(msg)) return FloatBitsOf(ReadDifference(msg, WholePart(from)));
    // The remainder keeps the shift below 32 whatever a failed read returns.
    const auto highestBit = static_cast<int>(MSG_ReadRawBits(msg, kBitCountBits) % kWordBits);
    return from ^ (1u << highestBit | MSG_ReadRawBits(msg, highestBit));
}

/// The mask of the groups is sent as whole bytes.
constexpr int GroupMaskBits(Fields fields) {
    // 70 fields make 9 groups, which are sent as 16 bits.
    return B_AlignUp(static_cast<int>(fields.size() + kGroupFields - 1) / kGroupFields, kByteBits);
}

// Sends a mask of groups, then for each changed group a mask of its members followed by their
// values. If only words 3 and 17 differ, the group mask is binary 101, with 8 as the first member
// mask and 2 as the second. Equal records cost just an empty group mask.
void WriteChanges(msg_t& msg, Fields fields, const void* from, const void* to) {
    uint8_t changed[kMaxGroups] = {};
    uint32_t groups = 0;
    for (size_t index = 0; index < fields.size(); ++index) {
        const bool differs = LoadWord(from, fields[index]) != LoadWord(to, fields[index]);
        changed[index / kGroupFields] |= static_cast<uint8_t>(differs << index % kGroupFields);
        groups |= uint32_t{differs} << index / kGroupFields;
    }

    MSG_WriteBits(msg, static_cast<int32_t>(groups), GroupMaskBits(fields));
    // Each round clears the lowest set bit, so the groups, and the members below, go out in
    // ascending order. ReadChanges relies on it.
    for (; groups; groups &= groups - 1) {
        const int group = std::countr_zero(groups);
        MSG_WriteUInt8(msg, changed[group]);
        for (unsigned members = changed[group]; members; members &= members - 1) {
            const DeltaField field = fields[group * kGroupFields + std::countr_zero(members)];
            (field.isFloat ? WriteFloat : WriteDifference)(msg, LoadWord(from, field), LoadWord(to, field));
        }
    }
}

/// `record` holds the base. A change to a field that does not exist fails the message.
void ReadChanges(msg_t& msg, Fields fields, void* record) {
    // On a failed read the record may be left partly changed, so the caller has to look at
    // MSG_ReadFailed before using it.
    auto groups = static_cast<uint32_t>(MSG_ReadBits(msg, GroupMaskBits(fields)));
    for (; groups && !MSG_ReadFailed(msg); groups &= groups - 1) {
        // The cast leaves at most eight members, whatever a failed read returns.
        for (unsigned members = static_cast<uint8_t>(MSG_ReadUInt8(msg)); members; members &= members - 1) {
            const auto index = static_cast<size_t>(std::countr_zero(groups) * kGroupFields + std::countr_zero(members));
            // The masks have room for more bits than the table has fields, so an index can lie
            // beyond its end. Seeking past the end of the message makes it count as failed.
            if (index >= fields.size()) return MSG_SeekByte(msg, msg.size + 1);
            const DeltaField field = fields[index];
            // The word still holds its base value here, since the bits of the masks lead to each
            // field at most once.
            StoreWord(record, field, (field.isFloat ? ReadFloat : ReadDifference)(msg, LoadWord(record, field)));
        }
    }
}

// User commands.

constexpr int kShortStepBits = 8;
constexpr uint32_t kLargestShortStep = (1 << kShortStepBits) - 1;

/// The width of each input of a command, in the order of InputsOf.
constexpr int kInputBits[] = {16, 16, 16, 8, 8, 8, 16, 8, 8, 8};
using Inputs = std::array<uint16_t, std::size(kInputBits)>;

// Signed moves are turned into unsigned bytes so that they fit their widths in kInputBits: -1
// becomes 255. Angles and buttons keep their low 16 bits.
Inputs InputsOf(const usercmd& command) {
    const auto word = [](int32_t value) { return static_cast<uint16_t>(value); };
    const auto byte = [](int8_t value) { return static_cast<uint8_t>(value); };
    return {word(command.angles[0]), word(command.angles[1]),
            word(command.angles[2]), byte(command.forwardmove),
            byte(command.rightmove), byte(command.upmove),
            word(command.buttons),   command.weapon,
            command.weaponPrimary,   command.fov};
}

// The names must follow the order of InputsOf, and the values the order of the members of usercmd.
// A move of 255 turns back into -1, while 128 would be -128 and is raised to -127.
usercmd CommandOf(int32_t time, const Inputs& inputs) {
    const auto [pitch, yaw, roll, forward, right, up, buttons, weapon, primary, fov] = inputs;
    const auto move = [](uint16_t value) { return B_ClampSignedByte(static_cast<int8_t>(value)); };
    const auto byte = [](uint16_t value) { return static_cast<uint8_t>(value); };
    return {time,      {pitch, yaw, roll}, buttons,     byte(weapon), byte(primary),
            byte(fov), move(forward),      move(right), move(up)};
}

}  // namespace

void MSG_WriteDeltaEntity(msg_t& msg, const entityState* from, const entityState* to, bool force) {
    if (!from && !to) return;
    if (!from) from = &kZeroEntity;
    // The table covers the words from eType to the end without a gap, so one comparison covers all
    // that would travel. The number is not part of it. Returning here leaves no trace in the
    // message.
    if (to && !force && std::memcmp(&from->eType, &to->eType, kEntityFields.size() * sizeof(uint32_t)) == 0) return;

    // The number goes ahead of the removal flag; whoever reads the message takes it off first and
    // hands it to MSG_ReadEntityDelta.
    MSG_WriteBits(msg, (to ? to : from)->number, kEntityNumberBits);
    WriteFlag(msg, !to);
    if (to) WriteChanges(msg, kEntityFields, from, to);
}

void MSG_ReadEntityDelta(msg_t& msg, const entityState& from, entityState& to, int number) {
    if (ReadFlag(msg)) {
        to = {.number = kEntityNone};
        return;
    }
    to = from;
    // Set after the copy, which brought in the base's number. The changes never touch it.
    to.number = number;
    ReadChanges(msg, kEntityFields, &to);
}

void MSG_WritePlayerDelta(msg_t& msg, const playerState* from, const playerState& to) {
    WriteChanges(msg, kPlayerFields, from ? from : &kZeroPlayer, &to);
}

void MSG_ReadPlayerDelta(msg_t& msg, const playerState* from, playerState& to) {
    // Built aside, so that `from` and `to` may be the same record and the words outside the table
    // end up zero.
    playerState state{};
    if (from) std::memcpy(&state, from, kPlayerFields.size() * sizeof(uint32_t));
    ReadChanges(msg, kPlayerFields, &state);
    to = state;
}

void MSG_WriteKeyedUsercmd(msg_t& msg, int32_t key, const usercmd& from, const usercmd& to) {
    // Seen as unsigned, a step back in time is huge and fails the test for a short one. From 1000
    // to 1050 sends 50 in one byte; from 1000 to 990 sends the whole time.
    const auto step = static_cast<uint32_t>(B_WrappingSub(to.serverTime, from.serverTime));
    WriteFlag(msg, step <= kLargestShortStep);
    if (step <= kLargestShortStep) {
        MSG_WriteUInt8(msg, static_cast<int>(step));
    } else {
        MSG_WriteInt32(msg, to.serverTime);
    }

    const Inputs before = InputsOf(from);
    const Inputs after = InputsOf(to);
    WriteFlag(msg, before != after);
    if (before == after) return;
    for (size_t index = 0; index < after.size(); ++index) {
        WriteFlag(msg, before[index] != after[index]);
        if (before[index] == after[index]) continue;
        // The time is mixed into each value, so it has to be written before them. Only the low
        // bits, as many as the input is wide, are sent.
        MSG_WriteRawBits(msg, static_cast<uint32_t>(after[index] ^ key ^ to.serverTime), kInputBits[index]);
    }
}

void MSG_ReadKeyedUsercmd(msg_t& msg, int32_t key, const usercmd& from, usercmd& to) {
    // Must be known before the inputs, whose values are unmixed with it.
    const int32_t time = ReadFlag(msg) ? B_WrappingAdd(from.serverTime, MSG_ReadUInt8(msg)) : MSG_ReadInt32(msg);
    Inputs inputs = InputsOf(from);
    if (ReadFlag(msg)) {
        for (size_t index = 0; index < inputs.size(); ++index) {
            if (!ReadFlag(msg)) continue;
            const uint32_t value = MSG_ReadRawBits(msg, kInputBits[index]) ^ static_cast<uint32_t>(key ^ time);
            // The key and the time also set bits above the input's width; the remainder removes
            // them.
            inputs[index] = static_cast<uint16_t>(value % (1u << kInputBits[index]));
        }
    }
    // `from` is no longer needed here, so it may be the same command as `to`.
    to = CommandOf(time, inputs);
}
