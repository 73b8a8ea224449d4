#pragma once

#include "base/math/color.h"
#include "engine/client/console/console_state.h"
#include "engine/client/screen/drawing.h"

/// Draws the console's text and boxes, in window pixels: with TrueType when the renderer has it, else from the glyph
/// sheet. The position of a text is the top left of its row.
class ConsolePainter {
public:
    /// `fade` multiplies every opacity.
    explicit ConsolePainter(ConsoleMetrics metrics, float fade = 1);

    float CharWidth() const { return static_cast<float>(metrics_.width); }
    float CharHeight() const { return static_cast<float>(metrics_.height); }
    /// The width of that many characters.
    float Columns(size_t count) const { return static_cast<float>(count) * CharWidth(); }

    void Fill(ScreenRect rect, const Color& color) const;
    void Picture(ScreenRect rect, const Color& color, ShaderHandle shader) const;
    /// Colour codes are shown as they stand.
    void Text(Vec2 at, std::string_view text, const Color& color) const;
    void Row(Vec2 at, std::span<const ConsoleCell> cells) const;
    /// The visible part of the line, and its cursor.
    void Line(Vec2 at, const EditLine& line, const Color& color) const;

    /// How far a position of the line lies from the start of its visible part.
    float OffsetInLine(const EditLine& line, int position) const;

private:
    void SetColor(const Color& color) const;
    void Glyph(Vec2 at, char character) const;
    void TrueTypeText(Vec2 at, const char* text, bool ignoreColorCodes) const;
    void TrueTypeRow(Vec2 at, std::span<const ConsoleCell> cells) const;
    void Cursor(Vec2 at) const;
    float FontSize() const;

    ConsoleMetrics metrics_;
    float fade_;
    bool trueType_;
    float fontSize_;
};

/// The colours that follow from con_lineColor.
Color Con_LineColor();
/// The line colour, moved that far toward white.
Color Con_Highlight(float whiteness, float alpha);
Color Con_SelectionColor();

/// Reads "R G B" in 0..255, and with `withAlpha` a fourth number. Any other text gives the fallback.
Color Con_ParseColor(std::string_view text, Color fallback, bool withAlpha = false);
