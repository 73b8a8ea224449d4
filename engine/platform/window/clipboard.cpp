#include "engine/platform/window/clipboard.h"

#include "engine/common/memory/zone.h"
#include "engine/platform/window/native.h"

char* WIN_GetClipboardText() {
    constexpr std::string_view kBreaks = "\n\r\b";
    const std::optional<std::string> text = WIN_ReadClipboard();
    if (!text) return nullptr;
    return Z_CopyText(
        std::string_view(*text).substr(0, text->find_first_of(kBreaks, text->find_first_not_of(kBreaks))));
}
