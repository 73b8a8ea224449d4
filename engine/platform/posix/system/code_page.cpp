#include <cstdint>

#include "engine/platform/system.h"

// Beside UTF-8 these systems have no code page of their own: each byte stands for the character of its value.
std::u16string Sys_WidenCodePageText(std::string_view text) {
    std::u16string wide;
    wide.reserve(text.size());
    for (const char c : text) wide.push_back(static_cast<uint8_t>(c));
    return wide;
}
