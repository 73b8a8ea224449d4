#include "renderer/common/fonts/truetype_face.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#define STBTT_assert(condition) static_cast<void>(0)
#include <stb/stb_truetype.h>

#include <algorithm>

#include "base/bytes/byte_reader.h"
#include "renderer/common/fonts/font_checks.h"
#include "renderer/common/fonts/kerning.h"

namespace {

/// The library takes no length and believes every offset. This keeps it from files that are cut short or no fonts.
bool TablesLieInside(ByteSpan file) {
    constexpr int kSearchHintsSize = 6;
    constexpr int kTagAndChecksumSize = 8;
    ByteReader in(file);
    in.Skip(sizeof(uint32_t));
    const int tableCount = in.BigU16();
    in.Skip(kSearchHintsSize);
    for (int i = 0; i < tableCount; ++i) {
        in.Skip(kTagAndChecksumSize);
        const uint32_t offset = in.BigU32();
        if (!in.Holds(offset, in.BigU32())) return false;
    }
    return in.Ok() && tableCount > 0;
}

// PostScript outlines are read through the library's bounded buffers, but it opens them as if the table ran on for
// half a gigabyte. What it reads while opening is walked here first, over the table's real length, with the
// library's own readers; afterwards its buffers are cut to the table.

constexpr int kCffHeaderSizeOffset = 2;
enum CffOperator {
    kCharStrings = 17,
    kPrivate = 18,
    kSubroutines = 19,
    kCharStringType = 0x100 | 6,
    kFontDictionaries = 0x100 | 36,
    kFontSelection = 0x100 | 37,
};
constexpr int kPostScriptCharStrings = 2;
constexpr int kOffsetWidthLimit = 4;

/// Whether the index at the cursor lies inside the buffer; the cursor is then past it, and `index` holds it.
bool TakeIndex(stbtt__buf& cff, stbtt__buf* index = nullptr) {
    constexpr int kCountSize = 2;
    if (cff.size - cff.cursor < kCountSize) return false;
    stbtt__buf probe = cff;
    const int count = static_cast<int>(stbtt__buf_get16(&probe));
    if (count > 0) {
        const int offsetWidth = stbtt__buf_get8(&probe);
        if (offsetWidth < 1 || offsetWidth > kOffsetWidthLimit) return false;
        const int64_t offsetsEnd = int64_t{probe.cursor} + int64_t{offsetWidth} * (count + 1);
        if (offsetsEnd > probe.size) return false;
        stbtt__buf_skip(&probe, offsetWidth * count);
        const int64_t last = stbtt__buf_get(&probe, offsetWidth);
        if (last < 1 || offsetsEnd + last - 1 > probe.size) return false;
    }
    const stbtt__buf taken = stbtt__cff_get_index(&cff);
    if (index) *index = taken;
    return true;
}

bool SeekInside(stbtt__buf& cff, int64_t offset) {
    if (offset < 0 || offset > cff.size) return false;
    stbtt__buf_seek(&cff, static_cast<int>(offset));
    return true;
}

/// A dictionary's private dictionary and its subroutines.
bool PrivatePartsLieInside(stbtt__buf cff, stbtt__buf dictionary) {
    stbtt_uint32 place[2] = {0, 0};
    stbtt__dict_get_ints(&dictionary, kPrivate, 2, place);
    if (!place[0] || !place[1]) return true;
    if (int64_t{place[0]} + place[1] > cff.size) return false;
    stbtt__buf privateDictionary = stbtt__buf_range(&cff, static_cast<int>(place[1]), static_cast<int>(place[0]));
    stbtt_uint32 subroutines = 0;
    stbtt__dict_get_ints(&privateDictionary, kSubroutines, 1, &subroutines);
    return !subroutines || (SeekInside(cff, int64_t{place[1]} + subroutines) && TakeIndex(cff));
}

bool PostScriptOutlinesLieInside(const uint8_t* font, const FontTableRange& table) {
    stbtt__buf cff = stbtt__new_buf(font + table.offset, table.length);
    stbtt__buf_seek(&cff, kCffHeaderSizeOffset);
    if (!SeekInside(cff, stbtt__buf_get8(&cff))) return false;
    if (!TakeIndex(cff)) return false;  // Names.
    stbtt__buf topIndex{};
    if (!TakeIndex(cff, &topIndex)) return false;
    stbtt__buf top = stbtt__cff_index_get(topIndex, 0);
    if (!TakeIndex(cff) || !TakeIndex(cff)) return false;  // Strings, shared subroutines.

    stbtt_uint32 charStrings = 0, type = kPostScriptCharStrings, dictionaries = 0, selection = 0;
    stbtt__dict_get_ints(&top, kCharStrings, 1, &charStrings);
    stbtt__dict_get_ints(&top, kCharStringType, 1, &type);
    stbtt__dict_get_ints(&top, kFontDictionaries, 1, &dictionaries);
    stbtt__dict_get_ints(&top, kFontSelection, 1, &selection);
    if (!PrivatePartsLieInside(cff, top)) return false;
    // The library refuses these itself, before it reads more.
    if (type != kPostScriptCharStrings || charStrings == 0 || (dictionaries && !selection)) return true;
    // The font dictionaries and their selection are read later, through buffers that are cut to the table by then.
    if (dictionaries) {
        stbtt__buf cursor = cff;
        if (!SeekInside(cursor, dictionaries) || !TakeIndex(cursor)) return false;
    }
    return SeekInside(cff, charStrings) && TakeIndex(cff);
}

/// Ends each of the library's buffers at the end of the table that it lies in.
void CutToTable(stbtt__buf& buffer, const uint8_t* tableEnd) {
    if (!buffer.data) return;
    buffer.size = static_cast<int>(std::min<int64_t>(buffer.size, tableEnd - buffer.data));
}

}  // namespace

