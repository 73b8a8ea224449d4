/*
 * Turns the map's lightmap lump into images and remembers how they are laid out.
 * R_LoadLightmapLump resets the shared `lightmaps`, then sends one LightmapReader through either
 * LoadSingleImages or R_BuildLightmapAtlases. The reader goes through the lump once, in order, so
 * a lightmap's number alone tells its image and tile. R_LightmapAtlasOffset works that out again
 * from the stored columns and rows, so it must use the same layout as the filling did.
 */
#include "renderer/common/world/lightmaps.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "abi/world/bsp_format.h"
#include "base/text/format.h"
#include "renderer/common/backend.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/math/color_space.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"

LightmapSet lightmaps;

namespace {

/// In an atlas each lightmap repeats its edge outward, so that filtering never reaches its neighbours.
constexpr int kTileBorder = 2;
// The border lies on both sides, so a lightmap of 128 texels would make a tile of 132.
constexpr int kTileSize = kBspLightmapSize + 2 * kTileBorder;
constexpr uint32_t kLightmapFlags =
    kImageLightmap | kImageUncompressed | kImageNoLightScale | kImageKeepSize | kImageClassLinear;

/// The value of r_lightmap that shows brightness as hue.
constexpr int kFalseColorMode = 2;
// The weights add up to 1.078, so white would pass 1 if FalseColor did not cap it.
constexpr Vec3 kFalseColorWeights = {0.33f, 0.685f, 0.063f};
constexpr Vec3 kHues[] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}};
constexpr float kFalseColorBrightness = 0.5f;

/// More than this turns every colour black or to its cap.
constexpr int kLargestShift = 15;

/// Turns the lump's lightmaps, one after another, into texels.
class LightmapReader {
public:
    // One buffer is used again for each lightmap, so Texels() holds only the latest one and must
    // be uploaded before the next is converted.
    explicit LightmapReader(ByteSpan lump) : reader_(lump) {}

    bool AtEnd() const { return reader_.AtEnd(); }
    const std::vector<ByteColor>& Texels() const { return texels_; }
    float Brightest() const { return brightest_; }

    /// Returns the next lightmap's average colour.
    Vec3 R_ConvertLightmapTexels() {
        Vec3 sum{};
        for (ByteColor& texel : texels_) {
            const ByteColor stored = {reader_.U8(), reader_.U8(), reader_.U8(), UINT8_MAX};
            // False colour is worked out from the stored value, before any overbright shift, so it
            // shows what the map holds.
            texel = r_lightmap->integer == kFalseColorMode ? FalseColor(stored) : R_ApplyMapOverbright(stored);
            sum += {static_cast<float>(texel.r), static_cast<float>(texel.g), static_cast<float>(texel.b)};
        }
        // The sum is of converted texels in 0..255, so the average belongs to what is drawn and
        // lies in 0..1.
        return sum / (UINT8_MAX * static_cast<float>(texels_.size()));
    }

private:
    ByteColor FalseColor(ByteColor color) {
        constexpr int kLastHue = std::size(kHues) - 1;
        const float brightness = std::min(Dot(ToColor(color).Rgb(), kFalseColorWeights), 1.0f);
        brightest_ = std::max(brightest_, brightness);
        const float position = brightness * kLastHue;
        // At brightness 1 the position is 5, the last hue. The cap makes the pair 4 and 5 with a
        // fraction of 1, which gives that hue without reading past the list.
        const int hue = std::min(B_FloatToInt(position), kLastHue - 1);
        const Vec3 mixed = Lerp(kHues[hue], kHues[hue + 1], position - static_cast<float>(hue));
        return ToByteColor(Color::FromRgb(mixed * kFalseColorBrightness));
    }

    ByteReader reader_;
    std::vector<ByteColor> texels_ = std::vector<ByteColor>(Square(kBspLightmapSize));
    float brightest_ = 0;
};

// The count is of images, so with atlases it is smaller than the number of lightmaps.
void AllocateImages(int count) {
    lightmaps.images = R_HunkArray<Image*>(static_cast<size_t>(count));
    lightmaps.averageColors = R_HunkArray<Vec3>(static_cast<size_t>(count));
}

void LoadSingleImages(LightmapReader& reader, int count) {
    AllocateImages(count);
    for (int i = 0; i < count; ++i) {
        lightmaps.averageColors[i] = reader.R_ConvertLightmapTexels();
        lightmaps.images[i] = R_CreateImage(B_FormatTemp("*lightmap%d", i), nullptr, reader.Texels().data(),
                                            kBspLightmapSize, kBspLightmapSize, kLightmapFlags | kImageClampToEdge);
    }
}

std::vector<ByteColor> WithBorder(std::span<const ByteColor> texels) {
    // Maps a place in the tile to the nearest texel of the lightmap: places 0, 1 and 2 all give
    // texel 0, and place 3 gives texel 1.
    const auto inner = [](int position) { return std::clamp(position - kTileBorder, 0, kBspLightmapSize - 1); };
    std::vector<ByteColor> tile(Square(kTileSize));
    for (int i = 0; i < std::ssize(tile); ++i)
        tile[i] = texels[inner(i / kTileSize) * kBspLightmapSize + inner(i % kTileSize)];
    return tile;
}

int TilesPerAtlas() { return lightmaps.columns * lightmaps.rows; }

// Slots run along a row, then down. With 7 columns, slot 9 is column 2 of row 1.
PixelRect TileArea(int slot) {
    return {slot % lightmaps.columns * kTileSize, slot / lightmaps.columns * kTileSize, kTileSize, kTileSize};
}

