/*
 * Decompresses a raw DEFLATE stream into a buffer of fixed size. `Inflater` reads block after
 * block until one is marked as the last or fails; a block holds either plain bytes or symbols of
 * two Huffman codes, which are fixed or described in the block itself. All steps draw from one
 * `BitReader` and append at one write position, so reads must keep the order of the format. Input
 * that ends early yields zeros instead of an error, which is why the loops and `Run` ask `RanOut`.
 */
#include "renderer/common/images/codecs/inflate.h"

#include <algorithm>
#include <array>

namespace {

using enum InflateStatus;

enum BlockType { kStored, kFixed, kDynamic };
enum RepeatSymbol { kRepeatLast = 16, kRepeatZero, kRepeatZeroLong };

constexpr int kLongestCode = 15;
constexpr int kEndOfBlock = 256;
constexpr int kFirstLengthSymbol = 257;
constexpr int kLiteralSymbols = 286;
// The fixed code has words for symbols 286 and 287 too. They take part in building the code, but
// `ReadSymbols` refuses them.
constexpr int kFixedLiteralSymbols = 288;
constexpr int kDistanceSymbols = 30;
constexpr int kNoSymbol = -1;
constexpr std::array<uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

/// The values that a symbol stands for: `base` plus so many further bits.
struct ValueRange {
    uint16_t base;
    uint8_t extraBits;
};

/// Ranges that follow each other without gaps. After two groups of single values, each group doubles their width.
template <size_t Count>
constexpr std::array<ValueRange, Count> MakeRanges(int first, int groupSize) {
    std::array<ValueRange, Count> ranges{};
    for (int i = 0; i < static_cast<int>(Count); ++i) {
        // For distances, with groups of two, the bases run 1, 2, 3, 4, 5, 7, 9, 13 and the extra
        // bits 0, 0, 0, 0, 1, 1, 2, 2.
        const int extraBits = std::max(i / groupSize - 1, 0);
        ranges[i] = {static_cast<uint16_t>(first), static_cast<uint8_t>(extraBits)};
        first += 1 << extraBits;
    }
    return ranges;
}

constexpr auto kDistanceRanges = MakeRanges<kDistanceSymbols>(1, 2);
constexpr auto kLengthRanges = [] {
    auto ranges = MakeRanges<kLiteralSymbols - kFirstLengthSymbol>(3, 4);
    // The longest match has a symbol of its own without extra bits. The pattern would have given
    // base 259 and 6 bits.
    ranges.back() = {258, 0};
    return ranges;
}();
/// By RepeatSymbol.
constexpr ValueRange kRepeatRanges[] = {{3, 2}, {3, 3}, {11, 7}};

/// Gives zeros past the end, and remembers that it did.
class BitReader {
public:
    explicit BitReader(ByteSpan bytes) : bytes_(bytes) {}

    // Only consumed bits count, so peeking past the end is harmless. With one byte of input,
    // `Peek(15)` loads 16 bits and leaves this false; skipping 9 of them makes it true.
    bool RanOut() const { return position_ * 8 - held_ > uint64_t{bytes_.size()} * 8; }

    /// Up to 16 bits.
    unsigned Peek(int count) {
        // New bytes go above the bits already held, so the lowest bit of a byte comes out first.
        // The position also advances past the end, which `RanOut` depends on.
        for (; held_ < count; held_ += 8, ++position_) {
            if (position_ < bytes_.size()) buffer_ |= unsigned{bytes_[static_cast<size_t>(position_)]} << held_;
        }
        return buffer_ & ((1u << count) - 1);
    }
    // The bits must have been loaded before, since `held_` may not become negative.
    void Skip(int count) {
        buffer_ >>= count;
        held_ -= count;
    }
    int Take(int count) {
        const unsigned bits = Peek(count);
        Skip(count);
        return static_cast<int>(bits);
    }
    int Take(ValueRange range) { return range.base + Take(range.extraBits); }
    // Bytes are loaded whole, so the remainder is what is left of a partly used byte. With 5 bits
    // held after a block's 3 header bits, those 5 are dropped.
    void AlignToByte() { Skip(held_ % 8); }

private:
    ByteSpan bytes_;
    uint64_t position_ = 0;
    uint32_t buffer_ = 0;
    int held_ = 0;
};

/// A canonical code, from the length of each symbol's word.
class HuffmanCode {
public:
    explicit HuffmanCode(ByteSpan lengths) {
        for (int length = 1; length <= kLongestCode; ++length) {
            // Symbols are listed by word length and then by number, the order in which a canonical
            // code hands out its words. Length 0 marks an unused symbol, which is left out.
            for (size_t symbol = 0; symbol < lengths.size(); ++symbol) {
                if (lengths[symbol] != length) continue;
                symbols_[symbolCount_++] = static_cast<uint16_t>(symbol);
                ++countOfLength_[length];
            }
            // Each further bit doubles the words still free. Lengths 1, 2, 2 leave 1 free word
            // after the first length and 0 after the second, so that code is complete.
            unusedWords_ = 2 * unusedWords_ - countOfLength_[length];
        }
    }

