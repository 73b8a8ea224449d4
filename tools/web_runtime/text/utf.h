#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 and UTF-16, strictly: overlong forms, surrogates in UTF-8 and unpaired surrogates in UTF-16 are errors.
namespace zarn::webrt::text {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char16_t kHighSurrogateFirst = 0xD800;
constexpr char16_t kLowSurrogateFirst = 0xDC00;
constexpr char16_t kSurrogateEnd = 0xE000;

/// The code point that starts at `at` and the bytes it takes, or nothing when the bytes there are not UTF-8.
struct Decoded {
    char32_t codePoint;
    size_t length;
};
std::optional<Decoded> DecodeUtf8(std::string_view bytes, size_t at);

void AppendUtf8(std::string& out, char32_t codePoint);
void AppendUtf16(std::u16string& out, char32_t codePoint);

/// Nothing when the input is not valid in its encoding.
std::optional<std::u16string> Utf8ToUtf16(std::string_view bytes);
std::optional<std::string> Utf16ToUtf8(std::u16string_view units);

}  // namespace zarn::webrt::text
