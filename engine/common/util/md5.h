#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/bytes/byte_reader.h"

/// The MD5 digest of bytes given in any number of pieces.
class Md5 {
public:
    using Digest = std::array<uint8_t, 16>;

    Md5& Add(ByteSpan bytes);
    Digest Finish();

private:
    static constexpr size_t kBlockSize = 64;

    void MixBlock();

    std::array<uint32_t, 4> state_ = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    std::array<uint8_t, kBlockSize> block_{};
    uint64_t length_ = 0;
};

/// The digest of the text followed by the salt, as 32 upper-case digits; valid until the next call.
const char* Com_MD5Hex(std::string_view text, std::string_view salt = {});
/// The digest of the bytes followed by the salt, folded to 32 bits.
uint32_t Com_MD5Folded(ByteSpan bytes, ByteSpan salt = {});
