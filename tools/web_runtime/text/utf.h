#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 and UTF-16, strictly: overlong forms, surrogates in UTF-8 and unpaired surrogates in UTF-16 are errors.
namespace zarn::webrt::text {

constexpr char32_t kReplacement = 0xFFFD;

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
