#include "tools/web_runtime/text/utf.h"

#include <array>

#include "base/text/text.h"
#include "base/text/utf16.h"

namespace zarn::webrt::text {
namespace {

/// Bytes from here on begin a sequence; the shared decoder gives one that it cannot read back as this byte alone.
constexpr char32_t kFirstMultiByteLead = 0x80;
constexpr size_t kLongestUtf8Sequence = 4;

}  // namespace

std::optional<Decoded> DecodeUtf8(std::string_view bytes, size_t at) {
    if (at >= bytes.size()) return std::nullopt;
    const DecodedCharacter character = B_DecodeUTF8(bytes.substr(at));
    if (character.length == 1 && character.codepoint >= kFirstMultiByteLead) return std::nullopt;
    return Decoded{character.codepoint, static_cast<size_t>(character.length)};
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    std::array<char, kLongestUtf8Sequence> bytes;
    int length = B_EncodeUTF8(codePoint, bytes);
    if (length == 0) length = B_EncodeUTF8(kReplacement, bytes);
    out.append(bytes.data(), static_cast<size_t>(length));
}

void AppendUtf16(std::u16string& out, char32_t codePoint) {
    if (codePoint > kLastCodepoint || B_IsSurrogate(codePoint)) codePoint = kReplacement;
    if (codePoint < kFirstPairedCodepoint) {
        out += static_cast<char16_t>(codePoint);
        return;
    }
    const SurrogatePair pair = B_SplitSurrogates(codePoint);
    out += pair.high;
    out += pair.low;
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
        if (B_IsLowSurrogate(codePoint)) return std::nullopt;
        if (B_IsHighSurrogate(codePoint)) {
            if (at + 1 >= units.size()) return std::nullopt;
            const char32_t low = units[at + 1];
            if (!B_IsLowSurrogate(low)) return std::nullopt;
            codePoint = B_JoinSurrogates(codePoint, low);
            ++at;
        }
        AppendUtf8(out, codePoint);
    }
    return out;
}

}  // namespace zarn::webrt::text
