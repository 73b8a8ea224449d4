#include "engine/webui/awesomium/utf16.h"

#include "engine/platform/system.h"

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr char32_t kFirstSupplementary = 0x10000;

bool IsSurrogate(char32_t c) { return c >= kSurrogateFirst && c <= kSurrogateLast; }
bool IsHighSurrogate(char32_t c) { return c >= kSurrogateFirst && c < kLowSurrogateFirst; }
bool IsLowSurrogate(char32_t c) { return c >= kLowSurrogateFirst && c <= kSurrogateLast; }

/// The length of a sequence from its lead byte, and the smallest character that it may hold; 0 for a bad lead.
struct Utf8Lead {
    int length;
    char32_t minimum;
    char32_t bits;
};

Utf8Lead LeadOf(uint8_t byte) {
    if (byte < 0x80) return {1, 0, byte};
    if ((byte & 0xE0) == 0xC0) return {2, 0x80, byte & 0x1Fu};
    if ((byte & 0xF0) == 0xE0) return {3, 0x800, byte & 0x0Fu};
    if ((byte & 0xF8) == 0xF0) return {4, kFirstSupplementary, byte & 0x07u};
    return {0, 0, 0};
}

void AppendUtf16(char32_t c, std::u16string& out) {
    if (c < kFirstSupplementary) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    c -= kFirstSupplementary;
    out.push_back(static_cast<char16_t>(kSurrogateFirst + (c >> 10)));
    out.push_back(static_cast<char16_t>(kLowSurrogateFirst + (c & 0x3FF)));
}

/// The next character of UTF-16, or a value above U+10FFFF for a bad surrogate.
char32_t NextCharacter(std::u16string_view text, size_t& i) {
    const char32_t unit = text[i++];
    if (!IsSurrogate(unit)) return unit;
    if (!IsHighSurrogate(unit) || i == text.size() || !IsLowSurrogate(text[i])) return kMaxCodePoint + 1;
    const char32_t low = text[i++];
    return kFirstSupplementary + ((unit - kSurrogateFirst) << 10) + (low - kLowSurrogateFirst);
}

int Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < kFirstSupplementary ? 3 : 4; }

void WriteUtf8(char32_t c, char* out) {
    static constexpr uint8_t kLeadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};
    const int length = Utf8Length(c);
    if (length == 1) {
        out[0] = static_cast<char>(c);
        return;
    }
    for (int i = length - 1; i > 0; --i) {
        out[i] = static_cast<char>(0x80 | (c & 0x3F));
        c >>= 6;
    }
    out[0] = static_cast<char>(kLeadMarks[length] | c);
}

}  // namespace

bool Utf8ToUtf16(std::string_view text, std::u16string& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        const Utf8Lead lead = LeadOf(static_cast<uint8_t>(text[i]));
        if (lead.length == 0 || i + lead.length > text.size()) return false;
        char32_t c = lead.bits;
        for (int k = 1; k < lead.length; ++k) {
            const auto byte = static_cast<uint8_t>(text[i + k]);
            if ((byte & 0xC0) != 0x80) return false;
            c = c << 6 | (byte & 0x3F);
        }
        if (c < lead.minimum || c > kMaxCodePoint || IsSurrogate(c)) return false;
        AppendUtf16(c, out);
        i += lead.length;
    }
    return true;
}

std::u16string Utf8ToWide(std::string_view text) {
    std::u16string wide;
    if (text.empty() || Utf8ToUtf16(text, wide)) return wide;
    return Sys_WidenCodePageText(text);
}

int64_t Utf16ToUtf8Size(std::u16string_view text) {
    int64_t size = 1;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = NextCharacter(text, i);
        if (c > kMaxCodePoint) return -1;
        size += Utf8Length(c);
    }
    return size;
}

size_t Utf16ToUtf8(std::u16string_view text, char* out, size_t capacity) {
    const int64_t size = Utf16ToUtf8Size(text);
    if (size < 0 || static_cast<uint64_t>(size) > capacity) return 0;
    size_t written = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = NextCharacter(text, i);
        WriteUtf8(c, out + written);
        written += Utf8Length(c);
    }
    out[written++] = '\0';
    return written;
}
