/*
 * Turns the bytes of an IBSP file into the tables that zone generation reads. The header is
 * checked first, so that each lump is a range inside the file, and the lumps are then copied into
 * typed vectors. Indices inside the records are not checked here; they are resolved later through
 * recordAt and recordsIn.
 */
#include "tools/azbc/map/bsp_data.h"

#include <cstring>

#include "abi/sound/audio_zones.h"
#include "tools/azbc/messages.h"

namespace azbc {
namespace {

/// The lumps that both versions have.
using Lumps = std::array<ByteSpan, kLumpAdvertisements>;

// The reader moves forward through magic, version and one offset and length pair per lump, so the
// order of the reads is the file's layout. The spans returned point into `file` and last only as
// long as its bytes.
Lumps readBspHeader(ByteSpan file) {
    if (file.size() < kBspPlainHeaderSize) Fail("BSP header is truncated");
    ByteReader header(file);
    if (header.U32() != kBspMagic) Fail("not an IBSP file");
    if (const int32_t version = header.I32(); version != kBspVersionPlain && version != kBspVersion) {
        Fail("unsupported BSP version ", version, "; automatic audio-zone generation supports IBSP 46/47");
    }

    Lumps lumps;
    for (ByteSpan& lump : lumps) {
        const int32_t offset = header.I32();
        const int32_t length = header.I32();
        // This must come before subspan, whose parameters are unsigned: -1 would become a huge
        // offset.
        if (offset < 0 || length < 0) Fail("BSP has a negative lump offset or length");
        if (!header.Holds(offset, length)) Fail("BSP has an out-of-range lump");
        lump = file.subspan(offset, length);
    }
    return lumps;
}

template <typename Record>
void ReadRecords(ByteSpan lump, const char* name, std::vector<Record>& records) {
    // The number of records follows from the size alone. For 4-byte indices, 12 bytes give three
    // records and 10 bytes fail.
    if (lump.size() % sizeof(Record) != 0) Fail("BSP ", name, " lump has a malformed size");
    records.resize(lump.size() / sizeof(Record));
    // Copied as bytes because a lump may start at any offset, unaligned for Record. An empty one
    // is left out since memcpy does not accept null pointers, even for no bytes.
    if (!lump.empty()) std::memcpy(records.data(), lump.data(), lump.size());
}

float FiniteOrZero(float value) { return B_IsFinite(value) ? value : 0; }
Vec3 FiniteOrZero(Vec3 v) { return {FiniteOrZero(v.x), FiniteOrZero(v.y), FiniteOrZero(v.z)}; }

std::optional<Bounds> ReadWorldBounds(ByteSpan models) {
    if (models.size() < sizeof(BspModel)) return std::nullopt;
    ByteReader world(models);
    // Braced values are evaluated from left to right, so the lower corner is read first. Corners
    // are made finite before they are ordered, because NaN defeats comparisons.
    const Bounds box = AudioZone_OrderBounds({FiniteOrZero(world.Vector()), FiniteOrZero(world.Vector())});
    return isRoomy(box) ? std::optional(box) : std::nullopt;
}

}  // namespace

bool isRoomy(const Bounds& box) {
    const Vec3 size = box.Size();
    return size.x >= kMinZoneExtent && size.y >= kMinZoneExtent && size.z >= kMinZoneExtent;
}

BspData readBspLumps(ByteSpan file) {
    const Lumps lumps = readBspHeader(file);
    BspData map;
    ReadRecords(lumps[kLumpShaders], "shader", map.shaders);
    ReadRecords(lumps[kLumpPlanes], "plane", map.planes);
    ReadRecords(lumps[kLumpLeaves], "leaf", map.leaves);
    ReadRecords(lumps[kLumpLeafSurfaces], "leaf-surface", map.leafSurfaces);
    ReadRecords(lumps[kLumpLeafBrushes], "leaf-brush", map.leafBrushes);
    ReadRecords(lumps[kLumpBrushes], "brush", map.brushes);
    ReadRecords(lumps[kLumpBrushSides], "brush-side", map.brushSides);
    ReadRecords(lumps[kLumpSurfaces], "surface", map.surfaces);
    if (map.leaves.empty()) Fail("BSP has no leaves");

    map.worldBounds = ReadWorldBounds(lumps[kLumpModels]);
    // Done once here, so that later plane arithmetic starts from finite numbers: a normal of (NaN,
    // 0, 1) becomes (0, 0, 1).
    for (BspPlane& plane : map.planes) plane = {FiniteOrZero(plane.normal), FiniteOrZero(plane.dist)};
    return map;
}

}  // namespace azbc
