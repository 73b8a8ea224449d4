/*
 * Gives out fonts as tables of glyphs on pages, and keeps those it has made for later requests.
 * RE_RegisterFont looks among the registered fonts, then for a saved record, then rasterizes the
 * TrueType file, and at last falls back to a sheet of characters. A record from disk has its
 * shader handles looked up anew by page name. R_InitFreeType has to run before fonts can be
 * rasterized.
 */
#include "renderer/common/fonts/fonts.h"

#include "base/bytes/byte_writer.h"
#include "base/fixed_vector.h"
#include "base/text/text.h"
#include "renderer/common/engine/files.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/fonts/glyph_pages.h"
#include "renderer/common/fonts/retail_faces.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"

namespace {

constexpr size_t kMaxFonts = 16;
constexpr int kDefaultPointSize = 12;
/// Text at a scale of 1 is this large.
constexpr float kReferencePointSize = 48;
/// The character sheet has so many cells each way, and each so many pixels.
constexpr int kSheetCells = 16;
constexpr int kSheetCellSide = 16;

FixedVector<FontInfo, kMaxFonts> registeredFonts;

FontGlyph ReadGlyph(ByteReader& in) {
    // Items in braces are evaluated from left to right, so the reads follow the file's order,
    // which must stay that of WriteRecord.
    FontGlyph glyph = {in.I32(), in.I32(), in.I32(), in.I32(), in.I32(), in.I32(),
                       in.I32(), in.F32(), in.F32(), in.F32(), in.F32(), in.I32()};
    B_CopyPadded(glyph.shaderName, in.Text(sizeof(glyph.shaderName)));
    return glyph;
}

void WriteRecord(const FontInfo& font) {
    ByteWriter out;
    for (const FontGlyph& glyph : font.glyphs) {
        for (const int32_t size :
             {glyph.height, glyph.top, glyph.bottom, glyph.pitch, glyph.xSkip, glyph.imageWidth, glyph.imageHeight}) {
            out.I32(size);
        }
        for (const float corner : {glyph.s, glyph.t, glyph.s2, glyph.t2}) out.F32(corner);
        out.I32(glyph.glyph);
        out.Text(glyph.shaderName, sizeof(glyph.shaderName));
    }
    out.F32(font.glyphScale);
    out.Text(font.name, sizeof(font.name));
    R_WriteFile(font.name, out.Data());
}

/// A glyph has room for only the start of most pages' names. The handles that were saved with it are of no use as
/// such, but they change where the page does, and that gives the rest of the name.
void FindPages(const FontNames& names, FontInfo& font) {
    int page = 0;
    ShaderHandle savedHandle = font.glyphs[0].glyph;
    for (FontGlyph& glyph : font.glyphs) {
        page += glyph.glyph != savedHandle;
        // Taken before the handle is replaced below, since the next glyph compares with the saved
        // one. Saved handles 7, 7, 9 give pages 0, 0, 1.
        savedHandle = glyph.glyph;
        const FontNames::Path fullName = names.Page(page);
        const std::string_view stored = glyph.shaderName;
        // A stored name that fills its field and begins the full name was cut short; another is
        // used as it stands.
        const bool cut = stored.size() == sizeof(glyph.shaderName) - 1 && B_HasPrefix(fullName.data(), stored);
        glyph.glyph = RE_GetShaderHandleNoMips(cut ? fullName.data() : glyph.shaderName);
    }
}

bool ReadRecord(const FontNames::Path& path, const FontNames& names, FontInfo& font) {
    const AssetFile file(path.data());
    // A record has exactly the size of FontInfo. Another size is refused before the font is
    // touched, so the next source starts from an unchanged one.
    if (file.Size() != sizeof(FontInfo)) return false;
    ByteReader in(file.Bytes());
    for (FontGlyph& glyph : font.glyphs) glyph = ReadGlyph(in);
    // The name that follows is not read: the font keeps the one it was given, even when the record
    // is a legacy one.
    font.glyphScale = in.F32();
    FindPages(names, font);
    return true;
}

bool Rasterize(const FontNames& names, int pointSize, FontInfo& font) {
    if (!R_RasterizeFont(names, pointSize, font)) return false;
    if (r_saveFontData->integer) WriteRecord(font);
    return true;
}

void FillFromSheet(FontInfo& font, const char* sheetName, ShaderHandle sheet) {
    const auto edge = [](int cell) { return static_cast<float>(cell) / kSheetCells; };
    for (int character = 0; character < kFontGlyphCount; ++character) {
        // Character 65 lies in column 1 and row 4, so s runs from 0.0625 to 0.125 and t from 0.25
        // to 0.3125.
        const int column = character % kSheetCells;
        const int row = character / kSheetCells;
        FontGlyph& glyph = font.glyphs[character];
        glyph = {.s = edge(column), .t = edge(row), .s2 = edge(column + 1), .t2 = edge(row + 1), .glyph = sheet};
        glyph.height = glyph.top = glyph.pitch = glyph.xSkip = glyph.imageWidth = glyph.imageHeight = kSheetCellSide;
        B_CopyPadded(glyph.shaderName, sheetName);
    }
}

bool R_RegisterBitmapFallbackFont(FontInfo& font) {
    for (const char* sheetName : {"gfx/2d/bigchars", "white"}) {
        const ShaderHandle sheet = RE_GetShaderHandleNoMips(sheetName);
        if (!sheet) continue;
        FillFromSheet(font, sheetName, sheet);
        R_Warn("RE_RegisterFont: using bitmap fallback for %s\n", font.name);
        return true;
    }
    return false;
}

}  // namespace

void R_InitFreeType() {
    R_StartGlyphRasterizer();
    R_InitRetailFonts();
    registeredFonts.clear();
}

void R_ShutdownFonts() {
    R_ShutdownRetailFonts();
    R_StopGlyphRasterizer();
    registeredFonts.clear();
}

void RE_RegisterFont(const char* name, int pointSize, FontInfo* font) {
    if (!font) return R_Warn("RE_RegisterFont: called with null output\n");
    if (pointSize <= 0) pointSize = kDefaultPointSize;
    const FontNames names(name, pointSize);
    const FontNames::Path recordName = names.Record();
    // The record's name holds the file's stem and the size, so two aliases of one file share an
    // entry.
    for (const FontInfo& registered : registeredFonts) {
        if (!B_SameTextNoCase(registered.name, recordName.data())) continue;
        *font = registered;
        return;
    }
    if (registeredFonts.full()) return R_Warn("RE_RegisterFont: Too many fonts registered already.\n");

    FontInfo made = {.glyphScale = kReferencePointSize / static_cast<float>(pointSize)};
    B_strncpyz(made.name, recordName.data());
    if (ReadRecord(recordName, names, made) || ReadRecord(names.LegacyRecord(), names, made) ||
        Rasterize(names, pointSize, made) || R_RegisterBitmapFallbackFont(made)) {
        // The bitmap fallback is kept too, so a font that could not be made is not tried again
        // until the list is cleared.
        registeredFonts.push_back(made);
        *font = made;
    }
}
