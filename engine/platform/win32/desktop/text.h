/*
 * Converts between the system's wide strings and byte strings and finds the path of a loaded
 * module, with inline functions that keep no state.
 */
#pragma once

#include <windows.h>

#include <optional>
#include <string>

/// Nothing when the text is not of that code page.
inline std::optional<std::wstring> WIN_Widen(std::string_view text, UINT codePage, DWORD flags) {
    const auto convert = [&](wchar_t* out, size_t room) {
        return MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), out,
                                   static_cast<int>(room));
    };
    // UTF-8 never gives more wide units than it has bytes, so one call with this much room is
    // enough.
    std::wstring wide(text.size(), L'\0');
    wide.resize(convert(wide.data(), wide.size()));
    // The system answers 0 both for a failure and for empty input; only the first is an error.
    if (wide.empty() && !text.empty()) return std::nullopt;
    return wide;
}

inline std::string WIN_ToUtf8(std::wstring_view wide) {
    // A single unit takes up to three bytes, and a surrogate pair takes four for its two units.
    constexpr size_t kMaxBytesPerUnit = 3;
    std::string text(wide.size() * kMaxBytesPerUnit, '\0');
    text.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                                    static_cast<int>(text.size()), nullptr, nullptr));
    return text;
}

inline std::string WIN_ModulePath(void* module) {
    char path[MAX_PATH];
    // The returned length bounds the string; a failure returns 0 and gives an empty path.
    return {path, GetModuleFileNameA(static_cast<HMODULE>(module), path, sizeof(path))};
}
