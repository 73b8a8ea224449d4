/*
 * Reads configstring numbers through one parser, whose flag alone separates the loose form from
 * the strict one.
 */
#include "game/client/hud/clock/config_numbers.h"

#include <charconv>

#include "base/text/info.h"

namespace {

constexpr bool IsLineSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::optional<int> ParseInteger(std::string_view text, bool allowTrailingSpace) {
    if (text.empty()) return 0;
    // from_chars accepts a minus sign but no plus. A lone "+" is left without digits and fails.
    if (text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return std::nullopt;
    // "12\n" passes only in the loose form; "12x" fails in both.
    for (const char* rest = end; rest != text.data() + text.size(); ++rest) {
        if (!allowTrailingSpace || !IsLineSpace(*rest)) return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<int> CG_ParseIntegerLoose(std::string_view text) { return ParseInteger(text, true); }

std::optional<int> CG_ParseIntegerStrict(std::string_view text) { return ParseInteger(text, false); }

std::optional<int> CG_InfoIntegerStrict(std::string_view info, std::string_view key) {
    return CG_ParseIntegerStrict(Info_Find(info, key));
}
