/*
 * Widens text from the system's ANSI code page to UTF-16, with an empty result on failure.
 */
#include <windows.h>

#include "engine/platform/system.h"
#include "engine/platform/win32/desktop/text.h"

std::u16string Sys_WidenCodePageText(std::string_view text) {
    const std::optional<std::wstring> wide = WIN_Widen(text, CP_ACP, 0);
    return wide ? std::u16string(wide->begin(), wide->end()) : std::u16string();
}
