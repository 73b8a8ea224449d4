#pragma once

#include <span>
#include <string>
#include <vector>

#include "abi/world/bsp_format.h"

/// Which clusters can be seen from which: one row of bits for each.
struct BspVisibility {
    int32_t clusterCount = 0;
    int32_t rowBytes = 0;
    std::vector<uint8_t> rows;  ///< Empty when the map has none.
    bool inconsistent = false;  ///< The file had rows, which do not fit its leaves and were left out.
};

/// A whole map file in memory.
struct BspFile {
    int32_t version = kBspVersion;
    std::string entities;
    std::vector<BspShader> shaders;
    std::vector<BspPlane> planes;
    std::vector<BspNode> nodes;
    std::vector<BspLeaf> leaves;
    std::vector<int32_t> leafSurfaces;
    std::vector<int32_t> leafBrushes;
    std::vector<BspModel> models;
    std::vector<BspBrush> brushes;
    std::vector<BspBrushSide> brushSides;
    std::vector<BspVertex> vertices;
    std::vector<int32_t> indexes;
    std::vector<BspFog> fogs;
    std::vector<BspSurface> surfaces;
    std::vector<uint8_t> lightmaps;  ///< kBspLightmapBytes each.
    std::vector<uint8_t> lightGrid;  ///< BspGridPoint records, x fastest; the length is not checked.
    BspVisibility visibility;
    std::vector<BspAdvertisement> advertisements;

    /// The largest cluster of any leaf, plus one.
    int32_t LeafClusterCount() const;
};

/// The records of a checked range.
template <typename Record>
std::span<const Record> BspSlice(const std::vector<Record>& records, BspRange range) {
    if (range.count <= 0) return {};
    return {records.data() + range.first, static_cast<size_t>(range.count)};
}

/// No node of a file that was read lies deeper, so its tree may be walked by recursion.
constexpr int kBspMaxTreeDepth = 1024;

/// Reads and checks a map. Returns an empty text, or the message of the first fault, which names `caller` and `name`.
///
/// Afterwards there is a model and a tree without cycles; names of shaders and fogs are terminated; planes, positions
/// and bounds are finite; and every index and range is valid (an empty range starts at 0; a patch's vertex count is
/// its width times its height). Left to the user, because they are no reason to refuse a map: the indexes of a planar
/// surface, a surface's fog and lightmap, a fog's visible side, and the advertisements.
std::string BSP_Read(ByteSpan bytes, const char* caller, const char* name, BspFile& file);
