#pragma once

/// Bits in a byte, for sizes and shifts that count bits.
constexpr int kByteBits = 8;
