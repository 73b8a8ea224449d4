/*
 * Measures and draws HUD text given in virtual units, turning positions and sizes into pixels for
 * the engine's font calls and turning measurements back into virtual units. The font is shared
 * state: CG_SelectHudFont sets it, and the drawing functions and the measuring functions without a
 * font argument use whatever was selected last. A caller therefore selects a font before it
 * measures and draws, or the two disagree. KeptTextSize saves the engine call when the same text
 * is measured again under the same conditions.
 */
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <optional>
#include <string_view>

#include "abi/client/client_state.h"
#include "base/math/scalar.h"
#include "base/text/text.h"
#include "game/client/hud/text.h"
#include "game/client/hud/text/kept_text.h"
#include "game/client/hud/text/screen.h"
#include "game/client/module/engine_calls.h"

namespace {

/// The alignments of CG_AlignedX and CG_PlacedX other than the left.
constexpr int kTextCentred = 1, kTextRightAligned = 2;

/// The shadow's offset, in virtual units, by style.
constexpr float kShadowOffset = 1;
constexpr float kDeepShadowOffset = 2;

int hudFont = kHudFontNormal;

int ValidFont(int font) { return font >= kHudFontNormal && font < kHudFontCount ? font : kHudFontNormal; }

// A NaN fails both comparisons and so counts as not fitting.
bool FitsInInt(float pixel) { return pixel >= static_cast<float>(INT_MIN) && pixel <= static_cast<float>(INT_MAX); }

struct PixelPoint {
    float x, y;
};

// The width and height are dummies, since CG_VirtualToScreen converts whole rectangles. Null means
// that the point is beyond the range of int, and the callers then draw nothing.
std::optional<PixelPoint> ToPixels(float x, float y) {
    float width = 0, height = 0;
    CG_VirtualToScreen(x, y, width, height);
    if (!FitsInInt(x) || !FitsInInt(y)) return std::nullopt;
    return PixelPoint{x, y};
}

// An offset of 0 tells CG_DrawStyledText to skip the shadow pass.
float ShadowOffsetOf(int style) {
    switch (style) {
        case kHudTextShadow: return kShadowOffset;
        case kHudTextDeepShadow: return kDeepShadowOffset;
        default: return 0;
    }
}

}  // namespace

void CG_SelectHudFont(int font) { hudFont = ValidFont(font); }

namespace {

// Measures in pixels and divides by the screen scale: 90 pixels at an xScale of 2.25 are 40
// virtual units. The height comes from the ascent alone.
HudTextSize SizeOfText(const char* text, int font, float scale, int limit) {
    if (!text || !text[0]) return {};
    const float size = CG_FontPixelSize(scale);
    if (size <= 0) return {};
    const TextBounds bounds = CG_SysMeasureFontText(text, ValidFont(font), size, limit);
    return {B_FloatToInt((bounds.maxX - bounds.minX) / cgs.screen.xScale),
            B_FloatToInt(bounds.ascent / cgs.screen.yScale)};
}

}  // namespace

int CG_MeasureText(const char* text, int font, float scale, int limit, bool wantHeight) {
    const HudTextSize size = SizeOfText(text, font, scale, limit);
    return wantHeight ? size.height : size.width;
}

HudTextSize CG_SizeOfText(const char* text, float scale, int limit) { return SizeOfText(text, hudFont, scale, limit); }

int CG_WidthOfText(const char* text, float scale, int limit) {
    return CG_MeasureText(text, hudFont, scale, limit, false);
}

// Remembers one text and its size, and measures again when the text or anything in the key
// differs.
HudTextSize KeptTextSize::SizeOf(const char* text, float scale) {
    const std::string_view wanted = text ? text : "";
    // A text too long for the buffer is measured on each call and leaves the remembered one in
    // place.
    if (wanted.size() > kMaxText) return CG_SizeOfText(text, scale);
    // The selected font belongs to the key, because it may change between two calls with the same
    // text.
    const Measure measure = {hudFont, std::bit_cast<uint32_t>(scale), std::bit_cast<uint32_t>(cgs.screen.xScale),
                             cgs.glConfig.videoHeight};
    if (!known_ || measure != measure_ || wanted != std::string_view(text_.data(), length_)) {
        size_ = CG_SizeOfText(text, scale);
        known_ = true;
        measure_ = measure;
        // The text is stored without a terminator, so its length is kept beside it; kMaxText must
        // stay within 255 to fit.
        length_ = static_cast<uint8_t>(wanted.size());
        std::ranges::copy(wanted, text_.begin());
    }
    return size_;
}

