#pragma once

#include <cstdint>

// The system's clipboard. Texts are UTF-8, and failures are silent.

/// The first line of the text, in a zone block for Z_Free; null when there is no text.
char* WIN_GetClipboardText();
void WIN_SetClipboardText(const char* text);
/// Takes a device-independent bitmap: a BMP file without its file header.
void WIN_SetClipboardImage(const uint8_t* bitmap, int size);
