#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/bytes/byte_reader.h"

/// Builds a file in memory from little-endian fields.
class ByteWriter {
public:
    void U8(uint8_t value) { bytes_.push_back(value); }
    void I8(int8_t value) { Write(value); }
    void U16(uint16_t value) { Write(value); }
    void I16(int16_t value) { Write(value); }
    void U32(uint32_t value) { Write(value); }
    void I32(int32_t value) { Write(value); }
    void U64(uint64_t value) { Write(value); }
    void BigU16(uint16_t value) { U16(B_Swap16(value)); }
    void BigU32(uint32_t value) { U32(B_Swap32(value)); }
    void F32(float value) { Write(value); }
    void Vector(Vec3 value) { Write(value); }

    void Bytes(ByteSpan bytes);
    void Zeros(size_t count);
    /// The characters alone, without a terminator.
    void Text(std::string_view text) { Bytes(AsBytes(text)); }
    /// A field of a fixed size: cut to fit, terminated and filled with zeros.
    void Text(std::string_view text, size_t fieldSize);
    /// Adds zeros up to a multiple of `alignment`, which is a power of two.
    void Align(unsigned alignment) { Zeros(B_AlignUp(Size(), alignment) - Size()); }

    /// Overwrites a field that was written before its value was known.
    void PatchU32(size_t offset, uint32_t value);

    size_t Size() const { return bytes_.size(); }
    ByteSpan Data() const { return bytes_; }
    /// Forgets the contents and keeps the storage.
    void Clear() { bytes_.clear(); }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    template <typename Field>
    void Write(const Field& value) {
        Bytes({reinterpret_cast<const uint8_t*>(&value), sizeof(value)});
    }

    std::vector<uint8_t> bytes_;
};
