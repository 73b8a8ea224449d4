/*
 * Keeps the coverage of glyphs in memory, packed on shelves, and copies what has changed to a
 * texture. Find looks a glyph up; after a miss, Add places and rasterizes it and marks its area
 * stale, and R_RetailAtlasUpdate uploads that area, which must happen before text that uses it is
 * drawn. When no shelf has room, the atlas grows up to its largest size, and from then on is
 * emptied, which changes the generation.
 */
#include "renderer/common/fonts/glyph_atlas.h"

#include <algorithm>
#include <bit>

#include "base/bytes/hash.h"
#include "base/text/format.h"
#include "renderer/common/commands/command_list.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/shaders/registry.h"

namespace {

constexpr int kFirstSide = 512;
constexpr int kMaxWidth = 2048;
constexpr int kMaxHeight = 1024;
/// Around each glyph, so that filtering does not reach its neighbours.
constexpr int kBorder = 1;
/// Glyphs of about the same height share a shelf.
constexpr unsigned kShelfStep = 4;
constexpr int kErrorAtlasFull = 1;

uint64_t Packed(const GlyphKey& key) {
    // The character takes the upper half, then come 16 bits each of face slot and size. The size
    // goes through an unsigned type so that a negative one would not set the bits above it. Slots
    // must stay below 65536 to remain distinct.
    return uint64_t{key.codepoint} << 32 | static_cast<uint32_t>(key.faceSlot) << 16 |
           static_cast<uint16_t>(key.sizeInTenths);
}

}  // namespace

size_t GlyphAtlas::RecentSlot(uint64_t packed) {
    constexpr int kSlotBits = std::countr_zero(kRecentGlyphs);
    return B_SpreadToSlots(packed, kSlotBits);
}

GlyphAtlas::GlyphAtlas() { R_RetailAtlasCreate(kFirstSide, kFirstSide); }

const AtlasGlyph* GlyphAtlas::Find(const GlyphKey& key) const {
    const uint64_t packed = Packed(key);
    RecentGlyph& recent = recent_[RecentSlot(packed)];
    // Glyphs that share a slot replace each other, so the whole key is compared. An unused entry
    // has key 0, which the test for a glyph keeps from matching.
    if (recent.glyph && recent.key == packed) return recent.glyph;
    const auto found = glyphs_.find(packed);
    if (found == glyphs_.end()) return nullptr;
    // The map does not move its entries when it grows, so the pointer holds until the map is
    // cleared.
    recent = {packed, &found->second};
    return recent.glyph;
}

const AtlasGlyph* GlyphAtlas::Add(const GlyphKey& key, const TrueTypeFace& face) {
    const int index = face.GlyphFor(key.codepoint);
    AtlasGlyph glyph = {.face = &face, .index = index, .advance = B_Round(face.Advance(index, key.Size()))};
    if (const PixelRect ink = face.Extent(index, key.Size()); !ink.IsEmpty()) {
        // Refused before the loop below, which would never end for a glyph that does not fit an
        // empty atlas of the largest size.
        if (ink.width > kMaxWidth - 2 * kBorder || ink.height > kMaxHeight - 2 * kBorder) return nullptr;
        glyph.extent = {ink.x - kBorder, ink.y - kBorder, ink.width + 2 * kBorder, ink.height + 2 * kBorder};
        while (!Place(glyph)) MakeRoom();
        // The address is worked out after Place has succeeded, since MakeRoom may replace the
        // coverage and change its width. Ink starts one border in from the glyph's corner.
        face.Rasterize(index, key.Size(), ink, &coverage_[(glyph.atlasY + kBorder) * width_ + glyph.atlasX + kBorder],
                       width_);
        MarkStale({glyph.atlasX, glyph.atlasY, glyph.extent.width, glyph.extent.height});
    }
    return &(glyphs_[Packed(key)] = glyph);
}

