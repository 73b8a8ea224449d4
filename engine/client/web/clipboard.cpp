/*
 * Carries clipboard text between the window system and the client's web code, copying it into a
 * buffer of limited size.
 */
#include <memory>

#include "base/text/text.h"
#include "engine/common/memory/zone.h"
#include "engine/platform/window/clipboard.h"
#include "engine/webui/webui.h"

void CL_ClipboardLine(char* dst, size_t size) {
    if (!dst || size == 0) return;
    // Owns the fetched text and releases it to the zone on return.
    const std::unique_ptr<char, ZoneDeleter> text(WIN_GetClipboardText());
    B_strncpyz(std::span<char>(dst, size), B_TextOrEmpty(text.get()));
}

void CL_SetClipboardText(const char* text) { WIN_SetClipboardText(text); }
