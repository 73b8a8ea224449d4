/*
 * Defines a pixel rectangle that is empty when either size is not positive.
 */
#pragma once

/// A rectangle of pixels.
struct PixelRect {
    int x, y, width, height;

    constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }

    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};
