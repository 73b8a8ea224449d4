#include "engine/client/console/painter.h"

#include <cmath>

#include "base/text/numbers.h"
#include "engine/client/console/console_cvars.h"
#include "engine/client/state/client_static.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/keys/keys.h"

namespace {

/// The size, per pixel of a character's width, at which the console asks whether the renderer has the monospaced face.
constexpr float kFontSizePerWidth = 2.1597f;
/// The size at which a character of the monospaced face is measured: large enough that its advance is exact to a few
/// thousandths, small enough to take little of the glyph atlas.
constexpr float kMeasuringSize = 64;
constexpr char kInsertCursorGlyph = 10;
constexpr char kOverwriteCursorGlyph = 11;
constexpr int kCursorBlinkBit = 256;
/// TrueType text knows only the colours "^0" to "^7".
constexpr int kTrueTypeColorCount = 8;

/// The colour that is in effect at a position of the line.
Color ColorAt(const EditLine& line, int position, Color color) {
    for (int i = 0; i < position; ++i) {
        if (B_IsColorCode(line.text + i)) color = B_TextColor(B_ColorIndexOfCode(line.text[i + 1]));
    }
    return color;
}

/// The size at which a character of the monospaced face is `width` pixels wide, so that TrueType text keeps to the
/// console's columns as the glyph sheet does. A character's advance is what a second one adds to the text's extent.
float SizeForCharacterWidth(float width, float fallback) {
    TextBounds one = {}, two = {};
    clRenderer.RE_MeasureTTFText("0", nullptr, kFaceMono, kMeasuringSize, kWholeText, &one);
    clRenderer.RE_MeasureTTFText("00", nullptr, kFaceMono, kMeasuringSize, kWholeText, &two);
    const float advance = (two.maxX - two.minX) - (one.maxX - one.minX);
    return advance > 0 ? width * kMeasuringSize / advance : fallback;
}

}  // namespace

ConsolePainter::ConsolePainter(ConsoleMetrics metrics, float fade)
    : metrics_(metrics),
      fade_(fade),
      trueType_(SCR_HasTrueType(kFaceMono, metrics.exactWidth * kFontSizePerWidth)),
      fontSize_(trueType_ ? SizeForCharacterWidth(CharWidth(), metrics.exactWidth * kFontSizePerWidth) : 0) {}

float ConsolePainter::FontSize() const { return fontSize_; }

void ConsolePainter::SetColor(const Color& color) const {
    clRenderer.RE_SetDrawColor(color.WithAlpha(color.a * fade_).data());
}

void ConsolePainter::Fill(ScreenRect rect, const Color& color) const { Picture(rect, color, clVideo.shaders.white); }

void ConsolePainter::Picture(ScreenRect rect, const Color& color, ShaderHandle shader) const {
    SetColor(color);
    SCR_DrawPicture(rect, shader);
}

void ConsolePainter::Glyph(Vec2 at, char character) const {
    if (at.y >= -CharHeight())
        SCR_DrawSheetGlyph({at.x, at.y, CharWidth(), CharHeight()}, static_cast<uint8_t>(character));
}

void ConsolePainter::TrueTypeText(Vec2 at, const char* text, bool ignoreColorCodes) const {
    if (!*text) return;
    clRenderer.RE_DrawTTFText(static_cast<int>(at.x + 0.5f), static_cast<int>(at.y + CharHeight() + 0.5f), text,
                              kFaceMono, FontSize(), kWholeText, nullptr, ignoreColorCodes);
}

void ConsolePainter::Text(Vec2 at, std::string_view text, const Color& color) const {
    SetColor(color);
    if (trueType_) {
        char terminated[kEditLineSize];
        B_strncpyz(terminated, text);
        return TrueTypeText(at, terminated, true);
    }
    for (size_t i = 0; i < text.size(); ++i) Glyph({at.x + Columns(i), at.y}, text[i]);
}

