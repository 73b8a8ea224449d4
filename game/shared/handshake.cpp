/*
 * Checks the length of each text before its digits are parsed, so that neither result can outgrow
 * 32 bits.
 */
#include "game/shared/handshake.h"

#include "base/text/numbers.h"
#include "base/text/text.h"

int BG_ParseSmallNumber(std::string_view text) {
    constexpr size_t kMaxDigits = 4;
    return text.size() <= kMaxDigits ? static_cast<int>(B_ParseUnsignedDecimal(text).value_or(0)) : 0;
}

std::optional<int32_t> BG_ParseExtensionMask(std::string_view text) {
    constexpr std::string_view kHexPrefix = "0x";
    constexpr size_t kMaxDigits = 8;
    const bool hexadecimal = B_HasPrefix(text, kHexPrefix);
    if (hexadecimal) text.remove_prefix(kHexPrefix.size());
    // A bare "0x" also ends here and gives 0.
    if (text.empty()) return 0;
    if (text.size() > kMaxDigits) return std::nullopt;
    const std::optional<uint32_t> mask = hexadecimal ? B_ParseHex(text) : B_ParseUnsignedDecimal(text);
    if (!mask) return std::nullopt;
    // Eight hexadecimal digits can set the top bit, so "0xffffffff" gives -1.
    return static_cast<int32_t>(*mask);
}