int CG_HeightOfHudText(const char* text, float scale, int limit) {
    return CG_MeasureText(text, hudFont, scale, limit, true);
}

int CG_WidthOfTextFont(const char* text, int font, float scale, int limit) {
    return CG_MeasureText(text, font, scale, limit, false);
}

int CG_HeightOfText(const char* text, int font, float scale, int limit) {
    return CG_MeasureText(text, font, scale, limit, true);
}

void CG_DrawStyledText(float x, float y, float scale, const Color& colour, const char* text, int style, int limit) {
    const float size = CG_FontPixelSize(scale);
    const std::optional<PixelPoint> place = ToPixels(x, y);
    if (!text || size <= 0 || !place) return;
    if (const float offset = ShadowOffsetOf(style); offset > 0) {
        // The shadow takes the text's alpha, so both fade together. It is drawn first, so that the
        // text lies on top.
        const Color shadow = {0, 0, 0, colour.a};
        CG_SysSetDrawColour(&shadow);
        CG_SysDrawFontText(place->x + offset * cgs.screen.xScale, place->y + offset * cgs.screen.yScale, text, hudFont,
                           size, limit, true);
    }
    CG_SysSetDrawColour(&colour);
    CG_SysDrawFontText(place->x, place->y, text, hudFont, size, limit, false);
    CG_SysSetDrawColour(nullptr);
}

// maxX goes in as the limit and comes back as the engine left it, converted to pixels and back.
// With an xScale of 2 and an offset of 100, 200 becomes 500; if the engine leaves 440, the caller
// gets 170. An early return leaves maxX as it was.
void CG_DrawTextClipped(float& maxX, float x, float y, float scale, const Color& colour, const char* text) {
    const float size = CG_FontPixelSize(scale);
    const std::optional<PixelPoint> place = ToPixels(x, y);
    if (!text || size <= 0 || !place) return;
    float pixelMax = maxX * cgs.screen.xScale + CG_WidescreenOffset();
    CG_SysSetDrawColour(&colour);
    CG_SysDrawFontTextSimple(place->x, place->y, text, hudFont, size, &pixelMax);
    CG_SysSetDrawColour(nullptr);
    maxX = (pixelMax - CG_WidescreenOffset()) / cgs.screen.xScale;
}

// For x 320 and width 100, centred gives 270 and right-aligned gives 220.
float CG_PlacedX(float x, float width, int align) {
    return align == kTextCentred ? x - width / 2 : align == kTextRightAligned ? x - width : x;
}

// Measures in the normal font whatever font is selected.
float CG_AlignedX(float x, const char* text, float scale, int align) {
    // A left-aligned text needs no measuring.
    if (align != kTextCentred && align != kTextRightAligned) return x;
    return CG_PlacedX(x, static_cast<float>(CG_WidthOfTextFont(text, kHudFontNormal, scale)), align);
}

int CG_LineCount(std::string_view text) { return 1 + static_cast<int>(std::ranges::count(text, '\n')); }

// The text must not be null. Since y grows by a line's height before that line is drawn, the y
// passed in is the top of the first line.
void CG_DrawCentredLines(const char* text, float y, float scale, const Color& colour) {
    constexpr size_t kMaxLineChars = 50;
    constexpr float kLineGap = 6;
    std::string_view rest = text;
    while (true) {
        const size_t end = rest.find('\n');
        char line[kMaxLineChars + 1];
        // Characters past the limit are dropped, not wrapped: the next line starts after the
        // newline.
        B_strncpyz(line, rest.substr(0, std::min(end, kMaxLineChars)));
        y += static_cast<float>(CG_HeightOfHudText(line, scale));
        const float x = static_cast<float>((kVirtualScreenWidth - CG_WidthOfText(line, scale)) / 2);
        CG_DrawStyledText(x, y, scale, colour, line, kHudTextDeepShadow);
        y += kLineGap;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}