void ConsolePainter::TrueTypeRow(Vec2 at, std::span<const ConsoleCell> cells) const {
    // At worst each cell brings a colour code.
    char text[Scrollback::kWidestLine * 3 + 1];
    char* out = text;
    int coded = kTextWhite;
    for (const ConsoleCell& cell : cells) {
        if (!cell.Blank() && cell.color % kTrueTypeColorCount != coded) {
            coded = cell.color % kTrueTypeColorCount;
            *out++ = kColorEscape;
            *out++ = static_cast<char>('0' + coded);
        }
        *out++ = cell.character;
    }
    *out = '\0';
    SetColor(kColorWhite);
    TrueTypeText(at, text, false);
}

void ConsolePainter::Row(Vec2 at, std::span<const ConsoleCell> cells) const {
    while (!cells.empty() && cells.back().Blank()) cells = cells.first(cells.size() - 1);
    if (trueType_) return TrueTypeRow(at, cells);
    int color = -1;
    for (size_t column = 0; column < cells.size(); ++column) {
        const ConsoleCell& cell = cells[column];
        if (cell.Blank()) continue;
        if (cell.color != color) SetColor(B_TextColor(color = cell.color));
        Glyph({at.x + Columns(column), at.y}, cell.character);
    }
}

void ConsolePainter::Line(Vec2 at, const EditLine& line, const Color& color) const {
    const TextRange view = EditLine_View(line);
    char text[kEditLineSize];
    B_strncpyz(text, EditLine_Slice(line, view));
    SetColor(ColorAt(line, view.start, color));
    if (trueType_) {
        TrueTypeText(at, text, false);
    } else {
        float x = at.x;
        for (std::string_view rest = text; !rest.empty(); x += CharWidth()) {
            if (B_IsColorCode(rest)) SetColor(B_TextColor(B_ColorIndexOfCode(rest[1])));
            const DecodedCharacter character = B_DecodeUTF8(rest);
            SCR_DrawSheetGlyph({x, at.y, CharWidth(), CharHeight()}, character.codepoint);
            rest.remove_prefix(static_cast<size_t>(character.length));
        }
    }
    if (!(clStatic.realTime & kCursorBlinkBit)) Cursor({at.x + OffsetInLine(line, line.cursor), at.y});
}

void ConsolePainter::Cursor(Vec2 at) const {
    if (!trueType_) return Glyph(at, Key_OverwriteMode() ? kOverwriteCursorGlyph : kInsertCursorGlyph);
    if (Key_OverwriteMode()) return TrueTypeText(at, "_", true);
    TrueTypeText({at.x - CharWidth() / 2, at.y}, "|", true);
}

float ConsolePainter::OffsetInLine(const EditLine& line, int position) const {
    const TextRange view = EditLine_View(line);
    const TextRange before = {view.start, EditLine_Align(line, std::clamp(position, view.start, view.end))};
    if (before.Empty()) return 0;
    if (!trueType_) return Columns(static_cast<size_t>(EditLine_CountCharacters(line, before)));

    TextBounds bounds = {};
    clRenderer.RE_MeasureTTFText(line.text + before.start, line.text + before.end, kFaceMono, FontSize(), kWholeText,
                                 &bounds);
    // A blank at the end has no extent.
    return bounds.maxX - bounds.minX + (line.text[before.end - 1] == ' ' ? CharWidth() : 0);
}

Color Con_ParseColor(std::string_view text, Color fallback, bool withAlpha) {
    Color read = {};
    const int count = B_ScanNumbers(text, read.r, read.g, read.b, read.a);
    if (count < 3) return fallback;
    for (int channel = 0; channel < (withAlpha ? count : 3); ++channel) {
        fallback[channel] = B_ClampFloat(0, 1, read[channel] / 255);
    }
    return fallback;
}

Color Con_LineColor() { return Con_ParseColor(conCvars.lineColor->text, B_TextColor(kTextRed)); }

Color Con_Highlight(float whiteness, float alpha) {
    return Lerp(Con_LineColor(), kColorWhite, whiteness).WithAlpha(alpha);
}

Color Con_SelectionColor() { return Con_Highlight(0.55f, 0.35f); }
