/*
 * Measures and draws text that is placed in virtual coordinates. Font sizes and measured extents
 * are in render pixels, so measurements are divided by the scales in uiDisplay on the way out, and
 * positions are multiplied by them on the way in. UI_RefreshScreenScale must therefore have run
 * first. Text, shadow and cursor all end in DrawPass, which sets the colour, cuts the position to
 * whole pixels and resets the colour.
 */
#include "game/ui/screen/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/text/text.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/screen/screen.h"

namespace {

/// A text of scale 1 is this share of the screen's height.
constexpr float kFullSizeShare = 96.0f / 768;
// Tested against the clock, this bit is clear for 256 ticks and then set for 256, which gives the
// blink.
constexpr int kCursorBlinkBit = 0x100;
/// The share of its width by which the insertion bar moves back, into the gap between two characters.
constexpr float kBarBackOff = 0.8f;

// The share is 1/8, so scale 1 is 135 pixels at a height of 1080, and scale 0.2 is 27. An unknown
// height counts as 480.
float UI_FontPixelSize(float scale) {
    const int height = uiDisplay.glConfig.videoHeight;
    return scale * kFullSizeShare * static_cast<float>(height > 0 ? height : kVirtualScreenHeight);
}

TextExtent UI_SysTextExtent(const char* text, float scale, int limit) {
    return UI_SysMeasureText(text ? text : "", nullptr, UI_FontPixelSize(scale), limit);
}

Vec2 PixelAt(float x, float y) {
    const MenuRect scaled = UI_ScaleToScreen({x, y, 0, 0});
    return {scaled.x, scaled.y};
}

void DrawPass(Vec2 pixel, float scale, const Color& colour, const char* text, int limit, bool isShadow) {
    UI_SysSetDrawColour(&colour);
    UI_SysDrawText(std::trunc(pixel.x), std::trunc(pixel.y), text, UI_FontPixelSize(scale), limit, isShadow);
    UI_SysSetDrawColour(nullptr);
}

/// In pixels. A blank at the end would not count, so another character stands in for it.
float WidthBeforeCursor(const char* text, int cursor, float scale) {
    char copy[kMaxStringChars];
    B_strncpyz(copy, text);
    // The cursor is clamped to the copy, which may be shorter than the text, so the end never
    // leaves the buffer.
    char* end = copy + std::clamp(cursor, 0, static_cast<int>(std::strlen(copy)));
    if (end == copy) return 0;
    if (end[-1] == ' ') end[-1] = '_';
    return UI_SysMeasureText(copy, end, UI_FontPixelSize(scale), 0).width;
}

}  // namespace

int UI_TextWidth(const char* text, float scale, int limit) {
    return B_FloatToInt(UI_SysTextExtent(text, scale, limit).width / uiDisplay.xScale);
}

int UI_TextHeight(const char* text, float scale, int limit) {
    return B_FloatToInt(UI_SysTextExtent(text, scale, limit).lineHeight / uiDisplay.yScale);
}

void UI_PaintText(float x, float y, float scale, const Color& colour, const char* text, int limit, int style) {
    if (!text || !*text) return;
    if (style == kMenuTextShadow || style == kMenuTextDeepShadow) {
        // The offset is in virtual units, so the shadow moves further away in pixels as the
        // resolution grows. It takes the text's alpha and fades with it.
        const float offset = style == kMenuTextShadow ? 1 : 2;
        DrawPass(PixelAt(x + offset, y + offset), scale, kColorBlack.WithAlpha(colour.a), text, limit, true);
    }
    DrawPass(PixelAt(x, y), scale, colour, text, limit, false);
}

void UI_PaintTextCentred(float x, float y, float scale, const Color& colour, const char* text) {
    // Null text measures as empty, and UI_PaintText then draws nothing.
    const int halfWidth = UI_TextWidth(text, scale) / 2;
    UI_PaintText(x - static_cast<float>(halfWidth), y, scale, colour, text, 0, kMenuTextDeepShadow);
}

void UI_PaintTextWithCursor(float x, float y, float scale, const Color& colour, const char* text, int cursor,
                            char cursorCharacter, int limit, int) {
    if (!text) return;
    // Empty text draws nothing here, but the cursor below still appears, at x.
    UI_PaintText(x, y, scale, colour, text, limit, kMenuTextPlain);
    if (!(uiDisplay.realTime & kCursorBlinkBit)) return;

    // Every character other than an underscore gives the bar.
    const bool isBar = cursorCharacter != '_';
    const char* glyph = isBar ? "|" : "_";
    const float backOff = isBar ? kBarBackOff * UI_SysTextExtent(glyph, scale, 0).width : 0;
    const Vec2 offset = {WidthBeforeCursor(text, cursor, scale) - backOff, 0};
    // The offset is already in pixels, so it is added after the scaling and not before.
    DrawPass(PixelAt(x, y) + offset, scale, colour, glyph, 0, false);
}

bool UI_PaintTextClipped(float maxX, float x, float y, float scale, const Color& colour, std::string_view text) {
    // Zero-filled, so that each prefix built below is terminated while it is measured.
    char shown[kMaxStringChars] = {};
    text = text.substr(0, sizeof shown - 1);
    size_t length = 0;
    for (; length < text.size(); ++length) {
        shown[length] = text[length];
        // Measures the whole prefix again for each character. With maxX 50, a character that ends
        // at 50 stays and one that ends at 51 stops the loop.
        if (x + static_cast<float>(UI_TextWidth(shown, scale)) > maxX) break;
    }
    // Removes the character that did not fit, which the loop had already stored.
    shown[length] = '\0';
    UI_PaintText(x, y, scale, colour, shown, 0, kMenuTextPlain);
    return length == text.size();
}
