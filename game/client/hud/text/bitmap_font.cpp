/*
 * Loads fonts of pictures from description files and draws text with them in screen pixels. A load
 * parses the header, then the glyph lines, then registers the pictures, and fills the caller's
 * font only when all of that has worked. An imageCount of 0 therefore marks a failed load, and
 * CG_LoadBuiltinFonts answers it with a substitute. Measuring and drawing both go through
 * WalkText, so a text advances by the same rules in each. WalkText and ImageForHeight read
 * bigCharFont, which has to be loaded before any text is drawn.
 */
#include "game/client/hud/text/bitmap_font.h"

#include <algorithm>
#include <utility>

#include "base/text/color_codes.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "game/client/hud/text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/state/state.h"

namespace {

constexpr size_t kMaxFontFile = 8000;
constexpr size_t kMaxImagePath = 64;
/// Of the grid in the character set that stands in for a font without a description.
constexpr int kGridCells = 16;
/// No text reaches this far.
constexpr float kNoClip = 9999999;
/// Of the character width, right and down.
constexpr float kShadowShift = 0.075f;

BitmapFont bigCharFont;
BitmapFont numbersFont;

/// What a description file holds before its pictures are registered.
struct FontDescription {
    struct Image {
        char path[kMaxImagePath];
        int threshold;
    };
    Image images[BitmapFont::kMaxImages];
    int imageCount = 0;
    float imageWidth = 0, imageHeight = 0, charWidth = 0, charHeight = 0;
    int glyphLines = 0;
};

/// A number on the same line, or nothing.
std::optional<double> NumberOnLine(TextCursor& cursor) {
    const char* token = B_NextToken(cursor, false);
    if (!token[0]) return std::nullopt;
    return B_ParseDouble(token);
}

// False, which ends the whole load, comes only from a picture that does not exist. A picture
// beyond the fourth is reported and passed over, and the load goes on.
bool ReadImageLine(TextCursor& cursor, FontDescription& description) {
    if (description.imageCount == BitmapFont::kMaxImages) {
        CG_ConsolePrintf("CG_LoadFont: too many font images, ignoring.\n");
        B_SkipRestOfLine(cursor);
        return true;
    }
    FontDescription::Image& image = description.images[description.imageCount];
    const char* path = B_NextToken(cursor, false);
    if (!CG_FileExists(path)) {
        CG_ConsolePrintf("CG_LoadFont: font image '%s' doesn't exist.\n", path);
        return false;
    }
    B_strncpyz(image.path, path);
    image.threshold = B_TextToInt(B_NextToken(cursor, false));
    // The slot counts only from here on, so a line that failed above leaves no half-filled image
    // in the list.
    ++description.imageCount;
    // A line that ends before its threshold has been left already; its threshold is 0.
    if (cursor.kind != TokenKind::kEndOfLine) B_SkipRestOfLine(cursor);
    return true;
}

bool ReadSizes(TextCursor& cursor, FontDescription& description, const char* path) {
    struct Size {
        // The member that the value is stored in, which lets one loop read the four numbers in the
        // order of the table.
        float FontDescription::*field;
        bool mustBePositive;
        const char* error;
    };
    constexpr Size kSizes[] = {
        {&FontDescription::imageWidth, true, "CG_LoadFont: error reading image width.\n"},
        {&FontDescription::imageHeight, true, "CG_LoadFont: error reading image height.\n"},
        {&FontDescription::charWidth, false, "CG_LoadFont: error reading char widht.\n"},
        {&FontDescription::charHeight, false, "CG_LoadFont: error reading char height.\n"},
    };
    for (const Size& size : kSizes) {
        const std::optional<double> value = NumberOnLine(cursor);
        // GlyphOf divides by the image's width and height, so these two are refused at 0 or below.
        if (!value || (size.mustBePositive && *value <= 0)) {
            CG_ConsolePrintf("%s", size.error);
            return false;
        }
        description.*size.field = static_cast<float>(*value);
    }
    // The header ends with the sizes, so the img lines have to stand before the fnt line.
    if (description.imageCount == 0) {
        CG_ConsolePrintf("CG_LoadFont: no font images specified in %s.\n", path);
        return false;
    }
    return true;
}

/// A quoted character, or a number.
int GlyphIndexOf(const TextCursor& cursor) {
    const std::string_view token = cursor.token;
    // "A", 'A' and 65 all give 65. A digit depends on its quotes: "7" gives 55, the character's
    // code, while a bare 7 gives glyph 7. The cast to unsigned char keeps codes above 127 from
    // turning negative.
    if (cursor.kind == TokenKind::kQuoted && token.size() == 1) return static_cast<unsigned char>(token[0]);
    if (token.size() == 3 && token.front() == '\'' && token.back() == '\'') return static_cast<unsigned char>(token[1]);
    return B_TextToInt(token);
}

BitmapGlyph GlyphOf(const FontDescription& font, const float (&line)[6]) {
    const auto [x0, y0, xOffset, xLength, space1, space2] = line;
    const float w = font.imageWidth, h = font.imageHeight, cw = font.charWidth, ch = font.charHeight;
    const float s0 = (x0 + xOffset) / w;
    return {.s0 = s0,
            .t0 = y0 / h,
            .s1 = s0 + xLength / w,
            .t1 = (y0 + ch) / h,
            .cellS0 = x0 / w,
            .cellT0 = y0 / h,
            .cellS1 = (x0 + cw) / w,
            .cellT1 = (y0 + ch) / h,
            .preAdvance = space1 / cw,
            .advance = (space2 + xLength) / cw,
            .width = xLength / cw};
}

// Reads one glyph a line until the text ends. A second line for the same character replaces the
// first, yet both are counted in `lines`. A character without a line keeps its zeros: it takes no
// room in proportional text, and a full character width in fixed-width text.
bool ReadGlyphLines(TextCursor& cursor, const FontDescription& description, BitmapFont& font, int& lines) {
    constexpr const char* kFieldErrors[] = {
        "^1CG_LoadFont: error reading x0.\n",       "^1CG_LoadFont: error reading y0.\n",
        "^1CG_LoadFont: error reading x-offset.\n", "^1CG_LoadFont: error reading x-length.\n",
        "^1CG_LoadFont: error reading space1.\n",   "^1CG_LoadFont: error reading space2.\n",
    };
    while (B_NextTokenAnyLine(cursor)[0]) {
        const int index = GlyphIndexOf(cursor);
        if (index < 0 || index >= static_cast<int>(font.glyphs.size())) {
            CG_ConsolePrintf("^1CG_LoadFont: bad char index %i.\n", index);
            return false;
        }
        float fields[6];
        for (size_t i = 0; i < std::size(fields); ++i) {
            const std::optional<double> value = NumberOnLine(cursor);
            if (!value) {
                CG_ConsolePrintf("%s", kFieldErrors[i]);
                return false;
            }
            fields[i] = static_cast<float>(*value);
        }
        font.glyphs[index] = GlyphOf(description, fields);
        ++lines;
        // Whatever follows the sixth number is ignored, so that the next token read is the next
        // line's character.
        B_SkipRestOfLine(cursor);
    }
    return true;
}

/// The statements before the glyphs. False when the file is not usable.
bool ReadHeader(TextCursor& cursor, FontDescription& description, const char* path) {
    // Only fnt leads out of this loop with success. Other words than img and fnt are passed over
    // one token at a time, and a text that ends before its fnt line is a parse error.
    while (true) {
        const char* token = B_NextTokenAnyLine(cursor);
        if (!token[0]) {
            CG_ConsolePrintf("^1CG_LoadFont: parse error.\n");
            return false;
        }
        if (B_SameText(token, "img")) {
            if (!ReadImageLine(cursor, description)) return false;
        } else if (B_SameText(token, "fnt")) {
            return ReadSizes(cursor, description, path);
        }
    }
}

void RegisterImages(FontDescription& description, BitmapFont& font) {
    // ImageForHeight keeps the last image whose threshold fits, which is right only in ascending
    // order. The stable sort leaves equal thresholds in the file's order, so the later of them is
    // the one used.
    std::stable_sort(description.images, description.images + description.imageCount,
                     [](const auto& a, const auto& b) { return a.threshold < b.threshold; });
    for (int i = 0; i < description.imageCount; ++i) {
        font.images[i] = {CG_SysRegisterUnmippedShader(description.images[i].path), description.images[i].threshold};
    }
    font.imageCount = description.imageCount;
}

/// Each character in its cell of a 16 x 16 grid over the character set.
void BuildGridFont(BitmapFont& font) {
    font = {};
    constexpr float kCell = 1.0f / kGridCells;
    for (int code = 0; code < static_cast<int>(font.glyphs.size()); ++code) {
        const float s = static_cast<float>(code % kGridCells) * kCell;
        const float t = static_cast<float>(code / kGridCells) * kCell;
        // Code 65 is in column 1 of row 4, so s is 0.0625 and t is 0.25. Ink and cell are the
        // same, with no blank before and an advance of 1, so proportional text comes out like
        // fixed-width text.
        font.glyphs[code] = {s, t, s + kCell, t + kCell, s, t, s + kCell, t + kCell, 0, 1, 1};
    }
    font.images[0] = {cgs.media.characterSet, 0};
    font.imageCount = 1;
}

/// Where each glyph of a text goes, in pixels, until the clip, and when drawing also until the screen's right edge.
template <typename OnGlyph, typename OnColour>
float WalkText(const char* text, float startX, float charWidth, float clipX, bool proportional, OnGlyph onGlyph,
               OnColour onColour, bool stopAtScreenEdge = true) {
    const float screenWidth = stopAtScreenEdge ? static_cast<float>(cgs.glConfig.videoWidth) : kNoClip;
    float x = startX;
    for (const char* c = text; *c; ++c) {
        // A colour code is two characters and takes no width. The second is skipped here, the
        // first by the loop's own step.
        if (B_IsColorCode(c)) {
            onColour(c[1]);
            ++c;
            continue;
        }
        const BitmapGlyph& glyph = bigCharFont.glyphs[static_cast<unsigned char>(*c)];
        // With preAdvance 0.0625, width 0.5, advance 0.625 and a charWidth of 16, the ink starts
        // at x + 1, is 8 wide, and the next glyph's place begins at x + 11.
        const float start = proportional ? x + charWidth * glyph.preAdvance : x;
        const float width = proportional ? charWidth * glyph.width : charWidth;
        const float next = proportional ? start + charWidth * glyph.advance : x + charWidth;
        // The clip is tested against the glyph's end, so a glyph that would cross it is left out
        // whole; one that ends exactly on it still goes in. The screen's edge is tested against
        // the start, so a glyph that is partly visible is still drawn.
        if (next > clipX || start >= screenWidth) break;
        onGlyph(glyph, start, width);
        x = next;
    }
    return x;
}

ShaderHandle ImageForHeight(float pixelHeight) {
    // The lowest image serves heights below its own threshold too. With thresholds 0, 16 and 32, a
    // height of 20 picks the second image and a height of 32 the third.
    ShaderHandle shader = bigCharFont.images[0].shader;
    for (int i = 1; i < bigCharFont.imageCount; ++i) {
        if (static_cast<float>(bigCharFont.images[i].threshold) <= pixelHeight) shader = bigCharFont.images[i].shader;
    }
    return shader;
}

void DrawGlyph(const BitmapGlyph& glyph, float x, float y, float width, float height, bool proportional,
               ShaderHandle shader) {
    if (proportional) {
        CG_SysDrawPicture(x, y, width, height, glyph.s0, glyph.t0, glyph.s1, glyph.t1, shader);
    } else {
        CG_SysDrawPicture(x, y, width, height, glyph.cellS0, glyph.cellT0, glyph.cellS1, glyph.cellT1, shader);
    }
}

}  // namespace

