#pragma once

#include <span>

#include "base/bytes/byte_reader.h"
#include "base/math/color.h"
#include "base/math/vec2.h"

struct Image;

/// The map's lightmaps, as single images or packed into atlases. A shader's lightmap index counts images.
struct LightmapSet {
    std::span<Image*> images;
    std::span<Vec3> averageColors;  ///< Of each image, 0..1.

    bool merged = false;
    int columns = 1;  ///< Tiles in an atlas.
    int rows = 1;
    Vec2 scale = {1, 1};  ///< From a lightmap's own coordinates into its atlas.
    /// The tile of the surface whose shader is being made.
    Vec2 currentOffset{};
};
extern LightmapSet lightmaps;

struct LightmapTile {
    int image;  ///< It may be out of range.
    Vec2 offset;
};
/// Where the map's lightmap of that number is. The number is not negative.
LightmapTile R_LightmapAtlasOffset(int number);

void R_LoadLightmapLump(ByteSpan lump);

/// Brings a colour of the map's lighting to the display's overbright range. The alpha is kept.
ByteColor R_ApplyMapOverbright(ByteColor color);
