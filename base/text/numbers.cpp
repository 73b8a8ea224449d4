/*
 * Converts text to numbers with std::from_chars, which ignores the locale. The lenient functions
 * split off white space and sign, convert the magnitude and apply the sign afterwards, while the
 * strict ones return nothing unless the conversion ends exactly at the end of the text. The
 * narrower lenient forms call the wider ones and then bring the result into range.
 */
#include "base/text/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/text/text.h"

namespace {

/// What follows the white space and the sign at the start of a text.
struct Magnitude {
    std::string_view digits;
    bool negative;
};

Magnitude SplitSign(std::string_view text) {
    while (!text.empty() && B_IsSpace(text.front())) text.remove_prefix(1);
    const bool negative = text.starts_with('-');
    // Takes one sign at most. std::from_chars refuses a plus, so it has to go before the
    // conversion.
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    return {text, negative};
}

// Guards the floating-point conversions, since std::from_chars would also accept "inf", "nan" and
// a second minus. Both "5" and ".5" pass.
bool StartsWithNumber(std::string_view text) {
    if (text.starts_with('.')) text.remove_prefix(1);
    return !text.empty() && B_IsDigit(text.front());
}

template <typename Integer>
std::optional<Integer> ParseWhole(std::string_view text, int base = 10) {
    Integer value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace

int64_t B_TextToInt64(std::string_view text, size_t* used) {
    const auto [digits, negative] = SplitSign(text);
    constexpr uint64_t kLargest = std::numeric_limits<int64_t>::max();
    uint64_t magnitude = 0;
    const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // On overflow std::from_chars leaves the value untouched, so the limit is set by hand. Capping
    // before the sign is applied keeps both the cast and the negation in range.
    if (error == std::errc::result_out_of_range || magnitude > kLargest) magnitude = kLargest;
    // Counted from the start of the original text, so white space and sign are included: "  -12x"
    // gives -12 and 5 used.
    if (used) *used = error == std::errc::invalid_argument ? 0 : stop - text.data();
    return negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
}

int B_TextToInt(std::string_view text, size_t* used) {
    using Limits = std::numeric_limits<int>;
    // Clamped while still 64 bits wide: "3000000000" gives 2147483647 instead of wrapping.
    return static_cast<int>(std::clamp<int64_t>(B_TextToInt64(text, used), Limits::min(), Limits::max()));
}

double BG_StrToFloat(std::string_view text, size_t* used) {
    const auto [digits, negative] = SplitSign(text);
    if (used) *used = 0;
    if (!StartsWithNumber(digits)) return 0;
    double value = 0;
    // The error is not looked at: "1e999" leaves the value at 0, yet its five characters count as
    // used.
    const char* const stop = std::from_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    if (used) *used = stop - text.data();
    return negative ? -value : value;
}

float B_TextToFloat(std::string_view text, size_t* used) {
    const double value = BG_StrToFloat(text, used);
    // A finite double can exceed the float range, where the cast would be undefined: 1e39 gives 0.
    return std::abs(value) <= std::numeric_limits<float>::max() ? static_cast<float>(value) : 0;
}

std::optional<uint64_t> B_ParseUInt64(std::string_view text) { return ParseWhole<uint64_t>(text); }

std::optional<uint32_t> B_ParseUnsignedDecimal(std::string_view text) { return ParseWhole<uint32_t>(text); }

std::optional<int32_t> B_ParseSignedDecimal(std::string_view text) {
    // "+5" loses its plus. "+-5" keeps it and is therefore refused, where stripping would have let
    // it pass as -5.
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    return ParseWhole<int32_t>(text);
}

std::optional<double> B_ParseDouble(std::string_view text) {
    // Checked here because SplitSign would skip leading white space, which a strict form must
    // refuse.
    if (text.empty() || B_IsSpace(text.front())) return std::nullopt;
    const auto [digits, negative] = SplitSign(text);
    if (!StartsWithNumber(digits)) return std::nullopt;
    double value = 0;
    const char* const end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return negative ? -value : value;
}

// "0x1F" is refused: the conversion stops at the "x", short of the end.
std::optional<uint32_t> B_ParseHex(std::string_view text) { return ParseWhole<uint32_t>(text, 16); }
