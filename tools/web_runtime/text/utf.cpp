#include "tools/web_runtime/text/utf.h"

namespace zarn::webrt::text {
namespace {

constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr uint8_t kContinuationMask = 0xC0;
constexpr uint8_t kContinuationTag = 0x80;

/// Lead bytes: how many bytes the sequence has, the payload bits of the lead, and the smallest code point it may
/// carry (anything smaller is an overlong form).
struct LeadForm {
    uint8_t mask, tag;
    size_t length;
    char32_t smallest;
};
constexpr LeadForm kLeadForms[] = {
    {0x80, 0x00, 1, 0},
    {0xE0, 0xC0, 2, 0x80},
    {0xF0, 0xE0, 3, 0x800},
    {0xF8, 0xF0, 4, 0x10000},
};

bool IsSurrogate(char32_t codePoint) { return codePoint >= kSurrogateFirst && codePoint <= kSurrogateLast; }

}  // namespace

std::optional<Decoded> DecodeUtf8(std::string_view bytes, size_t at) {
    if (at >= bytes.size()) return std::nullopt;
    const auto lead = static_cast<uint8_t>(bytes[at]);
    for (const LeadForm& form : kLeadForms) {
        if ((lead & form.mask) != form.tag) continue;
        if (bytes.size() - at < form.length) return std::nullopt;
        char32_t codePoint = lead & static_cast<uint8_t>(~form.mask);
        for (size_t i = 1; i < form.length; ++i) {
            const auto next = static_cast<uint8_t>(bytes[at + i]);
            if ((next & kContinuationMask) != kContinuationTag) return std::nullopt;
            codePoint = codePoint << 6 | (next & static_cast<uint8_t>(~kContinuationMask));
        }
        if (codePoint < form.smallest || codePoint > kMaxCodePoint || IsSurrogate(codePoint)) return std::nullopt;
        return Decoded{codePoint, form.length};
    }
    return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint > kMaxCodePoint || IsSurrogate(codePoint)) codePoint = kReplacement;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | codePoint >> 6);
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < kFirstSupplementary) {
        out += static_cast<char>(0xE0 | codePoint >> 12);
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | codePoint >> 18);
        out += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t codePoint) {
    if (codePoint > kMaxCodePoint || IsSurrogate(codePoint)) codePoint = kReplacement;
    if (codePoint < kFirstSupplementary) {
        out += static_cast<char16_t>(codePoint);
        return;
    }
    const char32_t offset = codePoint - kFirstSupplementary;
    out += static_cast<char16_t>(kHighSurrogateFirst + (offset >> 10));
    out += static_cast<char16_t>(kLowSurrogateFirst + (offset & 0x3FF));
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const std::optional<Decoded> decoded = DecodeUtf8(bytes, at);
        if (!decoded) return std::nullopt;
        AppendUtf16(out, decoded->codePoint);
        at += decoded->length;
    }
    return out;
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (size_t at = 0; at < units.size(); ++at) {
        char32_t codePoint = units[at];
        if (codePoint >= kLowSurrogateFirst && codePoint < kSurrogateEnd) return std::nullopt;
        if (codePoint >= kHighSurrogateFirst && codePoint < kLowSurrogateFirst) {
            if (at + 1 >= units.size()) return std::nullopt;
            const char32_t low = units[at + 1];
            if (low < kLowSurrogateFirst || low >= kSurrogateEnd) return std::nullopt;
            codePoint = kFirstSupplementary + ((codePoint - kHighSurrogateFirst) << 10) + (low - kLowSurrogateFirst);
            ++at;
        }
        AppendUtf8(out, codePoint);
    }
    return out;
}

}  // namespace zarn::webrt::text
