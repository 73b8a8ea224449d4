#pragma once

#include <cstdint>

#include "abi/renderer/handles.h"
#include "base/text/path.h"

constexpr int kFontGlyphCount = 256;

/// One character of a glyph page. Sizes are in pixels.
struct FontGlyph {
    int32_t height;
    int32_t top;     ///< Above the baseline.
    int32_t bottom;  ///< In 1/64 pixels.
    int32_t pitch;
    int32_t xSkip;  ///< How far the pen advances.
    int32_t imageWidth, imageHeight;
    float s, t, s2, t2;  ///< The corners on the page.
    ShaderHandle glyph;  ///< The page.
    char shaderName[32];
};
static_assert(sizeof(FontGlyph) == 80);

struct FontInfo {
    FontGlyph glyphs[kFontGlyphCount];
    float glyphScale;  ///< 48 over the point size.
    char name[kMaxGamePath];
};
static_assert(sizeof(FontInfo) == 20548);

/// The faces that text can be drawn in straight from TrueType files.
enum RetailFaceSlot : int32_t {
    kFaceNormal,
    kFaceSans,
    kFaceMono,
    kFaceSansFallback,
    kFaceSystemFallback,
    kFaceSlotCount,
};

/// The extent of a TrueType text that starts at (0, 0), in pixels.
struct TextBounds {
    float minX, minY, maxX, maxY;
    float ascent;  ///< Of the face.
};
static_assert(sizeof(TextBounds) == 20);

/// As a count of characters: all of them.
constexpr int kWholeText = -1;
