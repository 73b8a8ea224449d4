#pragma once

#include <vector>

#include "base/math/color.h"
#include "base/math/vec2.h"

namespace datagen {

/// A picture with its top row first.
struct Image {
    Image() = default;
    Image(int columns, int rows, Color color = kColorBlack)
        : width(columns), height(rows), texels(columns * rows, color) {}

    Color& At(int x, int y) { return texels[y * width + x]; }
    const Color& At(int x, int y) const { return texels[y * width + x]; }
    /// Blends the four nearest texels; the picture repeats outside 0..1.
    Color Sample(Vec2 st) const;
    Vec3 Average() const;

    int width = 0;
    int height = 0;
    std::vector<Color> texels;
};

/// With an alpha channel when a texel is not opaque.
std::vector<uint8_t> WriteTga(const Image& image);

/// The remainder that is never negative.
constexpr int Wrap(int value, int period) { return (value % period + period) % period; }

}  // namespace datagen
