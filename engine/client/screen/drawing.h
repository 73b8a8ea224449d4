#pragma once

#include <array>

#include "abi/renderer/font.h"
#include "base/math/color.h"
#include "base/math/vec2.h"

// Two-dimensional drawing for the client itself and for the modules' imports.

struct ScreenRect {
    float x, y, width, height;

    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
    bool Contains(Vec2 point) const { return point.x >= x && point.x < Right() && point.y >= y && point.y < Bottom(); }
    /// The lines, one unit thick, just inside its four sides.
    std::array<ScreenRect, 4> Edges() const {
        return {{{x, y, width, 1}, {x, Bottom() - 1, width, 1}, {x, y, 1, height}, {Right() - 1, y, 1, height}}};
    }
};

/// The corners of the part of a picture that is shown.
struct PictureCrop {
    float s1 = 0, t1 = 0, s2 = 1, t2 = 1;
};

/// From the virtual screen to window pixels: stretched, or scaled evenly and centred.
ScreenRect SCR_AdjustFrom640(ScreenRect rect);
ScreenRect SCR_AdjustUniform(ScreenRect rect);

/// These three are in window pixels. The first two draw in the current colour.
void SCR_DrawPicture(const ScreenRect& rect, ShaderHandle shader, const PictureCrop& crop = {});
void SCR_DrawSheetGlyph(const ScreenRect& rect, char32_t character);
ScreenRect SCR_WindowRect();

/// Whether the renderer can draw a RetailFaceSlot at this size. Without it, text comes from the glyph sheet.
bool SCR_HasTrueType(int font, float size);
/// For a renderer that starts or stops: what it can draw is asked again.
void SCR_ForgetTrueTypeAnswers();

/// These two are on the virtual screen.
void SCR_FillRect(ScreenRect rect, const Color& color);
void SCR_DrawSmallString(float x, float y, float size, const char* text, const Color& color, bool forceColor,
                         bool perCharacter);

/// In window pixels, with `y` as the baseline; `font` is a RetailFaceSlot and `maxChars` may be kWholeText. With
/// `clipX` the text stops before the glyph that would pass it, and `clipX` receives where it stopped.
void SCR_DrawStringExt(int x, int y, const char* text, int font, float size, int maxChars, float* clipX,
                       bool forceColor, const Color& color);
/// A null `end` is the terminator.
TextBounds SCR_MeasureString(const char* text, const char* end, int font, float size, int maxChars);

/// A module is about to draw a picture, in window pixels. When it is the backdrop of the loading screen or of the
/// connection screen, the crop is changed to suit the window and the result is true.
bool SCR_FitLoadingBackdrop(const ScreenRect& rect, PictureCrop& crop);
bool SCR_FitConnectBackdrop(const ScreenRect& rect, PictureCrop& crop, ShaderHandle shader);
