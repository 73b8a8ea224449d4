#pragma once

#include <string_view>

#include "base/math/color.h"

// Inside a text, '^' and one more character choose the colour of what follows.

constexpr char kColorEscape = '^';

/// The colours that "^0" to "^7" choose.
enum TextColor { kTextBlack, kTextRed, kTextGreen, kTextYellow, kTextBlue, kTextCyan, kTextMagenta, kTextWhite };

constexpr int kTextColorCount = 64;

/// Whether the text begins with a colour code. A doubled caret, or one at the very end, is none.
constexpr bool B_IsColorCode(const char* text) { return text[0] == kColorEscape && text[1] && text[1] != kColorEscape; }
constexpr bool B_IsColorCode(std::string_view text) { return text.size() >= 2 && B_IsColorCode(text.data()); }

/// Digits give 0 to 9, letters 10 to 35, and anything else white.
int B_ColorIndexOfCode(char code);
/// The colour of an index, which wraps around the table.
const Color& B_TextColor(int index);

/// Removes the colour codes and every character that is not printable ASCII.
char* B_StripColors(char* text);