    bool IsComplete() const { return unusedWords_ == 0 || symbolCount_ == 0; }
    // A lone symbol leaves words unused but is accepted, as is a code without symbols, which a
    // block without matches may have for its distances.
    bool IsUsable() const { return IsComplete() || symbolCount_ == 1; }

    int Decode(BitReader& in) const {
        unsigned bits = in.Peek(kLongestCode);
        int rank = 0;  // Of the word so far, among those of its length that no shorter word begins.
        int shorterSymbols = 0;
        for (int length = 1; length <= kLongestCode; ++length, bits >>= 1) {
            // Words are stored from their highest bit on, unlike plain numbers, so the rank grows
            // bit by bit. With lengths 1, 2, 2 the bits 1, 0 give rank 1, which is not below the
            // one word of length 1; reduced to 0 and doubled, it selects the first symbol of
            // length 2.
            rank = 2 * rank + static_cast<int>(bits & 1);
            if (rank < countOfLength_[length]) {
                in.Skip(length);
                return symbols_[shorterSymbols + rank];
            }
            rank -= countOfLength_[length];
            shorterSymbols += countOfLength_[length];
        }
        in.Skip(kLongestCode);
        return kNoSymbol;
    }

private:
    std::array<int, kLongestCode + 1> countOfLength_{};
    std::array<uint16_t, kFixedLiteralSymbols> symbols_{};  ///< In the order of their words.
    int symbolCount_ = 0;
    int unusedWords_ = 1;  ///< Negative when there are more symbols than words.
};

HuffmanCode FixedLiteralCode() {
    std::array<uint8_t, kFixedLiteralSymbols> lengths;
    for (int symbol = 0; symbol < kFixedLiteralSymbols; ++symbol) {
        lengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
    }
    return HuffmanCode(lengths);
}

HuffmanCode FixedDistanceCode() {
    std::array<uint8_t, kDistanceSymbols> lengths;
    // Only 30 of the 32 words of five bits are given out. The other two decode to `kNoSymbol`.
    lengths.fill(5);
    return HuffmanCode(lengths);
}

class Inflater {
public:
    Inflater(std::span<uint8_t> out, ByteSpan in) : out_(out), in_(in) {}

    InflateResult Run() {
        InflateStatus status = kDone;
        for (bool last = false; !last && status == kDone;) {
            last = in_.Take(1);
            status = ReadBlock();
            // This overrides whatever the block reported, because zeros from past the end can look
            // like a valid block or like some other error.
            if (in_.RanOut()) status = kInputEnded;
        }
        return {status, written_};
    }

private:
    size_t Room() const { return out_.size() - written_; }

    InflateStatus ReadBlock() {
        static const HuffmanCode kFixedLiterals = FixedLiteralCode();
        static const HuffmanCode kFixedDistances = FixedDistanceCode();
        switch (in_.Take(2)) {
            case kStored: return ReadStoredBlock();
            case kFixed: return ReadSymbols(kFixedLiterals, kFixedDistances);
            case kDynamic: return ReadDynamicBlock();
            default: return kBadBlockType;
        }
    }

    InflateStatus ReadStoredBlock() {
        in_.AlignToByte();
        const int length = in_.Take(16);
        // The length is followed by its complement, as in 0x0005 and 0xFFFA, so the two differ in
        // all 16 bits.
        if ((in_.Take(16) ^ length) != UINT16_MAX) return kBadStoredLength;
        if (static_cast<size_t>(length) > Room()) return kOutputFull;
        for (int i = 0; i < length; ++i) out_[written_++] = static_cast<uint8_t>(in_.Take(8));
        return kDone;
    }

