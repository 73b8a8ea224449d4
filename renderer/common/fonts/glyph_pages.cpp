/*
 * Rasterizes a font's characters with FreeType onto pages of 256 by 256 pixels and fills in the
 * FontInfo that describes them. R_RasterizeFont opens the face and sets its size, then goes
 * through the characters twice: once to find the row height that all share, and once to draw them
 * through PageWriter. Each finished page becomes an image and a shader, whose handle and name are
 * written back to its characters. The library must have been started, or the font is refused.
 */
#include "renderer/common/fonts/glyph_pages.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <optional>

#include "base/scope_exit.h"
#include "base/text/text.h"
#include "renderer/common/engine/files.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/images/image_file.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"

namespace {

constexpr int kPageSide = 256;
/// A glyph and the gap after it end before this.
constexpr int kPageLimit = kPageSide - 1;
constexpr int kGap = 1;
constexpr unsigned kPitchAlignment = 4;
constexpr int kDotsPerInch = 72;
constexpr int kMaxPointSize = INT16_MAX;

/// FreeType measures in 64ths of a pixel.
constexpr int kFractionBits = 6;
constexpr int64_t kOnePixel = 1 << kFractionBits;

FT_Library library;

/// The whole pixels that an outline touches.
struct GlyphBox {
    int64_t left = 0, bottom = 0;  ///< In FreeType's units.
    int64_t pitch = 0, height = 0;

    bool FitsPage() const { return B_InRange(pitch, kPageLimit - kGap) && B_InRange(height, kPageLimit - kGap); }
};

// Clears the lower six bits, which rounds down for negative lengths too: -10 becomes -64, where a
// division would give 0.
int64_t FloorToPixel(int64_t length) { return length & -kOnePixel; }
int64_t PixelsCovering(int64_t length) { return (length + kOnePixel - 1) >> kFractionBits; }

/// Leaves the outline in the face's slot. Nothing for a character that has none.
std::optional<GlyphBox> LoadOutline(FT_Face face, int character) {
    // Each load replaces what the face's slot held, so an outline has to be used before the next
    // character is loaded.
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, character), FT_LOAD_DEFAULT) != 0) return std::nullopt;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        R_Print("Non-outline fonts are not supported\n");
        return std::nullopt;
    }
    const FT_Glyph_Metrics& metrics = face->glyph->metrics;
    const int64_t left = FloorToPixel(metrics.horiBearingX);
    const int64_t bottom = FloorToPixel(int64_t{metrics.horiBearingY} - metrics.height);
    // Measured from the floored left edge. With a bearing of 70 and a width of 300, left is 64 and
    // 306 units cover 5 pixels, which the alignment makes 8.
    const int64_t width = PixelsCovering(metrics.horiBearingX - left + metrics.width);
    return GlyphBox{left, bottom, B_AlignUp(width, kPitchAlignment), PixelsCovering(metrics.horiBearingY - bottom)};
}

/// That of the tallest glyph; nothing when one is too large for a page.
std::optional<int> MeasureRowHeight(FT_Face face) {
    int tallest = 0;
    for (int character = 0; character < kFontGlyphCount; ++character) {
        const GlyphBox box = LoadOutline(face, character).value_or(GlyphBox());
        // A character without an outline counts as an empty box. One that is too large refuses the
        // font before any page is made.
        if (!box.FitsPage()) return std::nullopt;
        tallest = std::max(tallest, static_cast<int>(box.height));
    }
    return tallest;
}

/// Lays glyphs out in rows, and makes an image and a shader of each page.
class PageWriter {
public:
    PageWriter(const FontNames& names, int rowHeight, FontInfo& font)
        : names_(names), rowHeight_(rowHeight), font_(font) {}

    /// Takes the characters in their order.
    bool R_RasterizeGlyph(FT_Face face, int character) {
        const std::optional<GlyphBox> box = LoadOutline(face, character);
        // Such a character is skipped without ending the font; it still gets the shader of the
        // page it falls on.
        if (!box) return true;
        if (!box->FitsPage() || box->height > rowHeight_) return false;
        // Has to come before Draw and Describe, which both use the position it settles. The
        // position moves on after Describe has read it.
        MakeRoom(static_cast<int>(box->pitch), character);
        if (!Draw(face->glyph->outline, *box)) return false;
        font_.glyphs[character] = Describe(face->glyph->metrics, *box);
        x_ += static_cast<int>(box->pitch) + kGap;
        return true;
    }

    /// The page holds the characters since the last one's, up to but without `end`.
    void FinishPage(int end) {
        const FontNames::Path name = names_.Page(pageCount_++);
        const DecodedImage page = ToImage();
        if (r_saveFontData->integer) R_WriteFile(name.data(), R_EncodeTgaWithAlpha(page));
        Image* image = R_CreateImage(name.data(), nullptr, page.pixels.data(), kPageSide, kPageSide, kImageClampToEdge);
        const ShaderHandle shader = R_ShaderFromImage(name.data(), kLightmap2D, image);
        // Page by page this covers the characters without gaps, since each page starts where the
        // last one ended.
        for (; firstOnPage_ < end; ++firstOnPage_) {
            font_.glyphs[firstOnPage_].glyph = shader;
            B_CopyPadded(font_.glyphs[firstOnPage_].shaderName, name.data());
        }
        std::ranges::fill(coverage_, 0);
        x_ = y_ = 0;
    }

private:
    void MakeRoom(int pitch, int character) {
        // At x 200 a pitch of 52 gives 253 and stays in the row; one of 56 gives 257 and starts
        // the next.
        if (x_ + pitch + kGap >= kPageLimit) {
            x_ = 0;
            y_ += rowHeight_ + kGap;
        }
        // The current character is not drawn yet, so it is left out of the finished page and
        // becomes the first of the new one.
        if (y_ + rowHeight_ + kGap >= kPageLimit) FinishPage(character);
    }

