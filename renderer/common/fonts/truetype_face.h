#pragma once

#include <array>
#include <memory>
#include <vector>

#include "base/math/scalar.h"
#include "renderer/common/math/rectangle.h"

/// A TrueType file that glyphs are drawn from. Sizes are the pixels from its highest ascent to its lowest descent.
class TrueTypeFace {
public:
    /// As shares of the size. The descender is negative.
    struct LineMetrics {
        float ascender, descender, lineHeight;
    };

    /// Null when the bytes are no font.
    static std::unique_ptr<TrueTypeFace> Open(std::vector<uint8_t> file);
    ~TrueTypeFace();

    const LineMetrics& Metrics() const { return metrics_; }
    /// 0, which is the shape for missing characters, when it has none.
    int GlyphFor(char32_t codepoint) const;
    float Advance(int glyph, float size) const;
    float Kerning(int leftGlyph, int rightGlyph, float size) const;
    /// The pixels that a glyph touches, from the pen on the baseline; y grows downward.
    PixelRect Extent(int glyph, float size) const;
    /// Fills that many pixels with how much of each the glyph covers.
    void Rasterize(int glyph, float size, const PixelRect& extent, uint8_t* out, int rowStride) const;

private:
    struct Tables;

    explicit TrueTypeFace(std::vector<uint8_t> file);
    float Scale(float size) const;

    /// The kerning of a pair of glyphs, in the font's units. Looking it up in the font's tables is slow, and text
    /// asks for the same few pairs every frame.
    struct KernedPair {
        int left = -1, right = -1;
        int units = 0;
    };
    static constexpr size_t kKernedPairs = 512;

    /// Damaged glyphs are drawn as nothing.
    bool Drawable(int glyph) const { return !B_InRange(glyph, std::ssize(brokenOutlines_)) || !brokenOutlines_[glyph]; }

    std::vector<uint8_t> file_;
    std::vector<bool> brokenOutlines_;
    std::unique_ptr<Tables> tables_;
    LineMetrics metrics_{};
    mutable std::array<KernedPair, kKernedPairs> kernedPairs_{};
};
