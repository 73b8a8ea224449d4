/*
 * Chooses tile size and grid for the shadow atlases. Each layout first caps the number of lights,
 * then halves a power-of-two tile until the whole grid fits, so a tight limit shrinks tiles rather
 * than dropping lights. Sun cascades stay in a single row, while cube faces and spot lights wrap
 * into several.
 */
#include "renderer/common/shadows/atlas_layout.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int kDefaultTile = 256;
constexpr int kMinCascadeTile = 128;
constexpr int kMaxCascadeTile = 4096;

ShadowAtlasLayout FitTiles(int lightCount, int tileCount, int wantedSize, int maxSize) {
    if (tileCount <= 0) return {};
    const int largest = std::clamp(wantedSize > 0 ? wantedSize : kDefaultTile, kMinShadowTile, kMaxShadowTile);
    // Starting no larger than maxSize keeps columns at 1 or more, which the division for the rows
    // needs.
    for (int size = R_FloorPowerOfTwo(std::min(largest, maxSize)); size >= kMinShadowTile; size /= 2) {
        // For 18 tiles and a limit of 2048, size 512 gives 4 columns and 5 rows, 2560 texels high
        // and too tall; size 256 gives 8 columns and 3 rows, 2048 by 768.
        const int columns = std::min(maxSize / size, tileCount);
        const int rows = (tileCount + columns - 1) / columns;
        if (rows * size <= maxSize) return {lightCount, tileCount, size, columns, rows, columns * size, rows * size};
    }
    return {};
}

}  // namespace

int R_FloorPowerOfTwo(int value) { return static_cast<int>(std::bit_floor(static_cast<unsigned>(std::max(value, 1)))); }

int ShadowAtlasLayout::FillPercent(long long texels) const {
    if (tileCount == 0 || texels <= 0) return 0;
    // Ten texels of 1024 by 1024 divide down to 0 and are raised to 1, so that 0 is left to mean
    // none.
    return static_cast<int>(std::clamp(texels * 100 / width / height, 1LL, 100LL));
}

ShadowAtlasLayout R_SunShadowAtlasLayout(int cascadeCount, int tileSize, int maxSize) {
    if (cascadeCount <= 0 || tileSize <= 0) return {};
    const int count = std::min(cascadeCount, kMaxSunCascades);
    const int largest = std::clamp(R_FloorPowerOfTwo(tileSize), kMinCascadeTile, kMaxCascadeTile);
    for (int size = largest; size >= kMinCascadeTile; size /= 2) {
        if (count * size <= maxSize) return {count, count, size, count, 1, count * size, size};
    }
    return {};
}

ShadowAtlasLayout R_DlightShadowAtlasLayout(int lightCount, int faceSize, int maxSize) {
    const int count = std::clamp(lightCount, 0, kMaxCubeShadows);
    return FitTiles(count, count * kCubeFaces, faceSize, maxSize);
}

ShadowAtlasLayout R_SpotShadowAtlasLayout(int lightCount, int tileSize, int maxSize) {
    const int count = std::clamp(lightCount, 0, kMaxSpotShadows);
    return FitTiles(count, count, tileSize, maxSize);
}
