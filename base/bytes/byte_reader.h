#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/math/vec3.h"

using ByteSpan = std::span<const uint8_t>;

inline ByteSpan AsBytes(std::string_view text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }
inline std::string_view AsText(ByteSpan bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

constexpr uint16_t B_Swap16(uint16_t value) { return __builtin_bswap16(value); }
constexpr uint32_t B_Swap32(uint32_t value) { return __builtin_bswap32(value); }

/// The 32-bit value that four characters give when they are read from a file.
constexpr uint32_t B_FourCC(const char (&text)[5]) {
    return static_cast<uint32_t>(text[0] | text[1] << 8 | text[2] << 16 | text[3] << 24);
}

/// Reads little-endian fields from bytes that cannot be trusted. A read past the end gives zero and marks the reader
/// as failed for good, so a loader reads a whole record and asks Ok() once.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(ByteSpan bytes) : bytes_(bytes) {}

    bool Ok() const { return ok_; }
    void Fail() {
        ok_ = false;
        position_ = bytes_.size();
    }
    size_t Size() const { return bytes_.size(); }
    size_t Position() const { return position_; }
    size_t Remaining() const { return bytes_.size() - position_; }
    bool AtEnd() const { return Remaining() == 0; }

    /// Offsets and counts are signed and wide, so that a negative or huge field of a file fails and does not wrap.
    void Seek(int64_t offset) {
        if (!ok_ || !Holds(offset, 0)) return Fail();
        position_ = static_cast<size_t>(offset);
    }
    void Skip(int64_t count) { Bytes(count); }

    /// Whether `count` records of `stride` bytes lie at `offset`.
    bool Holds(int64_t offset, int64_t count, size_t stride = 1) const {
        const auto size = static_cast<int64_t>(bytes_.size());
        return offset >= 0 && offset <= size && count >= 0 && count <= (size - offset) / static_cast<int64_t>(stride);
    }

    /// A reader of `count` records at `offset`; a failed one when they are not all there.
    ByteReader Slice(int64_t offset, int64_t count, size_t stride = 1) const {
        if (Holds(offset, count, stride)) {
            return ByteReader(bytes_.subspan(static_cast<size_t>(offset), static_cast<size_t>(count) * stride));
        }
        ByteReader failed;
        failed.Fail();
        return failed;
    }

    /// The next bytes, or none when there are not that many.
    ByteSpan Bytes(int64_t count) {
        if (count < 0 || static_cast<uint64_t>(count) > Remaining()) {
            Fail();
            return {};
        }
        const ByteSpan taken = bytes_.subspan(position_, static_cast<size_t>(count));
        position_ += taken.size();
        return taken;
    }

    /// A text field of a fixed size, up to its first zero. The view is not terminated.
    std::string_view Text(int64_t fieldSize) {
        const std::string_view field = AsText(Bytes(fieldSize));
        return field.substr(0, field.find('\0'));
    }

    uint8_t U8() { return Read<uint8_t>(); }
    int8_t I8() { return Read<int8_t>(); }
    uint16_t U16() { return Read<uint16_t>(); }
    int16_t I16() { return Read<int16_t>(); }
    uint32_t U32() { return Read<uint32_t>(); }
    int32_t I32() { return Read<int32_t>(); }
    uint64_t U64() { return Read<uint64_t>(); }
    uint16_t BigU16() { return B_Swap16(U16()); }
    uint32_t BigU32() { return B_Swap32(U32()); }
    float F32() { return Read<float>(); }
    Vec3 Vector() { return {F32(), F32(), F32()}; }

private:
    static_assert(std::endian::native == std::endian::little);

    template <typename Field>
    Field Read() {
        Field value{};
        if (const ByteSpan taken = Bytes(sizeof(Field)); !taken.empty())
            __builtin_memcpy(&value, taken.data(), sizeof(Field));
        return value;
    }

    ByteSpan bytes_;
    size_t position_ = 0;
    bool ok_ = true;
};
