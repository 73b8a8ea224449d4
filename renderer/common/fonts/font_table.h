#pragma once

#include "base/bytes/byte_reader.h"

/// Big-endian fields at offsets from one table's start, in a font file whose end is checked on every read: a field
/// that does not lie wholly inside the file reads as zero. The offsets and counts in a font come from the file too,
/// so every lookup in it reads through one of these.
class FontTable {
public:
    FontTable(ByteSpan font, uint64_t start) : font_(font), start_(start) {}

    uint8_t U8(uint64_t at) const { return Inside(at, 1) ? font_[start_ + at] : 0; }
    uint16_t U16(uint64_t at) const { return static_cast<uint16_t>(U8(at) << 8 | U8(at + 1)); }
    int16_t I16(uint64_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(uint64_t at) const { return uint32_t{U16(at)} << 16 | U16(at + 2); }
    /// The table that a 16-bit offset at `at` points to.
    FontTable Child(uint64_t at) const { return {font_, start_ + U16(at)}; }
    /// Whether `size` bytes at `at` lie inside the file.
    bool Inside(uint64_t at, uint64_t size) const {
        return start_ <= font_.size() && at <= font_.size() - start_ && size <= font_.size() - start_ - at;
    }

private:
    ByteSpan font_;
    uint64_t start_;
};

/// Finds one of `count` sorted records by a comparison of the sought key with record i (negative when it sorts
/// before it); -1 when none compares equal.
template <typename Compare>
int64_t R_FontSearch(int64_t count, Compare compare) {
    int64_t low = 0;
    int64_t high = count - 1;
    while (low <= high) {
        const int64_t middle = (low + high) / 2;
        const int order = compare(middle);
        if (order == 0) return middle;
        if (order < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return -1;
}

inline int R_FontOrder(int64_t sought, int64_t found) { return sought < found ? -1 : sought > found ? 1 : 0; }