void CG_LoadFont(BitmapFont& font, const char* path) {
    // Cleared before anything can fail, so each early return below leaves imageCount at 0 and
    // nothing of the font that was there before.
    font = {};
    char text[kMaxFontFile];
    const std::optional<size_t> length = CG_ReadTextFile(path, text);
    if (!length) {
        CG_ConsolePrintf("^3CG_LoadFont: error opening %s\n", path);
        return;
    }
    // This only warns; parsing goes on with the text in the buffer.
    if (*length >= kMaxFontFile)
        CG_ConsolePrintf("^3CG_LoadFont: font file is too long: %i\n", static_cast<int>(*length));

    TextCursor cursor(text, path);
    FontDescription description;
    // The glyphs are gathered here and not in `font`, so a file that breaks off halfway does not
    // leave some of its glyphs behind. The braces zero the characters that the file does not
    // mention.
    BitmapFont loaded{};
    if (!ReadHeader(cursor, description, path)) return;
    if (!ReadGlyphLines(cursor, description, loaded, description.glyphLines)) return;
    RegisterImages(description, loaded);
    font = loaded;
    CG_ConsolePrintf("Font '%s' loaded with %i chars and %i images\n", path, description.glyphLines,
                     description.imageCount);
}

void CG_LoadBuiltinFonts() {
    CG_LoadFont(bigCharFont, "gfx/2d/bigchars.cfg");
    if (bigCharFont.imageCount == 0) BuildGridFont(bigCharFont);
    CG_LoadFont(numbersFont, "gfx/2d/numbers.cfg");
    // This has to follow the fallback above: when neither file loads, the numbers get the grid
    // font as well.
    if (numbersFont.imageCount == 0) numbersFont = bigCharFont;
}

