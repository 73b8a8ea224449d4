#include "steam/common/utf8.h"

#include <cstdint>

namespace zarn::steam {

namespace {

constexpr char32_t kLowestOfThreeBytes = 0x800;
constexpr char32_t kLowestOfFourBytes = 0x10000;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kHighestCodePoint = 0x10FFFF;
/// Bytes below this stand alone.
constexpr uint8_t kFirstNonAscii = 0x80;
constexpr uint8_t kFirstContinuation = 0x80;
constexpr uint8_t kLastContinuation = 0xBF;
/// Each continuation byte carries six bits of the code point.
constexpr int kContinuationBits = 6;
constexpr uint8_t kContinuationPayload = 0x3F;

/// A lead byte: how many continuation bytes follow it and the bits that it carries. Zero continuations: invalid.
struct Lead {
    uint8_t first;
    uint8_t last;
    int continuations;
    uint8_t payloadMask;
};
constexpr Lead kLeads[] = {
    {0xC2, 0xDF, 1, 0x1F},
    {0xE0, 0xEF, 2, 0x0F},
    {0xF0, 0xF4, 3, 0x07},
};

constexpr bool IsContinuation(uint8_t byte) { return byte >= kFirstContinuation && byte <= kLastContinuation; }

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const uint8_t lead = static_cast<uint8_t>(bytes[at]);
        if (lead < kFirstNonAscii) {
            ++at;
            continue;
        }
        const Lead* kind = nullptr;
        for (const Lead& candidate : kLeads)
            if (lead >= candidate.first && lead <= candidate.last) kind = &candidate;
        if (!kind || bytes.size() - at <= static_cast<size_t>(kind->continuations)) return false;

        char32_t codePoint = lead & kind->payloadMask;
        for (int index = 1; index <= kind->continuations; ++index) {
            const uint8_t next = static_cast<uint8_t>(bytes[at + index]);
            if (!IsContinuation(next)) return false;
            codePoint = codePoint << kContinuationBits | (next & kContinuationPayload);
        }
        if (kind->continuations == 2 && codePoint < kLowestOfThreeBytes) return false;
        if (kind->continuations == 3 && codePoint < kLowestOfFourBytes) return false;
        if (codePoint >= kFirstSurrogate && codePoint <= kLastSurrogate) return false;
        if (codePoint > kHighestCodePoint) return false;
        at += kind->continuations + 1;
    }
    return true;
}

}  // namespace zarn::steam
