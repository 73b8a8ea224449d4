#pragma once

#include <cstddef>
#include <string_view>

#include "base/math/color.h"

// Text in the engine's scalable fonts, in units of the virtual screen. `y` is the baseline, and a limit below 1 stands
// for the whole text.

enum HudFont { kHudFontNormal, kHudFontSans, kHudFontMono, kHudFontCount };
/// The styles that the HUD draws a shadow for.
enum HudTextStyle { kHudTextPlain = 0, kHudTextShadow = 3, kHudTextDeepShadow = 6 };

/// At scale 1 a font's size is this share of the screen's height.
constexpr float kFontSizePerScreenHeight = 0.125f;

void CG_SelectHudFont(int font);
/// The width of a text, or its height with `wantHeight`, in whole virtual units as the engine measures it: 0 for an
/// empty text or a scale that cannot be drawn, and the largest integer for a measure too large to hold.
int CG_MeasureText(const char* text, int font, float scale, int limit, bool wantHeight);
/// A text's width and height together, from one measure, in the units and with the rules of CG_MeasureText.
struct HudTextSize {
    int width, height;
};
HudTextSize CG_SizeOfText(const char* text, float scale, int limit = 0);
/// In the selected font.
int CG_WidthOfText(const char* text, float scale, int limit = 0);
int CG_HeightOfHudText(const char* text, float scale, int limit = 0);
int CG_WidthOfTextFont(const char* text, int font, float scale, int limit = 0);
int CG_HeightOfText(const char* text, int font, float scale, int limit = 0);

void CG_DrawStyledText(float x, float y, float scale, const Color& colour, const char* text, int style, int limit = 0);
/// Where a text begins that is left-aligned (0), centred (1) or right-aligned (2) on `x`, in the normal font.
float CG_AlignedX(float x, const char* text, float scale, int align);
/// The same for a text whose width is known.
float CG_PlacedX(float x, float width, int align);

/// Loads the bitmap fonts.
void CG_LoadBuiltinFonts();

/// Draws until the text would pass `maxX`, and leaves in `maxX` where it stopped.
void CG_DrawTextClipped(float& maxX, float x, float y, float scale, const Color& colour, const char* text);

/// The module's own fonts of pictures, which the engine does not draw. `flags` are BigCharFlag bits.
enum BigCharFlag {
    kBigCharShadow = 0x1,
    kBigCharForceColour = 0x2,  ///< Colour codes are skipped without effect.
    kBigCharProportional = 0x4,
    kBigCharCentred = 0x8,
    kBigCharRightAligned = 0x10,
};
/// The colour stays set. A `maxChars` below 1 stands for the whole text.
void CG_DrawBigCharString(float x, float y, const char* text, const Color& colour, float charWidth, float charHeight,
                          int maxChars, int flags);

/// The room that a centre print is kept in, with its terminator.
constexpr size_t kMaxCentredPrint = 1024;
/// One more than the text's line breaks.
int CG_LineCount(std::string_view text);
/// The lines of a centre print, each cut at 50 characters and centred on the virtual screen, from `y` down, with the
/// deep shadow.
void CG_DrawCentredLines(const char* text, float y, float scale, const Color& colour);