float CG_BigCharStringWidth(const char* text, float startX, float charWidth, float clipX, bool proportional) {
    if (!text) return 0;
    // A text that is placed by its width is measured whole, though it starts beyond the screen's edge.
    const float end = WalkText(
        text, startX, charWidth, clipX, proportional, [](const BitmapGlyph&, float, float) {}, [](char) {}, false);
    return end - startX;
}

void CG_DrawBigCharString(float x, float y, const char* text, const Color& colour, float charWidth, float charHeight,
                          int maxChars, int flags) {
    if (!text) return;
    const ScreenPlacement& screen = cgs.screen;
    const bool proportional = flags & kBigCharProportional;
    const float pixelWidth = charWidth * screen.xScale;
    const float pixelHeight = charHeight * screen.yScale;
    float startX = x * screen.xScale + screen.xBias;
    const float top = y * screen.yScale + screen.yBias;
    // The limit becomes a distance in nominal character widths, so narrow proportional glyphs may
    // fit more than `maxChars` characters into it.
    const float clipX = maxChars > 0 ? startX + static_cast<float>(maxChars) * pixelWidth : kNoClip;
    if (flags & (kBigCharCentred | kBigCharRightAligned)) {
        const float width = CG_BigCharStringWidth(text, startX, pixelWidth, clipX, proportional);
        // With x at pixel 320 and a width of 100, centred text starts at 270 and right-aligned
        // text at 220. Centring wins when both flags are set.
        startX -= flags & kBigCharCentred ? width / 2 : width;
    }

    if (flags & kBigCharShadow) {
        const Color shadow = {0, 0, 0, colour.a / 2};
        // Both shifts come from the character's width: a width of 16 moves the shadow 1.2 virtual
        // units right and down.
        const float shiftX = charWidth * kShadowShift * screen.xScale;
        const float shiftY = charWidth * kShadowShift * screen.yScale;
        const ShaderHandle shader = bigCharFont.images[0].shader;
        CG_SysSetDrawColour(&shadow);
        // The whole shadow is drawn before the text, so no glyph's shadow falls on its neighbour's
        // ink. The empty colour callback keeps it black through colour codes.
        WalkText(
            text, startX, pixelWidth, clipX, proportional,
            [&](const BitmapGlyph& glyph, float start, float width) {
                DrawGlyph(glyph, start + shiftX, top + shiftY, width, pixelHeight, proportional, shader);
            },
            [](char) {});
    }

    const ShaderHandle shader = ImageForHeight(pixelHeight);
    Color current = colour;
    CG_SysSetDrawColour(&current);
    WalkText(
        text, startX, pixelWidth, clipX, proportional,
        [&](const BitmapGlyph& glyph, float start, float width) {
            DrawGlyph(glyph, start, top, width, pixelHeight, proportional, shader);
        },
        [&](char code) {
            if (flags & kBigCharForceColour) return;
            // The low three bits of the character pick the colour: '1' is 0x31 and gives 1, and
            // '9' is 0x39 and gives 1 too. The caller's alpha is put back afterwards, so that a
            // fading text fades evenly across its colours.
            current = B_TextColor(code & 7);
            current.a = colour.a;
            CG_SysSetDrawColour(&current);
        });
}
