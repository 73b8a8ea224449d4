/*
 * Turns the bytes of a map file into a BspFile that owns copies of its data. The header's
 * directory is first resolved into spans of the input, then the record lumps are tested for whole
 * records and copied into vectors, and then the references between them are checked. Visibility
 * comes last, because its rows are compared with the clusters of leaves that have passed the
 * checks. The first fault stops the work and is returned as text.
 */
#include "abi/world/bsp_file.h"

#include <algorithm>
#include <cstring>

#include "abi/world/bsp_checks.h"

namespace {

constexpr size_t kVisibilityHeaderSize = 8;

using Lumps = std::array<ByteSpan, kLumpCount>;

/// The lumps of whole records, and who is named when one is not.
struct RecordLump {
    BspLump lump;
    size_t recordSize;
    const char* loader;
};

// The lumps not listed have rules of their own: entities are text, a partial lightmap is cut off,
// the light grid is taken at any length, visibility has its own header, and ReadHeader tests the
// advertisements.
constexpr RecordLump kRecordLumps[] = {
    {kLumpShaders, sizeof(BspShader), "R_LoadShaders"},
    {kLumpPlanes, sizeof(BspPlane), "R_LoadPlanes"},
    {kLumpFogs, sizeof(BspFog), "R_LoadFogs"},
    {kLumpBrushes, sizeof(BspBrush), "R_LoadFogs"},
    {kLumpBrushSides, sizeof(BspBrushSide), "R_LoadFogs"},
    {kLumpSurfaces, sizeof(BspSurface), "R_LoadSurfaces"},
    {kLumpVertices, sizeof(BspVertex), "R_LoadSurfaces"},
    {kLumpIndexes, sizeof(int32_t), "R_LoadSurfaces"},
    {kLumpLeafSurfaces, sizeof(int32_t), "R_LoadMarksurfaces"},
    {kLumpNodes, sizeof(BspNode), "R_LoadNodesAndLeafs"},
    {kLumpLeaves, sizeof(BspLeaf), "R_LoadNodesAndLeafs"},
    {kLumpLeafBrushes, sizeof(int32_t), "R_LoadNodesAndLeafs"},
    {kLumpModels, sizeof(BspModel), "R_LoadSubmodels"},
};

bool ReadDirectoryEntry(ByteReader& header, ByteSpan& lump) {
    const int32_t offset = header.I32();
    const int32_t length = header.I32();
    ByteReader slice = header.Slice(offset, length);
    lump = slice.Bytes(length);
    return slice.Ok();
}

std::string ReadHeader(ByteSpan bytes, const char* caller, const char* name, int32_t& version, Lumps& lumps) {
    // The 144 bytes are the magic, the version and 17 directory entries of 8 bytes, so this one
    // test covers the reads up to the advertisement entry.
    if (bytes.size() < kBspPlainHeaderSize) return BspFault("%s: %s has truncated header", caller, name);
    ByteReader header(bytes);
    // A wrong magic is only remembered here and reported after the version and the lumps, so a
    // file with several faults gets the message for one of those first.
    const bool knownMagic = header.U32() == kBspMagic;
    version = header.I32();
    if (knownMagic && version == kBspVersionForeign) {
        return BspFault("%s: %s could not translate IBSP v43: %s", caller, name, "IBSP v43 maps are not supported");
    }
    if (version != kBspVersionPlain && version != kBspVersion) {
        return BspFault("%s: %s has wrong version number (%i should be %i or %i)", caller, name, version,
                        kBspVersionPlain, kBspVersion);
    }
    for (int lump = 0; lump < kLumpAdvertisements; ++lump) {
        if (!ReadDirectoryEntry(header, lumps[lump])) {
            return BspFault("%s: %s has wrong lump[%i] size/offset", caller, name, lump);
        }
    }
    if (!knownMagic) return BspFault("%s: %s has wrong file identifier", caller, name);
    // The plain version has no entry for advertisements, so that lump is left untouched.
    if (version == kBspVersionPlain) return {};

    if (bytes.size() < kBspHeaderSize) return BspFault("%s: %s has truncated BL extra lump header", caller, name);
    ByteSpan& advertisements = lumps[kLumpAdvertisements];
    // Advertisements are missing from kRecordLumps, so their whole-record test (128 bytes each) is
    // made here.
    if (!ReadDirectoryEntry(header, advertisements) || advertisements.size() % sizeof(BspAdvertisement) != 0) {
        return BspFault("%s: %s has wrong BL advertisement lump size/offset", caller, name);
    }
    return {};
}

template <typename Record>
void CopyRecords(ByteSpan lump, std::vector<Record>& records) {
    records.resize(lump.size() / sizeof(Record));
    // Copying the bytes makes the alignment of the lump within the file irrelevant. An empty lump
    // is skipped, since memcpy must not be given null pointers even for a length of 0.
    if (!records.empty()) std::memcpy(records.data(), lump.data(), records.size() * sizeof(Record));
}

void CopyLumps(const Lumps& lumps, BspFile& file) {
    const std::string_view entities = AsText(lumps[kLumpEntities]);
    // Text after the first null is dropped; without a null, find gives npos and substr keeps the
    // whole lump.
    file.entities = entities.substr(0, entities.find('\0'));
    CopyRecords(lumps[kLumpShaders], file.shaders);
    CopyRecords(lumps[kLumpPlanes], file.planes);
    CopyRecords(lumps[kLumpNodes], file.nodes);
    CopyRecords(lumps[kLumpLeaves], file.leaves);
    CopyRecords(lumps[kLumpLeafSurfaces], file.leafSurfaces);
    CopyRecords(lumps[kLumpLeafBrushes], file.leafBrushes);
    CopyRecords(lumps[kLumpModels], file.models);
    CopyRecords(lumps[kLumpBrushes], file.brushes);
    CopyRecords(lumps[kLumpBrushSides], file.brushSides);
    CopyRecords(lumps[kLumpVertices], file.vertices);
    CopyRecords(lumps[kLumpIndexes], file.indexes);
    CopyRecords(lumps[kLumpFogs], file.fogs);
    CopyRecords(lumps[kLumpSurfaces], file.surfaces);
    const ByteSpan lightmaps = lumps[kLumpLightmaps];
    // Only whole lightmaps of 49152 bytes are kept: a lump of 100000 bytes yields 98304, which is
    // two.
    CopyRecords(lightmaps.first(lightmaps.size() - lightmaps.size() % kBspLightmapBytes), file.lightmaps);
    CopyRecords(lumps[kLumpLightGrid], file.lightGrid);
    CopyRecords(lumps[kLumpAdvertisements], file.advertisements);
    // A name that fills its whole array loses its last character, so that it can be read as a C
    // string.
    for (BspShader& shader : file.shaders) shader.name[kMaxGamePath - 1] = '\0';
    for (BspFog& fog : file.fogs) fog.shader[kMaxGamePath - 1] = '\0';
}

BspVisibility ReadVisibility(ByteSpan lump, int32_t leafClusters) {
    // A lump too short for the two counts means a map without visibility, which is not marked as
    // inconsistent.
    if (lump.size() < kVisibilityHeaderSize) return {};
    ByteReader reader(lump);
    const int32_t clusterCount = reader.I32();
    const int32_t rowBytes = reader.I32();
    // The row size is tested for sign before the cast to size_t, which would turn a negative value
    // into a huge one. Each cluster takes one bit of a row, so rows of 4 bytes serve 32 leaf
    // clusters and a 33rd makes the data inconsistent.
    if (rowBytes <= 0 || !reader.Holds(kVisibilityHeaderSize, clusterCount, static_cast<size_t>(rowBytes)) ||
        leafClusters > int64_t{rowBytes} * 8) {
        return {.inconsistent = true};
    }
    const ByteSpan rows = reader.Bytes(int64_t{clusterCount} * rowBytes);
    return {clusterCount, rowBytes, {rows.begin(), rows.end()}};
}

}  // namespace

int32_t BspFile::LeafClusterCount() const {
    int32_t count = 0;
    // Leaves with cluster -1 add nothing: clusters -1, 0 and 5 give 6, and a map with only
    // negative clusters gives 0.
    for (const BspLeaf& leaf : leaves) count = std::max(count, leaf.cluster + 1);
    return count;
}

std::string BSP_Read(ByteSpan bytes, const char* caller, const char* name, BspFile& file) {
    Lumps lumps;
    if (std::string fault = ReadHeader(bytes, caller, name, file.version, lumps); !fault.empty()) return fault;
    for (const auto& [lump, recordSize, loader] : kRecordLumps) {
        if (lumps[lump].size() % recordSize != 0) return BspFault("%s(): funny lump size in %s", loader, name);
    }
    // From here on the file is filled in, so a fault found by the record checks leaves the caller
    // with a partly checked BspFile that must not be used.
    CopyLumps(lumps, file);
    if (std::string fault = BSP_CheckRecords(file, caller, name); !fault.empty()) return fault;
    // Inconsistent visibility does not refuse the map; it is only flagged in the result.
    file.visibility = ReadVisibility(lumps[kLumpVisibility], file.LeafClusterCount());
    return {};
}
