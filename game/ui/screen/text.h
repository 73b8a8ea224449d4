#pragma once

#include <string_view>

#include "game/menu/records.h"

// Text on the virtual screen. `y` is the baseline, and a limit of 0 stands for the whole text.

int UI_TextWidth(const char* text, float scale, int limit = 0);
int UI_TextHeight(const char* text, float scale, int limit = 0);

void UI_PaintText(float x, float y, float scale, const Color& colour, const char* text, int limit, int style);
/// With a shadow.
void UI_PaintTextCentred(float x, float y, float scale, const Color& colour, const char* text);
/// The cursor blinks. The style is not used.
void UI_PaintTextWithCursor(float x, float y, float scale, const Color& colour, const char* text, int cursor,
                            char cursorCharacter, int limit, int style);
/// Draws the characters that end before `maxX`, and tells whether those were all.
bool UI_PaintTextClipped(float maxX, float x, float y, float scale, const Color& colour, std::string_view text);