bool GlyphAtlas::Place(AtlasGlyph& glyph) {
    const int width = glyph.extent.width;
    // A glyph 13 high goes on a shelf of 16, as does one of 15.
    const int height = B_AlignUp(glyph.extent.height, kShelfStep);
    auto shelf = std::ranges::find_if(
        shelves_, [&](const Shelf& other) { return other.height == height && other.used + width <= width_; });
    if (shelf == shelves_.end()) {
        const int top = shelves_.empty() ? 0 : shelves_.back().top + shelves_.back().height;
        if (top + height > height_ || width > width_) return false;
        shelf = shelves_.insert(shelf, {top, height, 0});
    }
    glyph.atlasX = shelf->used;
    glyph.atlasY = shelf->top;
    shelf->used += width;
    return true;
}

void GlyphAtlas::MakeRoom() {
    R_DeveloperPrint("R_fonsErrorCallback: error %d val %d\n", kErrorAtlasFull, 0);
    // Text that is queued must be drawn from the atlas as it is now.
    R_RetailAtlasUpdate();
    R_FlushRenderCommands();

    // From 512x512 it grows to 1024x1024, then to 2048x1024, and after that it is emptied instead.
    const int width = std::min(2 * width_, kMaxWidth);
    const int height = std::min(2 * height_, kMaxHeight);
    if (width > width_ || height > height_) {
        R_DeveloperPrint("Expand font atlas to %dx%d\n", width, height);
        R_RetailAtlasCreate(width, height);
    } else {
        R_DeveloperPrint("Max font atlas size, flushing\n");
        shelves_.clear();
        glyphs_.clear();
        // These point into the map that was just cleared.
        recent_ = {};
        ++generation_;
        std::ranges::fill(coverage_, 0);
        MarkStale({0, 0, width_, height_});
    }
}

/// Glyphs keep their places. The former image stays in the table of images.
void GlyphAtlas::R_RetailAtlasCreate(int width, int height) {
    std::vector<uint8_t> larger(static_cast<size_t>(width) * height);
    // Copied row by row because the rows get longer; the added space is already zero.
    for (int y = 0; y < height_; ++y) std::copy_n(&coverage_[y * width_], width_, &larger[y * width]);

    char name[kMaxGamePath] = "*fontstash";
    if (imageCount_ > 0) B_AppendFormat(name, "_%d", imageCount_);
    image_ = R_CreateImage(name, nullptr, nullptr, width, height, kImagePictureFlags | kImageNoLightScale);
    shader_ = R_ShaderFromImage(name, kLightmap2D, image_);
    ++imageCount_;
    coverage_ = std::move(larger);
    width_ = width;
    height_ = height;
    // The new image was created without pixels, so all of it has to be uploaded.
    MarkStale({0, 0, width, height});
    R_RetailAtlasUpdate();
}

void GlyphAtlas::MarkStale(const PixelRect& area) {
    // Without this case the zeros of an empty area would stretch the next one to the atlas's
    // corner.
    const bool clean = staleLeft_ >= staleRight_ || staleTop_ >= staleBottom_;
    staleLeft_ = clean ? area.x : std::min(staleLeft_, area.x);
    staleTop_ = clean ? area.y : std::min(staleTop_, area.y);
    staleRight_ = clean ? area.x + area.width : std::max(staleRight_, area.x + area.width);
    staleBottom_ = clean ? area.y + area.height : std::max(staleBottom_, area.y + area.height);
}

void GlyphAtlas::R_RetailAtlasUpdate() {
    const PixelRect area = {staleLeft_, staleTop_, staleRight_ - staleLeft_, staleBottom_ - staleTop_};
    if (area.IsEmpty()) return;
    staleLeft_ = staleTop_ = staleRight_ = staleBottom_ = 0;
    updateTexels_.resize(static_cast<size_t>(area.width) * area.height);
    ByteColor* texel = updateTexels_.data();
    for (int y = area.y; y < area.y + area.height; ++y) {
        const uint8_t* coverage = &coverage_[static_cast<size_t>(y) * width_ + area.x];
        for (int x = 0; x < area.width; ++x)
            *texel++ = {kByteColorWhite.r, kByteColorWhite.g, kByteColorWhite.b, coverage[x]};
    }
    R_UploadSubImage(updateTexels_.data(), area, *image_);
}
