#include "engine/common/net/huffman.h"

#include <algorithm>

namespace {

using WordLengths = std::array<int, kHuffmanSymbols>;

constexpr int kTreeNodes = 2 * kHuffmanSymbols - 1;
constexpr int kNoParent = -1;

/// The depth of each leaf of the optimal tree, with no byte counted as rarer than `floor`. Ties go to the lower node,
/// so that every machine builds the same tree.
WordLengths LeafDepths(const ByteFrequencies& frequencies, uint64_t floor) {
    std::array<uint64_t, kTreeNodes> weights{};
    std::array<int, kTreeNodes> parents;
    parents.fill(kNoParent);
    for (int symbol = 0; symbol < kHuffmanSymbols; ++symbol)
        weights[symbol] = std::max<uint64_t>(frequencies[symbol], floor);

    const auto adoptLightestRoot = [&](int parent) {
        int lightest = kNoParent;
        for (int node = 0; node < parent; ++node) {
            if (parents[node] == kNoParent && (lightest == kNoParent || weights[node] < weights[lightest]))
                lightest = node;
        }
        parents[lightest] = parent;
        weights[parent] += weights[lightest];
    };
    for (int parent = kHuffmanSymbols; parent < kTreeNodes; ++parent) {
        adoptLightestRoot(parent);
        adoptLightestRoot(parent);
    }

    WordLengths depths{};
    for (int symbol = 0; symbol < kHuffmanSymbols; ++symbol) {
        for (int node = symbol; parents[node] != kNoParent; node = parents[node]) ++depths[symbol];
    }
    return depths;
}

/// Raises the rarest bytes until no word is too long for the decoding table.
WordLengths LimitedLengths(const ByteFrequencies& frequencies) {
    uint64_t total = 0;
    for (const uint32_t count : frequencies) total += count;
    for (uint64_t floor = (total >> (kMaxHuffmanBits + 1)) + 1;; floor *= 2) {
        const WordLengths lengths = LeafDepths(frequencies, floor);
        if (*std::max_element(lengths.begin(), lengths.end()) <= kMaxHuffmanBits) return lengths;
    }
}

uint16_t ReverseBits(unsigned value, int length) {
    unsigned reversed = 0;
    for (int bit = 0; bit < length; ++bit) reversed = reversed << 1 | (value >> bit & 1);
    return static_cast<uint16_t>(reversed);
}

}  // namespace

/// The canonical code of those lengths: words count upward, by length and then by byte.
HuffmanCode::HuffmanCode(const ByteFrequencies& frequencies) {
    const WordLengths lengths = LimitedLengths(frequencies);
    unsigned next = 0;
    for (uint8_t length = 1; length <= kMaxHuffmanBits; ++length, next <<= 1) {
        for (int symbol = 0; symbol < kHuffmanSymbols; ++symbol) {
            if (lengths[symbol] != length) continue;
            words[symbol] = {ReverseBits(next++, length), length};
            for (size_t index = words[symbol].bits; index < matches.size(); index += size_t{1} << length) {
                matches[index] = {static_cast<uint8_t>(symbol), length};
            }
        }
    }
}

const HuffmanCode kWireCode(kWireByteFrequencies);
ByteFrequencies decodedByteCounts;
