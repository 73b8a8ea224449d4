/*
 * Basic text operations: comparing without case, bounded copying and joining, splitting in place,
 * and UTF-8 in both directions. Comparisons fold ASCII case and give -1, 0 or 1. The copying
 * functions end in the B_strncpyz that takes a span, which cuts to fit and writes the terminator,
 * so it is the one place to keep right. Decoding and encoding share one table of sequence forms
 * and one validity check.
 */
#include "base/text/text.h"

#include <algorithm>
#include <cstring>

#include "base/host.h"
#include "base/text/utf16.h"

namespace {

constexpr int Sign(int value) { return (value > 0) - (value < 0); }

// Goes through unsigned char so that bytes from 0x80 up sort after ASCII, whether or not char is
// signed.
constexpr int Folded(char c) { return static_cast<unsigned char>(B_ToLower(c)); }

/// The UTF-8 forms of two, three and four bytes.
struct SequenceForm {
    unsigned char leadMask;
    unsigned char leadBits;
    int length;
    char32_t smallest;
    char32_t largest;
};
constexpr SequenceForm kSequenceForms[] = {
    {0xE0, 0xC0, 2, 0x80, 0x7FF},
    {0xF0, 0xE0, 3, 0x800, 0xFFFF},
    {0xF8, 0xF0, 4, 0x10000, 0x10FFFF},
};
constexpr int kBitsPerContinuation = 6;
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuationBits = 0x80;
constexpr unsigned char kContinuationPayload = 0x3F;

// Each codepoint has one valid length. The lower bound refuses longer spellings of small values,
// and surrogates are no characters of their own.
constexpr bool Encodes(const SequenceForm& form, char32_t codepoint) {
    return codepoint >= form.smallest && codepoint <= form.largest && !B_IsSurrogate(codepoint);
}

}  // namespace

// A field without a terminator gives its full size, which callers compare with the field's size to
// detect that case.
std::string_view B_FieldText(std::span<const char> field) {
    const std::string_view whole(field.data(), field.size());
    return whole.substr(0, whole.find('\0'));
}

int B_CompareNoCase(std::string_view a, std::string_view b) {
    const size_t shared = std::min(a.size(), b.size());
    for (size_t i = 0; i < shared; ++i) {
        if (const int difference = Folded(a[i]) - Folded(b[i])) return Sign(difference);
    }
    // With equal shared parts the longer text is greater: "abc" against "ab" gives 1.
    return (a.size() > shared) - (b.size() > shared);
}

int B_CompareNoCase(const char* a, const char* b) {
    // Null sorts before any text, and two nulls are equal.
    if (!a || !b) return (a != nullptr) - (b != nullptr);
    // Testing one side for the end is enough: if the other ends first, its terminator differs and
    // stops the loop.
    for (; *a && Folded(*a) == Folded(*b); ++a) ++b;
    return Sign(Folded(*a) - Folded(*b));
}

int B_CompareNoCaseN(std::string_view a, std::string_view b, size_t count) {
    return B_CompareNoCase(a.substr(0, count), b.substr(0, count));
}

int B_CompareN(std::string_view a, std::string_view b, size_t count) {
    return Sign(a.substr(0, count).compare(b.substr(0, count)));
}

bool B_SameTextNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && B_CompareNoCase(a, b) == 0;
}

bool B_SameTextNoCaseN(std::string_view a, std::string_view b, size_t count) {
    return B_CompareNoCaseN(a, b, count) == 0;
}

bool B_SameSecret(std::string_view a, std::string_view b) {
    // Starts from the lengths, or a text would equal itself with zero bytes appended. The loop
    // does not stop at a difference, so its duration does not tell where the texts part.
    size_t difference = a.size() ^ b.size();
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        difference |= static_cast<unsigned char>((i < a.size() ? a[i] : 0) ^ (i < b.size() ? b[i] : 0));
    }
    return difference == 0;
}

bool B_HasPrefix(std::string_view text, std::string_view prefix) {
    // A text shorter than the prefix is still shorter after the cut, and so fails on length.
    return B_SameTextNoCase(text.substr(0, prefix.size()), prefix);
}

bool B_HasSuffix(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && B_SameTextNoCase(text.substr(text.size() - suffix.size()), suffix);
}

size_t B_FindNoCase(std::string_view text, std::string_view pattern) {
    // Adding on the left avoids an unsigned subtraction that would wrap when the pattern is longer
    // than the text. An empty pattern is found at 0.
    for (size_t start = 0; start + pattern.size() <= text.size(); ++start) {
        if (B_HasPrefix(text.substr(start), pattern)) return start;
    }
    return std::string_view::npos;
}

