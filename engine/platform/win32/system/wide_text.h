#pragma once

#include <windows.h>

#include <span>

/// False when the text is not UTF-8 or does not fit.
inline bool Sys_WidenText(const char* text, std::span<wchar_t> out) {
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, out.data(), static_cast<int>(out.size())) > 0;
}
