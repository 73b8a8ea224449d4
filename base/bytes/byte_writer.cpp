/*
 * Grows one byte vector at its end; only PatchU32 writes over bytes already there.
 */
#include "base/bytes/byte_writer.h"

#include <cstring>

void ByteWriter::Bytes(ByteSpan bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

void ByteWriter::Zeros(size_t count) { bytes_.resize(bytes_.size() + count); }

void ByteWriter::Text(std::string_view text, size_t fieldSize) {
    // Leaves room for the terminator: "abcdef" in a field of 4 becomes "abc" and one zero.
    text = text.substr(0, fieldSize - 1);
    Text(text);
    Zeros(fieldSize - text.size());
}

void ByteWriter::PatchU32(size_t offset, uint32_t value) {
    std::memcpy(std::span(bytes_).subspan(offset, sizeof(value)).data(), &value, sizeof(value));
}