std::string_view B_Trim(std::string_view text) {
    while (!text.empty() && B_IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && B_IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

void B_strncpyz(std::span<char> out, std::string_view text) {
    if (out.empty()) B_HostError("B_strncpyz: destsize < 1");
    const size_t length = std::min(text.size(), out.size() - 1);
    // The source may overlap the destination, as when a buffer's own text is shifted. An empty
    // view may hold a null pointer, so a length of 0 skips the call.
    if (length > 0) std::memmove(out.data(), text.data(), length);
    out[length] = '\0';
}

void B_strncpyz(char* out, const char* text, ptrdiff_t size) {
    if (!out) B_HostError("B_strncpyz: NULL dest");
    if (!text) B_HostError("B_strncpyz: NULL src");
    const size_t room = static_cast<size_t>(std::max<ptrdiff_t>(size, 0));
    // strnlen looks at no more than `room` bytes, so a longer source need not be terminated within
    // them. A size of zero or less becomes an empty span, which the other form reports.
    B_strncpyz({out, room}, {text, strnlen(text, room)});
}

void B_CopyPadded(std::span<char> out, std::string_view text) {
    B_strncpyz(out, text);
    // Clears everything behind the text, so no old bytes remain in a field that is stored or sent
    // whole. A text that fills or exceeds the field leaves nothing to clear.
    std::ranges::fill(out.subspan(std::min(text.size(), out.size())), '\0');
}

void B_strcat(std::span<char> out, std::string_view text) {
    const size_t used = B_FieldText(out).size();
    if (used == out.size()) B_HostError("B_strcat: already overflowed");
    B_strncpyz(out.subspan(used), text);
}

void B_ShortenMiddle(std::string_view text, std::span<char> out) {
    constexpr std::string_view kGap = "...";
    if (text.size() < out.size() || out.size() <= kGap.size()) return B_strncpyz(out, text);
    // With 11 bytes, 11 - 1 - 3 = 7 characters are kept, three from the front and four from the
    // back: "abcdefghijklmnop" becomes "abc...mnop".
    const size_t kept = out.size() - 1 - kGap.size();
    B_strncpyz(out, text.substr(0, kept / 2));
    B_strcat(out, kGap);
    B_strcat(out, text.substr(text.size() - (kept - kept / 2)));
}

char* B_LowercaseInPlace(char* text) {
    for (char* c = text; *c; ++c) *c = B_ToLower(*c);
    return text;
}

char* B_UppercaseInPlace(char* text) {
    for (char* c = text; *c; ++c) *c = B_ToUpper(*c);
    return text;
}

bool B_ReplaceChar(char from, char to, char* text) {
    bool replaced = false;
    // A null text counts as one without a match.
    for (; text && *text; ++text) {
        if (*text != from) continue;
        *text = to;
        replaced = true;
    }
    return replaced;
}

// Cuts the text up by writing terminators into it; the fields point into that same memory and live
// as long as it does. Blanks before a field are skipped unless the separator is itself a control
// character such as a tab.
int B_SplitFields(char* text, std::span<char*> fields, char separator) {
    const auto skipBlanks = [&] {
        while (separator >= ' ' && *text && static_cast<unsigned char>(*text) <= ' ') ++text;
    };
    size_t count = 0;
    skipBlanks();
    while (count < fields.size()) {
        fields[count++] = text;
        char* const end = std::strchr(text, separator);
        // The last available field keeps the rest uncut: "a b c" into two fields gives "a" and "b
        // c".
        if (!end || count == fields.size()) break;
        *end = '\0';
        text = end + 1;
        skipBlanks();
        // Trailing spaces add no empty field when space separates, whereas "a," split at commas
        // gives "a" and "".
        if (separator == ' ' && !*text) break;
    }
    // Unused fields point at a terminator, so callers can read them as empty strings without a
    // null check.
    std::ranges::fill(fields.subspan(count), text + std::strlen(text));
    return static_cast<int>(count);
}

// The text must not be empty. Anything malformed or cut short yields its first byte alone with
// length 1, so a caller that advances by the length always moves on.
DecodedCharacter B_DecodeUTF8(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    const DecodedCharacter alone = {lead, 1};
    for (const SequenceForm& form : kSequenceForms) {
        if ((lead & form.leadMask) != form.leadBits) continue;
        if (text.size() < static_cast<size_t>(form.length)) return alone;
        char32_t codepoint = lead & ~form.leadMask;
        for (const char byte : text.substr(1, form.length - 1)) {
            if ((byte & kContinuationMask) != kContinuationBits) return alone;
            // The bytes E2 82 AC start with 2, then give 2 << 6 | 2 = 0x82, then 0x82 << 6 | 0x2C
            // = 0x20AC.
            codepoint = codepoint << kBitsPerContinuation | (byte & kContinuationPayload);
        }
        // C0 80 would decode to 0, below the two-byte minimum of 0x80, so it is rejected here.
        return Encodes(form, codepoint) ? DecodedCharacter{codepoint, form.length} : alone;
    }
    return alone;
}

int B_EncodeUTF8(char32_t codepoint, std::span<char, 4> out) {
    if (codepoint < kSequenceForms[0].smallest) {
        out[0] = static_cast<char>(codepoint);
        return 1;
    }
    for (const SequenceForm& form : kSequenceForms) {
        if (!Encodes(form, codepoint)) continue;
        // Fills from the last byte, six bits at a time; what remains of the codepoint afterwards
        // is the payload of the lead byte. No terminator is written.
        for (int i = form.length - 1; i > 0; --i, codepoint >>= kBitsPerContinuation) {
            out[i] = static_cast<char>(kContinuationBits | (codepoint & kContinuationPayload));
        }
        out[0] = static_cast<char>(form.leadBits | codepoint);
        return form.length;
    }
    // Surrogates and values above 0x10FFFF have no form; `out` is left untouched.
    return 0;
}
