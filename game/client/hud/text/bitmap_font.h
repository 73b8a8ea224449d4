#pragma once

#include <array>

#include "abi/renderer/handles.h"

// Fonts of pictures, described by a file of glyph positions.

/// One character's place in the font's picture. Texture coordinates are 0..1; the rest are fractions of the nominal
/// character width.
struct BitmapGlyph {
    float s0, t0, s1, t1;                  ///< The ink, for proportional text.
    float cellS0, cellT0, cellS1, cellT1;  ///< The whole cell, for fixed-width text.
    float preAdvance;                      ///< Blank before the ink.
    float advance;                         ///< From the start of the ink to the next glyph.
    float width;                           ///< Of the ink.
};

/// A picture of the font, drawn from this pixel height up.
struct BitmapFontImage {
    ShaderHandle shader;
    int threshold;
};

struct BitmapFont {
    static constexpr int kMaxImages = 4;

    std::array<BitmapGlyph, 256> glyphs;
    std::array<BitmapFontImage, kMaxImages> images;  ///< By threshold, the lowest first.
    int imageCount;                                  ///< 0 for a font that did not load.
};

/// Replaces `font` with the file's description; a file that cannot be read leaves it with no image.
void CG_LoadFont(BitmapFont& font, const char* path);
/// The pixels that CG_DrawBigCharString would cover from `startX` (pixels) before passing `clipX`.
float CG_BigCharStringWidth(const char* text, float startX, float charWidth, float clipX, bool proportional);
