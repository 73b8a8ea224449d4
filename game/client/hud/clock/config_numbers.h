#pragma once

#include <optional>
#include <string_view>

// Whole numbers in configstrings. Both forms read an empty text as 0, read base 10 with an optional sign, and fail on a
// text without digits or on a value beyond 32 bits.

/// Blanks, tabs and line ends may follow the digits.
std::optional<int> CG_ParseIntegerLoose(std::string_view text);
/// Nothing may follow the digits.
std::optional<int> CG_ParseIntegerStrict(std::string_view text);
/// A missing key reads as 0.
std::optional<int> CG_InfoIntegerStrict(std::string_view info, std::string_view key);