/// Returns the average colour of what went in.
Vec3 FillAtlas(LightmapReader& reader, Image& atlas) {
    Vec3 sum{};
    int slot = 0;
    // The reader carries on where the last atlas stopped, and the final atlas may be left partly
    // empty.
    for (; slot < TilesPerAtlas() && !reader.AtEnd(); ++slot) {
        sum += reader.R_ConvertLightmapTexels();
        R_UploadSubImage(WithBorder(reader.Texels()).data(), TileArea(slot), atlas);
    }
    // Only filled slots count. There is at least one, because the number of atlases is the count
    // of lightmaps divided by the tiles and rounded up.
    return sum / static_cast<float>(slot);
}

void R_BuildLightmapAtlases(LightmapReader& reader, int count) {
    int width = static_cast<int>(std::bit_ceil<unsigned>(kTileSize));
    int height = width;
    const auto holdsAll = [&] { return (width / kTileSize) * (height / kTileSize) >= count; };
    // Width grows first and height follows only if needed, so height never exceeds width and
    // checking width is enough. For ten lightmaps with tiles of 132, 256x256 holds 1, 512x512
    // holds 9, and 1024x512 holds 7 * 3 = 21. If the texture limit comes first, several atlases
    // are made.
    while (2 * width <= display.config.maxTextureSize && !holdsAll()) {
        width *= 2;
        if (!holdsAll()) height *= 2;
    }
    lightmaps.merged = true;
    lightmaps.columns = width / kTileSize;
    lightmaps.rows = height / kTileSize;
    lightmaps.scale = {kBspLightmapSize / static_cast<float>(width), kBspLightmapSize / static_cast<float>(height)};

    // TilesPerAtlas reads the columns and rows, so they must be set by now. With 21 tiles, 25
    // lightmaps need 2 atlases.
    AllocateImages((count + TilesPerAtlas() - 1) / TilesPerAtlas());
    for (int i = 0; i < std::ssize(lightmaps.images); ++i) {
        Image* atlas = R_CreateImage(B_FormatTemp("*mergedLightmap%d", i), nullptr, nullptr, width, height,
                                     kLightmapFlags | kImageClampToBorder);
        lightmaps.images[i] = atlas;
        lightmaps.averageColors[i] = FillAtlas(reader, *atlas);
        R_DeveloperPrint("lightmaps[%i]=%i\n", i, static_cast<int>(atlas->texture));
    }
}

bool ShouldMerge(int count) {
    if (!r_mergeLightmaps->integer || count < 2 || display.config.maxTextureSize < 2 * kTileSize) return false;
    if (Backend_Traits().borderClamp) return true;
    R_DeveloperPrint("...GL_ARB_texture_border_clamp is not available, merged lighmaps disabled.\n");
    return false;
}

}  // namespace

ByteColor R_ApplyMapOverbright(ByteColor color) {
    // Only the bits that the display does not add itself are applied here. With 2 map bits and 1
    // display bit, colours are doubled.
    const int shift = std::clamp(r_mapOverBrightBits->integer, -kLargestShift, kLargestShift) - overbright.bits;
    const auto shifted = [&](uint8_t channel) { return shift < 0 ? channel >> -shift : channel << shift; };
    // When the largest channel passes 255 all three are scaled by the same factor, which keeps the
    // hue. Shifted by 1, (200, 100, 50) becomes (400, 200, 100), and a cap of 255 brings it to
    // (255, 127, 63).
    const int largest = shifted(std::max({color.r, color.g, color.b}));
    for (size_t i = 0; i < 3; ++i) {
        // This is 64 bits wide because the cap, a setting, is multiplied by a channel that may
        // already be shifted far left.
        const int64_t channel = shifted(color[i]);
        color[i] =
            static_cast<uint8_t>(largest > UINT8_MAX ? r_mapOverBrightCap->integer * channel / largest : channel);
    }
    const float greyness = std::min(B_AbsFloat(r_mapGreyScale->value), 1.0f);
    return greyness > 0 ? R_Desaturate(color, greyness) : color;
}

LightmapTile R_LightmapAtlasOffset(int number) {
    if (!lightmaps.merged) return {number, {}};
    const PixelRect area = TileArea(number % TilesPerAtlas());
    // Counts from the tile's corner past its border, in lightmap sizes. Multiplied by the scale,
    // this is the texel's place as a fraction of the atlas.
    const auto inLightmaps = [](int texels) { return static_cast<float>(texels + kTileBorder) / kBspLightmapSize; };
    return {number / TilesPerAtlas(),
            {inLightmaps(area.x) * lightmaps.scale.x, inLightmaps(area.y) * lightmaps.scale.y}};
}

void R_LoadLightmapLump(ByteSpan lump) {
    // The reset comes before any return, so a map drawn without lightmaps does not inherit the
    // last one's layout, and its surfaces get a scale of 1 and no offset.
    lightmaps = {};
    const int count = static_cast<int>(lump.size() / kBspLightmapBytes);
    if (count == 0 || r_vertexLight->integer || display.config.hardwareKind == kHardwareVertexLightOnly) return;

    // A last lightmap that is incomplete is cut off, so the reader's end falls exactly after a
    // whole one.
    LightmapReader reader(lump.first(count * kBspLightmapBytes));
    (ShouldMerge(count) ? R_BuildLightmapAtlases : LoadSingleImages)(reader, count);
    if (r_lightmap->integer == kFalseColorMode) {
        R_Print("Brightest lightmap value: %d\n", B_FloatToInt(reader.Brightest() * UINT8_MAX));
    }
}
