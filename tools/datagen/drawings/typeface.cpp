/*
 * Adds the fonts to the pak and draws with the bold one: a sheet of glyphs in equal cells, the
 * text that describes the sheet, and single lines of lettering. Face scales the font and draws
 * glyphs into the alpha of an image for both purposes. It takes its font from the pak, so
 * GenerateFonts must have run before Lettering is called.
 */
#include "tools/datagen/drawings/typeface.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "base/text/text.h"
#include "tools/datagen/pipeline/error.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace datagen {
namespace {

constexpr const char* kBoldFace = "fonts/handelgothic.ttf";
constexpr const char* kMonospacedFace = "fonts/droidsansmono.ttf";

// The name in the pak and the file that fills it; one file may serve under several names.
constexpr struct {
    const char* name;
    const char* source;
} kFaces[] = {
    {kBoldFace, "DejaVuSans-Bold.ttf"},
    {kMonospacedFace, "DejaVuSansMono.ttf"},
    {"fonts/notosans-regular.ttf", "DejaVuSans.ttf"},
    {"fonts/droidsansfallbackfull.ttf", "DejaVuSans.ttf"},
};

constexpr const char* kSheetName = "gfx/2d/bigchars";
constexpr int kSheetColumns = 16;
constexpr int kCell = 32;
constexpr int kSheetSide = kSheetColumns * kCell;
constexpr float kSheetCapitalHeight = 21;
// Capitals 21 high on baseline 25 fill rows 4 to 24 of a cell, which leaves 7 rows below for
// descenders.
constexpr int kSheetBaseline = 25;
constexpr int kGlyphSpacing = 1;
constexpr int kSpaceWidth = 10;
constexpr int kFirstUpperGlyph = 161;
/// The console's two cursors have cells of their own.
constexpr std::pair<int, char32_t> kCursorGlyphs[] = {{10, U'_'}, {11, U'█'}};

class Face {
public:
    Face(const Build& build, float capitalHeight) {
        // stb_truetype does not copy the font but keeps a pointer to its bytes, so the pak's entry
        // must exist and stay in place as long as this Face is used.
        stbtt_InitFont(&font_, build.pak.Find(kBoldFace)->data(), 0);
        int top = 0;
        stbtt_GetCodepointBox(&font_, 'H', nullptr, nullptr, nullptr, &top);
        // Sizes go by the height of a capital H and not by the font's nominal size. An H of 1400
        // font units that should be 21 texels high gives 0.015.
        scale_ = capitalHeight / static_cast<float>(top);
    }

    int Advance(int character) const {
        int advance = 0;
        stbtt_GetCodepointHMetrics(&font_, character, &advance, nullptr);
        return static_cast<int>(std::lround(static_cast<float>(advance) * scale_));
    }

    /// Into the image's alpha, with the pen at (x, y).
    void Draw(Image& image, int character, int x, int y) const {
        int width = 0, height = 0, left = 0, top = 0;
        uint8_t* coverage = stbtt_GetCodepointBitmap(&font_, scale_, scale_, character, &width, &height, &left, &top);
        for (int i = 0; i < width * height; ++i) {
            // `top` counts from the baseline and is negative above it, so adding it to y moves up.
            const int column = x + left + i % width, row = y + top + i / width;
            if (!B_InRange(column, image.width) || !B_InRange(row, image.height)) continue;
            float& alpha = image.At(column, row).a;
            // The boxes of neighbouring glyphs can overlap, and plain assignment would let the
            // empty part of one wipe out the other.
            alpha = std::max(alpha, coverage[i] / 255.0f);
        }
        stbtt_FreeBitmap(coverage, nullptr);
    }

private:
    stbtt_fontinfo font_;
    float scale_;
};

// White throughout, since Draw touches only alpha; soft edges then do not pick up a dark colour.
Image Blank(int width, int height) { return {width, height, kColorWhite.WithAlpha(0)}; }

void DrawCell(Image& sheet, const Face& face, int index, int character) {
    // Drawn apart from the sheet so that a glyph wider than its cell is cut off instead of running
    // into the next one.
    Image cell = Blank(kCell, kCell);
    face.Draw(cell, character, (kCell - face.Advance(character)) / 2, kSheetBaseline);
    for (int i = 0; i < kCell * kCell; ++i) {
        // Index 65 is column 1 of row 4, so its cell starts at (32, 128).
        sheet.At(index % kSheetColumns * kCell + i % kCell, index / kSheetColumns * kCell + i / kCell) = cell.texels[i];
    }
}

/// Tells the client game how wide each glyph of the sheet is.
std::string DescribeSheet(const Face& face) {
    std::string text = Format("img %s.tga 0\nfnt %d %d %d %d\n", kSheetName, kSheetSide, kSheetSide, kCell, kCell);
    for (int character = ' '; B_IsPrintable(character); ++character) {
        const int width = character == ' ' ? kSpaceWidth : std::min(face.Advance(character), kCell);
        // The left edge follows the same centring as DrawCell, so the two must change together.
        // The width is capped at the cell, as the glyph is cut there.
        text += Format("%d %d %d %d %d 0 %d\n", character, character % kSheetColumns * kCell,
                       character / kSheetColumns * kCell, (kCell - width) / 2, width, kGlyphSpacing);
    }
    return text;
}

}  // namespace

void GenerateFonts(Build& build) {
    for (const auto& face : kFaces) {
        const std::string path = std::string(ZARN_FONT_DIR "/") + face.source;
        std::ifstream file(path, std::ios::binary);
        if (!file) Fail({path}, "the font cannot be read");
        build.pak.Add(face.name, Bytes(std::istreambuf_iterator<char>(file), {}));
    }

    // Possible only now, as the loop above has put the bold font into the pak.
    const Face face(build, kSheetCapitalHeight);
    Image sheet = Blank(kSheetSide, kSheetSide);
    for (int index = 0; index < kSheetColumns * kSheetColumns; ++index) {
        // The index is also the character code, and cells that get no glyph stay clear.
        if (B_IsPrintable(index) || index >= kFirstUpperGlyph) DrawCell(sheet, face, index, index);
    }
    for (const auto& [index, character] : kCursorGlyphs) DrawCell(sheet, face, index, static_cast<int>(character));
    build.AddImage(kSheetName, std::move(sheet));
    for (const char* name : {"gfx/2d/bigchars.cfg", "gfx/2d/numbers.cfg"}) build.pak.AddText(name, DescribeSheet(face));
}

Image Lettering(const Build& build, std::string_view text, float size) {
    const Face face(build, size);
    int width = 0;
    // Measured with the same rounded advances that move the pen below, so the width fits the line
    // exactly.
    for (const char character : text) width += face.Advance(character);
    // Size 20 gives a margin of 10, an image 40 high and a baseline at row 30. Equal margins put
    // the middle of the capitals at the middle of the image, which is what Text centres, and leave
    // room for descenders.
    const int capital = static_cast<int>(std::lround(size)), margin = capital / 2;
    Image image = Blank(width, capital + 2 * margin);
    int pen = 0;
    for (const char character : text) {
        face.Draw(image, character, pen, margin + capital);
        pen += face.Advance(character);
    }
    return image;
}

}  // namespace datagen
