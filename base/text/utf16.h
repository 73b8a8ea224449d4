#pragma once

// UTF-16 writes a character above U+FFFF as a high surrogate and then a low one, each holding ten bits of the
// character's distance from U+10000.
constexpr char32_t kLastCodepoint = 0x10FFFF;
constexpr char32_t kFirstPairedCodepoint = 0x10000;
constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
/// How many surrogates there are of each kind.
constexpr char32_t kSurrogatesOfAKind = 0x400;
constexpr int kBitsPerSurrogate = 10;

constexpr bool B_IsHighSurrogate(char32_t unit) { return unit - kFirstHighSurrogate < kSurrogatesOfAKind; }
constexpr bool B_IsLowSurrogate(char32_t unit) { return unit - kFirstLowSurrogate < kSurrogatesOfAKind; }
constexpr bool B_IsSurrogate(char32_t unit) { return unit - kFirstHighSurrogate < 2 * kSurrogatesOfAKind; }

/// The character that a high and a low surrogate stand for.
constexpr char32_t B_JoinSurrogates(char32_t high, char32_t low) {
    return kFirstPairedCodepoint + ((high - kFirstHighSurrogate) << kBitsPerSurrogate) + (low - kFirstLowSurrogate);
}

struct SurrogatePair {
    char16_t high;
    char16_t low;
};
/// The two units of a character from U+10000 to U+10FFFF.
constexpr SurrogatePair B_SplitSurrogates(char32_t codepoint) {
    const char32_t offset = codepoint - kFirstPairedCodepoint;
    return {static_cast<char16_t>(kFirstHighSurrogate + (offset >> kBitsPerSurrogate)),
            static_cast<char16_t>(kFirstLowSurrogate + offset % kSurrogatesOfAKind)};
}
