#pragma once

#include "renderer/common/math/rectangle.h"

constexpr int kCubeFaces = 6;
constexpr int kMaxSunCascades = 4;
constexpr int kMaxCubeShadows = 32;
constexpr int kMaxSpotShadows = 64;

/// The three depth atlases that shadow maps are drawn into.
enum class ShadowAtlasKind { kSun, kDlight, kSpot };

/// The limits of a cube face's or a spot light's tile, in texels.
constexpr int kMinShadowTile = 64;
constexpr int kMaxShadowTile = 1024;

/// Square tiles of one size in rows. All zero when nothing fits.
struct ShadowAtlasLayout {
    int lightCount;  ///< Or cascades.
    int tileCount;
    int tileSize;
    int columns, rows;
    int width, height;

    explicit operator bool() const { return tileCount > 0; }
    /// From the top left.
    PixelRect Tile(int index) const {
        return {index % columns * tileSize, index / columns * tileSize, tileSize, tileSize};
    }
    /// The share of the atlas that so many texels cover: 1..100, or 0 for none.
    int FillPercent(long long texels) const;
};

// Each halves the tile size that is asked for until the atlas fits into a texture of `maxSize` by `maxSize`.
ShadowAtlasLayout R_SunShadowAtlasLayout(int cascadeCount, int tileSize, int maxSize);
ShadowAtlasLayout R_DlightShadowAtlasLayout(int lightCount, int faceSize, int maxSize);
ShadowAtlasLayout R_SpotShadowAtlasLayout(int lightCount, int tileSize, int maxSize);

/// 1 for values below 2.
int R_FloorPowerOfTwo(int value);