    InflateStatus ReadDynamicBlock() {
        const int literalCount = in_.Take(5) + kFirstLengthSymbol;
        const int distanceCount = in_.Take(5) + 1;
        const int codeLengthCount = in_.Take(4) + 4;
        // The 5-bit fields can ask for up to 288 and 32 symbols. This limit keeps both counts
        // within `storage` below and the distance symbols within `kDistanceRanges`.
        if (literalCount > kLiteralSymbols || distanceCount > kDistanceSymbols) return kTooManyCodes;

        std::array<uint8_t, kCodeLengthOrder.size()> codeLengths{};
        for (int i = 0; i < codeLengthCount; ++i) codeLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(in_.Take(3));
        const HuffmanCode lengthCode(codeLengths);
        // Stricter than for the other two codes: a lone symbol is not enough here.
        if (!lengthCode.IsComplete()) return kBadCodeLengthCode;

        std::array<uint8_t, kLiteralSymbols + kDistanceSymbols> storage;
        // Both sets of lengths are read as one run, since a repeat may start among the literals
        // and go on into the distances.
        const std::span lengths = std::span(storage).first(literalCount + distanceCount);
        if (const InflateStatus status = ReadLengths(lengthCode, lengths); status != kDone) return status;
        const HuffmanCode literals(lengths.first(literalCount));
        const HuffmanCode distances(lengths.last(distanceCount));
        if (!literals.IsUsable()) return kBadLiteralCode;
        if (!distances.IsUsable()) return kBadDistanceCode;
        return ReadSymbols(literals, distances);
    }

    InflateStatus ReadLengths(const HuffmanCode& code, std::span<uint8_t> lengths) {
        for (size_t filled = 0; filled < lengths.size();) {
            const int symbol = code.Decode(in_);
            if (symbol == kNoSymbol) return kBadSymbol;
            if (symbol < kRepeatLast) {
                lengths[filled++] = static_cast<uint8_t>(symbol);
                continue;
            }
            if (symbol == kRepeatLast && filled == 0) return kNothingToRepeat;
            const uint8_t length = symbol == kRepeatLast ? lengths[filled - 1] : 0;
            const size_t count = in_.Take(kRepeatRanges[symbol - kRepeatLast]);
            // `storage` starts out unset, so success has to mean that every length was filled, and
            // none beyond.
            if (count > lengths.size() - filled) return kTooManyLengths;
            std::fill_n(&lengths[filled], count, length);
            filled += count;
        }
        return kDone;
    }

    InflateStatus ReadSymbols(const HuffmanCode& literals, const HuffmanCode& distances) {
        // Without this check, the zeros past the end could go on decoding as symbols until the
        // output is full.
        while (!in_.RanOut()) {
            const int symbol = literals.Decode(in_);
            if (symbol == kEndOfBlock) return kDone;
            // Catches `kNoSymbol`, which is negative, as well as symbols 286 and 287 of the fixed
            // code.
            if (!B_InRange(symbol, kLiteralSymbols)) return kBadSymbol;
            if (symbol > kEndOfBlock) {
                const size_t length = in_.Take(kLengthRanges[symbol - kFirstLengthSymbol]);
                if (const InflateStatus status = CopyMatch(length, distances); status != kDone) return status;
            } else {
                if (Room() == 0) return kOutputFull;
                out_[written_++] = static_cast<uint8_t>(symbol);
            }
        }
        return kInputEnded;
    }

    InflateStatus CopyMatch(size_t length, const HuffmanCode& distances) {
        const int symbol = distances.Decode(in_);
        if (symbol == kNoSymbol) return kBadSymbol;
        const size_t distance = in_.Take(kDistanceRanges[symbol]);
        // A distance equal to `written_` reaches the first byte of the output. After "ab",
        // distance 2 with length 5 appends "ababa".
        if (distance > written_) return kDistanceTooFar;
        if (length > Room()) return kOutputFull;
        // Byte by byte, since a match may overlap what it produces.
        for (uint8_t& byte : out_.subspan(written_, length)) byte = *(&byte - distance);
        written_ += length;
        return kDone;
    }

    std::span<uint8_t> out_;
    BitReader in_;
    size_t written_ = 0;
};

}  // namespace

InflateResult Inflate(std::span<uint8_t> out, ByteSpan in) { return Inflater(out, in).Run(); }
