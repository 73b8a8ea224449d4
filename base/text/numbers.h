#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Text to number, the same in every locale. Use these in place of atoi, atof and sscanf.

/// The lenient forms skip leading white space, stop at the first character that is not part of a decimal number, and
/// give 0 when there is none. `used` receives the number of characters taken (0 without a number).

/// Saturates at the limits of the type.
int B_TextToInt(std::string_view text, size_t* used = nullptr);
int64_t B_TextToInt64(std::string_view text, size_t* used = nullptr);
/// Never infinite and never NaN: such texts give 0.
double BG_StrToFloat(std::string_view text, size_t* used = nullptr);
float B_TextToFloat(std::string_view text, size_t* used = nullptr);

/// The strict forms take the whole text or nothing, and refuse a value that overflows.

/// Digits only.
std::optional<uint64_t> B_ParseUInt64(std::string_view text);
std::optional<uint32_t> B_ParseUnsignedDecimal(std::string_view text);
/// Digits after an optional sign.
std::optional<int32_t> B_ParseSignedDecimal(std::string_view text);
/// A finite decimal number, with an optional sign and exponent.
std::optional<double> B_ParseDouble(std::string_view text);
/// Hexadecimal digits, without a prefix.
std::optional<uint32_t> B_ParseHex(std::string_view text);

/// Reads numbers that stand one after another, as in "0 0 24". Returns how many it found; the rest stay as they are.
template <typename... Numbers>
int B_ScanNumbers(std::string_view text, Numbers&... numbers) {
    int found = 0;
    const auto scan = [&]<typename Number>(Number& number) {
        size_t used = 0;
        Number value;
        if constexpr (Number(0.5) == Number(0)) {
            value = static_cast<Number>(B_TextToInt(text, &used));
        } else {
            value = B_TextToFloat(text, &used);
        }
        if (used == 0) return false;
        number = value;
        text.remove_prefix(used);
        ++found;
        return true;
    };
    (void)(scan(numbers) && ...);
    return found;
}
