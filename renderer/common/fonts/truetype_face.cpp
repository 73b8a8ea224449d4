#include "renderer/common/fonts/truetype_face.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#define STBTT_assert(condition) static_cast<void>(0)
#include <stb/stb_truetype.h>

#include "base/bytes/byte_reader.h"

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

}  // namespace

struct TrueTypeFace::Tables : stbtt_fontinfo {};

TrueTypeFace::TrueTypeFace(std::vector<uint8_t> file) : file_(std::move(file)), tables_(std::make_unique<Tables>()) {}
TrueTypeFace::~TrueTypeFace() = default;

std::unique_ptr<TrueTypeFace> TrueTypeFace::Open(std::vector<uint8_t> file) {
    if (!TablesLieInside(file)) return nullptr;
    std::unique_ptr<TrueTypeFace> face(new TrueTypeFace(std::move(file)));
    if (!stbtt_InitFont(face->tables_.get(), face->file_.data(), 0)) return nullptr;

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
    const int glyph = stbtt_FindGlyphIndex(tables_.get(), static_cast<int>(codepoint));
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
    if (pair.left != leftGlyph || pair.right != rightGlyph)
        pair = {leftGlyph, rightGlyph, stbtt_GetGlyphKernAdvance(tables_.get(), leftGlyph, rightGlyph)};
    return static_cast<float>(pair.units) * Scale(size);
}

PixelRect TrueTypeFace::Extent(int glyph, float size) const {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    stbtt_GetGlyphBitmapBox(tables_.get(), glyph, Scale(size), Scale(size), &left, &top, &right, &bottom);
    return {left, top, right - left, bottom - top};
}

void TrueTypeFace::Rasterize(int glyph, float size, const PixelRect& extent, uint8_t* out, int rowStride) const {
    stbtt_MakeGlyphBitmap(tables_.get(), out, extent.width, extent.height, rowStride, Scale(size), Scale(size), glyph);
}