struct TrueTypeFace::Tables : stbtt_fontinfo {};

TrueTypeFace::TrueTypeFace(std::vector<uint8_t> file) : file_(std::move(file)), tables_(std::make_unique<Tables>()) {}
TrueTypeFace::~TrueTypeFace() = default;

std::unique_ptr<TrueTypeFace> TrueTypeFace::Open(std::vector<uint8_t> file) {
    if (!TablesLieInside(file) || R_CheckTrueTypeTables(file)) return nullptr;
    const FontTableRange postScript = R_FindFontTable(file, "CFF ");
    if (postScript && !PostScriptOutlinesLieInside(file.data(), postScript)) return nullptr;

    std::unique_ptr<TrueTypeFace> face(new TrueTypeFace(std::move(file)));
    Tables& tables = *face->tables_;
    if (!stbtt_InitFont(&tables, face->file_.data(), 0)) return nullptr;
    face->brokenOutlines_ = R_FindBrokenOutlines(face->file_);
    const uint8_t* postScriptEnd = face->file_.data() + postScript.offset + postScript.length;
    for (stbtt__buf* buffer :
         {&tables.cff, &tables.charstrings, &tables.gsubrs, &tables.subrs, &tables.fontdicts, &tables.fdselect}) {
        CutToTable(*buffer, postScriptEnd);
    }

    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(face->tables_.get(), &ascent, &descent, &lineGap);
    if (ascent <= descent) return nullptr;
    const auto share = [&](int units) { return static_cast<float>(units) / static_cast<float>(ascent - descent); };
    face->metrics_ = {share(ascent), share(descent), share(ascent - descent + lineGap)};
    return face;
}

float TrueTypeFace::Scale(float size) const { return stbtt_ScaleForPixelHeight(tables_.get(), size); }

int TrueTypeFace::GlyphFor(char32_t codepoint) const {
    const int glyph = R_MapCharacter(file_, static_cast<uint32_t>(tables_->index_map), codepoint);
    return B_InRange(glyph, tables_->numGlyphs) ? glyph : 0;
}

float TrueTypeFace::Advance(int glyph, float size) const {
    int advance = 0;
    stbtt_GetGlyphHMetrics(tables_.get(), glyph, &advance, nullptr);
    return static_cast<float>(advance) * Scale(size);
}

float TrueTypeFace::Kerning(int leftGlyph, int rightGlyph, float size) const {
    constexpr uint32_t kMixer = 0x9e3779b1u;
    const uint32_t slot =
        (static_cast<uint32_t>(leftGlyph) * kMixer ^ static_cast<uint32_t>(rightGlyph)) % kKernedPairs;
    KernedPair& pair = kernedPairs_[slot];
    if (pair.left != leftGlyph || pair.right != rightGlyph) {
        // The library's own lookup believes the offsets and counts inside the tables, and reads past the file.
        const KerningTables tables = {static_cast<uint32_t>(tables_->gpos), static_cast<uint32_t>(tables_->kern)};
        pair = {leftGlyph, rightGlyph, R_KerningUnits(file_, tables, leftGlyph, rightGlyph)};
    }
    return static_cast<float>(pair.units) * Scale(size);
}

PixelRect TrueTypeFace::Extent(int glyph, float size) const {
    if (!Drawable(glyph)) return {};
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    stbtt_GetGlyphBitmapBox(tables_.get(), glyph, Scale(size), Scale(size), &left, &top, &right, &bottom);
    return {left, top, right - left, bottom - top};
}

void TrueTypeFace::Rasterize(int glyph, float size, const PixelRect& extent, uint8_t* out, int rowStride) const {
    if (!Drawable(glyph)) return;
    stbtt_MakeGlyphBitmap(tables_.get(), out, extent.width, extent.height, rowStride, Scale(size), Scale(size), glyph);
}
