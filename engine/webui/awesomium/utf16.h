#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 and UTF-16, as the web runtime takes and gives its texts.

/// Strict: false for a sequence that is cut, too long, a surrogate or beyond U+10FFFF.
bool Utf8ToUtf16(std::string_view text, std::u16string& out);
/// As the runtime wants its texts: UTF-8, else the system's code page; empty for an empty text or one that neither
/// reads.
std::u16string Utf8ToWide(std::string_view text);
/// The bytes of the UTF-8 form with its terminator; -1 for a lone or reversed surrogate.
int64_t Utf16ToUtf8Size(std::u16string_view text);
/// Writes the UTF-8 form and its terminator when they fit; the bytes written with the terminator, else 0.
size_t Utf16ToUtf8(std::u16string_view text, char* out, size_t capacity);