    bool Draw(FT_Outline& outline, const GlyphBox& box) {
        // A space has nothing to draw, but is still described for its advance.
        if (box.pitch == 0 || box.height == 0) return true;
        // The bitmap is a window into the page: its pitch is the page's, so each row of the glyph
        // lands below the last.
        const FT_Bitmap window = {.rows = static_cast<unsigned>(box.height),
                                  .width = static_cast<unsigned>(box.pitch),
                                  .pitch = kPageSide,
                                  .buffer = &coverage_[y_ * kPageSide + x_],
                                  .num_grays = UINT8_MAX + 1,
                                  .pixel_mode = FT_PIXEL_MODE_GRAY};
        // FreeType puts the bitmap's origin at its lower left, so the box's corner is moved there.
        FT_Outline_Translate(&outline, static_cast<FT_Pos>(-box.left), static_cast<FT_Pos>(-box.bottom));
        return FT_Outline_Get_Bitmap(library, &outline, &window) == 0;
    }

    FontGlyph Describe(const FT_Glyph_Metrics& metrics, const GlyphBox& box) const {
        const auto onPage = [](int64_t pixels) { return static_cast<float>(pixels) / kPageSide; };
        const auto pitch = static_cast<int32_t>(box.pitch);
        const auto height = static_cast<int32_t>(box.height);
        return {.height = height,
                .top = static_cast<int32_t>((metrics.horiBearingY >> kFractionBits) + 1),
                .bottom = static_cast<int32_t>(box.bottom),
                .pitch = pitch,
                .xSkip = static_cast<int32_t>((metrics.horiAdvance >> kFractionBits) + 1),
                .imageWidth = pitch,
                .imageHeight = height,
                .s = onPage(x_),
                .t = onPage(y_),
                .s2 = onPage(x_ + pitch),
                .t2 = onPage(y_ + height)};
    }

    /// White, with the fullest pixel made opaque.
    DecodedImage ToImage() const {
        // At least 1, so that a page without ink does not divide by zero. If the fullest pixel is
        // 200, one of 100 gets an alpha of 127.
        const int fullest = std::max<int>(std::ranges::max(coverage_), 1);
        DecodedImage image(kPageSide, kPageSide);
        std::ranges::transform(coverage_, image.pixels.begin(), [fullest](uint8_t covered) {
            return ByteColor{UINT8_MAX, UINT8_MAX, UINT8_MAX, static_cast<uint8_t>(covered * UINT8_MAX / fullest)};
        });
        return image;
    }

    const FontNames& names_;
    int rowHeight_;
    FontInfo& font_;
    std::vector<uint8_t> coverage_ = std::vector<uint8_t>(kPageSide * kPageSide);
    int x_ = 0;
    int y_ = 0;
    int pageCount_ = 0;
    int firstOnPage_ = 0;
};

bool Refuse(const char* reason) {
    R_Warn("RE_RegisterFont: %s\n", reason);
    return false;
}

bool RasterizeFace(FT_Face face, const FontNames& names, FontInfo& font) {
    const std::optional<int> rowHeight = MeasureRowHeight(face);
    if (!rowHeight) return Refuse("the glyphs are too large for a page.");
    PageWriter pages(names, *rowHeight, font);
    int character = 0;
    while (character < kFontGlyphCount && pages.R_RasterizeGlyph(face, character)) ++character;
    if (character < kFontGlyphCount) R_Warn("RE_RegisterFont: failed to construct glyph %d\n", character);
    // Closes the last page, which no later character would push out. After a failure it ends
    // before the character that failed, and the font is still returned with those drawn so far.
    pages.FinishPage(character);
    return true;
}

}  // namespace

void R_StartGlyphRasterizer() {
    // Releases the library of an earlier start, so starting twice does not leak it.
    R_StopGlyphRasterizer();
    if (FT_Init_FreeType(&library) == 0) return;
    library = nullptr;
    R_Warn("R_InitFreeType: Unable to initialize FreeType.\n");
}

void R_StopGlyphRasterizer() {
    if (library) FT_Done_FreeType(library);
    library = nullptr;
}

bool R_RasterizeFont(const FontNames& names, int pointSize, FontInfo& font) {
    if (!library) return Refuse("FreeType not initialized.");
    const AssetFile file(names.TrueTypeFile());
    if (file.Size() == 0) {
        R_Warn("RE_RegisterFont: Unable to read font file '%s'\n", names.TrueTypeFile());
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, file.Bytes().data(), static_cast<FT_Long>(file.Size()), 0, &face) != 0) {
        return Refuse("FreeType, unable to allocate new face.");
    }
    // FreeType reads from the file's bytes without copying them. Declared after the file, this
    // releases the face before those bytes go.
    const ScopeExit release([face] { FT_Done_Face(face); });
    // The limit keeps the shift from overflowing. At 72 dots per inch a point is a pixel, so 12
    // points become 768 units, or 12 pixels.
    const FT_F26Dot6 size = std::min(pointSize, kMaxPointSize) << kFractionBits;
    if (FT_Set_Char_Size(face, size, size, kDotsPerInch, kDotsPerInch) != 0) {
        return Refuse("FreeType, unable to set face char size.");
    }
    return RasterizeFace(face, names, font);
}
