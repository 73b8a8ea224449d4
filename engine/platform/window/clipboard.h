#pragma once

#include <cstdint>
#include <string_view>

// The system's clipboard. Texts are UTF-8, and failures are silent.

/// The first line of the text, in a zone block for Z_Free; null when there is no text.
char* WIN_GetClipboardText();
/// The text up to the first line break or backspace that follows something else.
std::string_view WIN_FirstClipboardLine(std::string_view text);
void WIN_SetClipboardText(const char* text);
/// Takes a device-independent bitmap: a BMP file without its file header.
void WIN_SetClipboardImage(const uint8_t* bitmap, int size);
