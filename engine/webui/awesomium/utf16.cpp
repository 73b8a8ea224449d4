/*
 * Converts between UTF-8 and UTF-16 one character at a time, refusing malformed text instead of
 * patching it. Towards UTF-16, the strict conversion comes first and the system's code page is the
 * fallback. Towards UTF-8, a measuring pass both validates the text and gives its size, and the
 * writing pass starts only once that size is known to fit.
 */
#include "engine/webui/awesomium/utf16.h"

#include <array>
#include <cstring>

#include "base/text/text.h"
#include "base/text/utf16.h"
#include "engine/platform/system.h"

namespace {

/// Bytes from here on begin a sequence; the shared decoder gives one that it cannot read back as this byte alone.
constexpr char32_t kFirstMultiByteLead = 0x80;
constexpr size_t kLongestUtf8Sequence = 4;

// A real character from U+0080 on takes at least two bytes, so length 1 with such a value can only
// be a failed decode.
bool Undecoded(const DecodedCharacter& character) {
    return character.length == 1 && character.codepoint >= kFirstMultiByteLead;
}

void AppendUtf16(char32_t c, std::u16string& out) {
    if (c < kFirstPairedCodepoint) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    const SurrogatePair pair = B_SplitSurrogates(c);
    out.push_back(pair.high);
    out.push_back(pair.low);
}

/// The next character of UTF-16, or a value above U+10FFFF for a bad surrogate.
char32_t NextCharacter(std::u16string_view text, size_t& i) {
    const char32_t unit = text[i++];
    if (!B_IsSurrogate(unit)) return unit;
    if (!B_IsHighSurrogate(unit) || i == text.size() || !B_IsLowSurrogate(text[i])) return kLastCodepoint + 1;
    const char32_t low = text[i++];
    return B_JoinSurrogates(unit, low);
}

/// The UTF-8 form of a character that is no surrogate.
std::string_view Utf8Of(char32_t c, std::array<char, kLongestUtf8Sequence>& bytes) {
    return {bytes.data(), static_cast<size_t>(B_EncodeUTF8(c, bytes))};
}

}  // namespace

bool Utf8ToUtf16(std::string_view text, std::u16string& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        const DecodedCharacter character = B_DecodeUTF8(text.substr(i));
        if (Undecoded(character)) return false;
        AppendUtf16(character.codepoint, out);
        i += static_cast<size_t>(character.length);
    }
    return true;
}

std::u16string Utf8ToWide(std::string_view text) {
    std::u16string wide;
    // A failed strict pass may leave the characters before the bad sequence in `wide`; they are
    // dropped, and the code page reads the whole text anew.
    if (text.empty() || Utf8ToUtf16(text, wide)) return wide;
    return Sys_WidenCodePageText(text);
}

int64_t Utf16ToUtf8Size(std::u16string_view text) {
    // Starts at 1 for the terminator: an empty text gives 1, and U+00E9 alone gives 3.
    int64_t size = 1;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = NextCharacter(text, i);
        if (c > kLastCodepoint) return -1;
        std::array<char, kLongestUtf8Sequence> bytes;
        size += static_cast<int64_t>(Utf8Of(c, bytes).size());
    }
    return size;
}

size_t Utf16ToUtf8(std::u16string_view text, char* out, size_t capacity) {
    const int64_t size = Utf16ToUtf8Size(text);
    // Success writes at least the terminator, so 0 is free to mean failure; `out` is untouched
    // then.
    if (size < 0 || static_cast<uint64_t>(size) > capacity) return 0;
    size_t written = 0;
    for (size_t i = 0; i < text.size();) {
        std::array<char, kLongestUtf8Sequence> bytes;
        const std::string_view character = Utf8Of(NextCharacter(text, i), bytes);
        std::memcpy(out + written, character.data(), character.size());
        written += character.size();
    }
    out[written++] = '\0';
    return written;
}
