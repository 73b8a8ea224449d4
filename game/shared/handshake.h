#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The server game and the client game recognise each other by "zarn_hello" and "zarn_ack".

constexpr int kExtensionProtocol = 1;
/// The one extension that either side knows.
constexpr int32_t kKnownExtensions = 0x1;

/// One to four decimal digits; anything else gives 0.
int BG_ParseSmallNumber(std::string_view text);
/// At most eight digits, hexadecimal after "0x"; no digits at all give 0.
std::optional<int32_t> BG_ParseExtensionMask(std::string_view text);
