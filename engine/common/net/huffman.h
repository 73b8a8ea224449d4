#pragma once

#include <array>
#include <cstdint>

// The one fixed prefix code of the wire, built from how often each byte occurs in a match.

constexpr int kHuffmanSymbols = 256;
constexpr int kMaxHuffmanBits = 12;

using ByteFrequencies = std::array<uint32_t, kHuffmanSymbols>;

/// A complete code: any run of bits begins with exactly one of its words.
struct HuffmanCode {
    explicit HuffmanCode(const ByteFrequencies& frequencies);

    struct Word {
        uint16_t bits;  ///< The first to be sent is the lowest.
        uint8_t length;
    };
    struct Match {
        uint8_t symbol;
        uint8_t length;
    };

    std::array<Word, kHuffmanSymbols> words;          ///< By byte.
    std::array<Match, 1 << kMaxHuffmanBits> matches;  ///< By the next bits of a stream.
};

extern const ByteFrequencies kWireByteFrequencies;
extern const HuffmanCode kWireCode;

/// How often this process has decoded each byte: the measure from which kWireByteFrequencies is derived.
extern ByteFrequencies decodedByteCounts;
