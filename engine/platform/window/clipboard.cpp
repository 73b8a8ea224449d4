/*
 * Cuts the clipboard's text down to its first line and hands it out in a zone block.
 */
#include "engine/platform/window/clipboard.h"

#include "engine/common/memory/zone.h"
#include "engine/platform/window/native.h"

std::string_view WIN_FirstClipboardLine(std::string_view text) {
    constexpr std::string_view kBreaks = "\n\r\b";
    // Leading breaks are skipped in the search but stay in the result: "\nab\ncd" gives "\nab".
    // Text of nothing but breaks comes back whole.
    return text.substr(0, text.find_first_of(kBreaks, text.find_first_not_of(kBreaks)));
}

char* WIN_GetClipboardText() {
    const std::optional<std::string> text = WIN_ReadClipboard();
    return text ? Z_CopyText(WIN_FirstClipboardLine(*text)) : nullptr;
}
