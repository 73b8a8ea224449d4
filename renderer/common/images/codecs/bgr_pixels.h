#pragma once

#include "base/math/color.h"

/// A pixel that is stored as blue, green, red and, when it is four bytes long, alpha.
inline ByteColor R_ReadBgrPixel(const uint8_t* bytes, size_t length) {
    return {bytes[2], bytes[1], bytes[0], length == sizeof(ByteColor) ? bytes[3] : uint8_t{UINT8_MAX}};
}
