#pragma once

#include <array>
#include <bit>
#include <unordered_map>
#include <vector>

#include "abi/renderer/handles.h"
#include "base/math/color.h"
#include "renderer/common/fonts/truetype_face.h"

struct Image;

/// A character of one face in one size.
struct GlyphKey {
    int faceSlot;
    char32_t codepoint;
    int16_t sizeInTenths;

    float Size() const { return static_cast<float>(sizeInTenths) / 10; }
};

struct AtlasGlyph {
    const TrueTypeFace* face;
    int index;      ///< In the face.
    float advance;  ///< In whole pixels.
    /// From the pen, and where its corner is in the atlas. It includes a clear border; without ink it is empty.
    PixelRect extent;
    int atlasX, atlasY;
};

/// A texture that glyphs are drawn into as they are first needed. It grows, and starts afresh when it cannot.
class GlyphAtlas {
public:
    GlyphAtlas();

    /// 0 when none could be made. This and the size may change with each glyph that is added.
    ShaderHandle PageShader() const { return shader_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Changes whenever the atlas starts afresh, which leaves every glyph returned before it gone.
    uint32_t Generation() const { return generation_; }

    const AtlasGlyph* Find(const GlyphKey& key) const;
    /// Null for a glyph that is larger than any atlas. Glyphs that were returned before may be gone afterwards.
    const AtlasGlyph* Add(const GlyphKey& key, const TrueTypeFace& face);
    /// Brings the texture up to date.
    void R_RetailAtlasUpdate();

private:
    /// A strip across the atlas, which is filled from the left.
    struct Shelf {
        int top, height, used;
    };

    bool Place(AtlasGlyph& glyph);
    void MakeRoom();
    void R_RetailAtlasCreate(int width, int height);
    void MarkStale(const PixelRect& area);

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> coverage_;
    /// The part of the atlas that the texture has yet to get: its corners, first inclusive, last exclusive.
    int staleLeft_ = 0;
    int staleTop_ = 0;
    int staleRight_ = 0;
    int staleBottom_ = 0;
    /// The texels of an update, kept so that updates allocate nothing once the largest has been made.
    std::vector<ByteColor> updateTexels_;
    std::vector<Shelf> shelves_;
    /// Its entries stay where they are until the atlas starts afresh.
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;

    /// The glyphs of recent lookups, so that the few that a frame's text uses are found without a division by the
    /// map's bucket count for each character.
    struct RecentGlyph {
        uint64_t key = 0;
        const AtlasGlyph* glyph = nullptr;
    };
    static constexpr size_t kRecentGlyphs = 512;
    static_assert(std::has_single_bit(kRecentGlyphs));
    static size_t RecentSlot(uint64_t packed);
    mutable std::array<RecentGlyph, kRecentGlyphs> recent_{};

    uint32_t generation_ = 0;
    Image* image_ = nullptr;
    ShaderHandle shader_ = 0;
    int imageCount_ = 0;
};
