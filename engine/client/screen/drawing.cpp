/*
 * Draws pictures, filled rectangles and text through the renderer's function table. Text goes to
 * the renderer's TrueType functions when they can serve the face and size, and otherwise to a
 * glyph sheet of 16 by 16 cells. Measuring makes the same choice and walks the text with the same
 * code as the sheet drawing, so that widths and drawn glyphs agree. The TrueType answers are
 * cached between calls and have to be forgotten whenever the renderer changes. The colour is
 * renderer state: the virtual-screen functions reset it when they are done.
 */
#include "engine/client/screen/drawing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "abi/client/client_state.h"
#include "base/bytes/hash.h"
#include "base/text/color_codes.h"
#include "base/text/text.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"

namespace {

constexpr char32_t kSheetColumns = 16;
constexpr float kSheetCell = 1.0f / kSheetColumns;
/// The width of a glyph of the sheet, over its height.
constexpr float kSheetGlyphAspect = 0.6f;

/// Goes through a text as the glyph sheet shows it. `onGlyph` ends the walk by returning false.
template <typename OnColor, typename OnGlyph>
void WalkSheetText(std::string_view text, int maxChars, OnColor onColor, OnGlyph onGlyph) {
    for (int count = 0; !text.empty() && (maxChars <= 0 || count < maxChars);) {
        // A colour code takes two bytes and does not count towards maxChars. An escape without a
        // valid digit after it falls through and is shown as an ordinary character.
        if (text.size() >= 2 && text[0] == kColorEscape && B_InRange(text[1] - '0', kTextWhite + 1)) {
            onColor(B_TextColor(text[1] - '0'));
            text.remove_prefix(2);
            continue;
        }
        const DecodedCharacter character = B_DecodeUTF8(text);
        if (!onGlyph(character.codepoint)) return;
        text.remove_prefix(static_cast<size_t>(character.length));
        ++count;
    }
}

void DrawSheetText(ScreenRect glyph, const char* text, int maxChars, float* clipX, bool forceColor, float alpha) {
    const auto recolor = [&](const Color& color) {
        // A code supplies only the colour; the alpha stays the caller's, so a fading text fades as
        // a whole.
        if (!forceColor) clRenderer.RE_SetDrawColor(color.WithAlpha(alpha).data());
    };
    WalkSheetText(text, maxChars, recolor, [&](char32_t character) {
        // A text that fits to its end leaves clipX untouched, so the caller can tell from a
        // changed value that it was cut.
        if (clipX && glyph.Right() > *clipX) {
            *clipX = glyph.x;
            return false;
        }
        SCR_DrawSheetGlyph(glyph, character);
        glyph.x += glyph.width;
        return true;
    });
}

// Draws each character as a string of its own and steps on by at least the sheet's glyph width,
// which keeps narrow glyphs apart. At size 10 a glyph measured 4 wide still takes 6 pixels.
void DrawEachCharacter(float x, int y, const char* text, float size, Color color, bool forceColor) {
    const auto recolor = [&](const Color& coded) {
        if (!forceColor) color = coded.WithAlpha(color.a);
    };
    WalkSheetText(text, kWholeText, recolor, [&](char32_t character) {
        // Four bytes hold the longest UTF-8 sequence, and the fifth remains zero as the
        // terminator.
        char single[5] = {};
        B_EncodeUTF8(character, std::span(single).first<4>());
        // The position is kept as a float and rounded only here, so rounding errors do not add up
        // along the line. Colour codes were already taken out by the walk, hence the forced
        // colour.
        SCR_DrawStringExt(static_cast<int>(std::lround(x)), y, single, kFaceMono, size, kWholeText, nullptr, true,
                          color);
        const TextBounds bounds = SCR_MeasureString(single, nullptr, kFaceMono, size, kWholeText);
        x += std::max(bounds.maxX - bounds.minX, size * kSheetGlyphAspect);
        return true;
    });
}

/// Whether the renderer draws a face at a size holds from its start to its shutdown, and every text drawn or measured
/// asks: the last answers are kept by face and size, so that the renderer is asked once for each.
class TrueTypeAnswers {
public:
    bool HasTrueType(int font, float size) {
        const uint32_t sizeBits = std::bit_cast<uint32_t>(size);
        const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(font)) << kBitsOfSize | sizeBits;
        // Each key has one slot out of 64. Two keys that share a slot replace each other, which
        // costs another question to the renderer but never gives a wrong answer, since font and
        // size are compared in full.
        Answer& answer = answers_[B_SpreadToSlots(key, kSlotBits)];
        // The size is compared by its bits, so that even a NaN matches itself and finds its stored
        // answer.
        if (!answer.known || answer.font != font || answer.sizeBits != sizeBits) {
            answer = {.known = true, .hasTrueType = AskRenderer(font, size), .font = font, .sizeBits = sizeBits};
        }
        return answer.hasTrueType;
    }

    void Forget() { answers_ = {}; }

private:
    static constexpr int kSlotBits = 6;
    static constexpr int kBitsOfSize = 32;

    struct Answer {
        bool known;
        bool hasTrueType;
        int font;
        uint32_t sizeBits;
    };

    static bool AskRenderer(int font, float size) {
        float ascender = 0, descender = 0, lineHeight = 0;
        // The function pointers are tested first because a renderer may leave them null; all three
        // are needed before a face counts as drawable.
        return clRenderer.RE_DrawTTFText && clRenderer.RE_MeasureTTFText && clRenderer.RE_GetTTFMetrics &&
               clRenderer.RE_GetTTFMetrics(font, size, &ascender, &descender, &lineHeight) && lineHeight > 0;
    }

    std::array<Answer, size_t{1} << kSlotBits> answers_{};
};
TrueTypeAnswers trueTypeAnswers;

}  // namespace

ScreenRect SCR_WindowRect() {
    return {0, 0, static_cast<float>(clVideo.config.videoWidth), static_cast<float>(clVideo.config.videoHeight)};
}

// Each axis has its own scale, so shapes stretch: in a window twice as wide and three times as
// high as the virtual screen, {10, 10, 20, 20} becomes {20, 30, 40, 60}.
ScreenRect SCR_AdjustFrom640(ScreenRect rect) {
    const ScreenRect window = SCR_WindowRect();
    const float scaleX = window.width / kVirtualScreenWidth, scaleY = window.height / kVirtualScreenHeight;
    return {rect.x * scaleX, rect.y * scaleY, rect.width * scaleX, rect.height * scaleY};
}

// One scale serves both axes, which keeps proportions. The biases move the position only, not the
// size.
ScreenRect SCR_AdjustUniform(ScreenRect rect) {
    const float scale = clVideo.screenScale;
    return {rect.x * scale + clVideo.biasX, rect.y * scale + clVideo.biasY, rect.width * scale, rect.height * scale};
}

void SCR_DrawPicture(const ScreenRect& rect, ShaderHandle shader, const PictureCrop& crop) {
    clRenderer.RE_DrawStretchedPic(rect.x, rect.y, rect.width, rect.height, crop.s1, crop.t1, crop.s2, crop.t2, shader);
}

void SCR_DrawSheetGlyph(const ScreenRect& rect, char32_t character) {
    if (character == ' ') return;
    // The sheet has 256 cells, and the codepoint is the cell's index: 'A' is 65, so column 1 and
    // row 4, which gives s 0.0625 and t 0.25. Anything beyond the sheet shows as a question mark.
    if (character >= kSheetColumns * kSheetColumns) character = '?';
    const float s = static_cast<float>(character % kSheetColumns) * kSheetCell;
    const float t = static_cast<float>(character / kSheetColumns) * kSheetCell;
    SCR_DrawPicture(rect, clVideo.shaders.characterSet, {s, t, s + kSheetCell, t + kSheetCell});
}

void SCR_FillRect(ScreenRect rect, const Color& color) {
    clRenderer.RE_SetDrawColor(color.data());
    SCR_DrawPicture(SCR_AdjustFrom640(rect), clVideo.shaders.white);
    CL_ResetDrawColor();
}

bool SCR_HasTrueType(int font, float size) { return trueTypeAnswers.HasTrueType(font, size); }

void SCR_ForgetTrueTypeAnswers() { trueTypeAnswers.Forget(); }

void SCR_DrawStringExt(int x, int y, const char* text, int font, float size, int maxChars, float* clipX,
                       bool forceColor, const Color& color) {
    // Written as a negation so that a NaN size is rejected too.
    if (!text || !*text || !(size > 0)) return;
    clRenderer.RE_SetDrawColor(color.data());
    if (SCR_HasTrueType(font, size)) {
        return clRenderer.RE_DrawTTFText(x, y, text, font, size, maxChars, clipX, forceColor);
    }
    // The y given is the baseline, while a rectangle starts at its top: size 10 at y 100 gives a
    // cell from 90 to 100, 6 wide.
    const ScreenRect first = {static_cast<float>(x), static_cast<float>(y) - size, size * kSheetGlyphAspect, size};
    DrawSheetText(first, text, maxChars, clipX, forceColor, color.a);
    // Colour codes may have changed the renderer's colour on the way, so the caller's is put back.
    clRenderer.RE_SetDrawColor(color.data());
}

TextBounds SCR_MeasureString(const char* text, const char* end, int font, float size, int maxChars) {
    TextBounds bounds = {};
    if (!text || !(size > 0)) return bounds;
    if (SCR_HasTrueType(font, size)) {
        clRenderer.RE_MeasureTTFText(text, end, font, size, maxChars, &bounds);
        return bounds;
    }
    std::string_view measured = text;
    // An end before the start gives an empty text, and one past the terminator is cut back to it.
    if (end) measured = measured.substr(0, static_cast<size_t>(std::max(end, text) - text));
    WalkSheetText(
        measured, maxChars, [](const Color&) {},
        [&](char32_t) {
            // Set only once a glyph is met, so an empty text has no height above the baseline,
            // though its ascent is still the size. Three glyphs at size 10 measure 18 wide.
            bounds.minY = -size;
            bounds.maxX += size * kSheetGlyphAspect;
            return true;
        });
    bounds.ascent = size;
    return bounds;
}

void SCR_DrawSmallString(float x, float y, float size, const char* text, const Color& color, bool forceColor,
                         bool perCharacter) {
    // The size travels as the rectangle's height, so text follows the vertical scale of the window
    // and is not stretched sideways.
    const ScreenRect at = SCR_AdjustFrom640({x, y, 0, size});
    const int left = B_FloatToInt(at.x), baseline = B_FloatToInt(at.y);
    if (perCharacter) {
        DrawEachCharacter(static_cast<float>(left), baseline, text, at.height, color, forceColor);
    } else {
        SCR_DrawStringExt(left, baseline, text, kFaceMono, at.height, kWholeText, nullptr, forceColor, color);
    }
    CL_ResetDrawColor();
}
