/*
 * Turns a map in memory into the bytes of a BSP file: magic, version, a directory of offset and
 * length pairs, then the lumps in directory order. The lumps are gathered first as views, the
 * first pass over them writes the directory and the second writes their bytes.
 */
#include "tools/datagen/formats/bsp_writer.h"

#include "base/bytes/byte_writer.h"

namespace datagen {
namespace {

constexpr unsigned kLumpAlignment = 4;

template <typename Record>
ByteSpan BytesOf(const std::vector<Record>& records) {
    // A view, not a copy: the records must outlive it, and their layout in memory is the layout in
    // the file.
    return {reinterpret_cast<const uint8_t*>(records.data()), records.size() * sizeof(Record)};
}

std::vector<uint8_t> VisibilityLump(const BspVisibility& visibility) {
    if (visibility.rows.empty()) return {};
    ByteWriter out;
    out.I32(visibility.clusterCount);
    out.I32(visibility.rowBytes);
    out.Bytes(visibility.rows);
    return out.Take();
}

}  // namespace

std::vector<uint8_t> WriteBsp(const BspFile& file) {
    const std::vector<uint8_t> visibility = VisibilityLump(file.visibility);
    // The order here is the order of the directory. The entity text goes out with its closing
    // zero, hence the size plus one.
    const ByteSpan lumps[kLumpCount] = {
        AsBytes({file.entities.c_str(), file.entities.size() + 1}),
        BytesOf(file.shaders),
        BytesOf(file.planes),
        BytesOf(file.nodes),
        BytesOf(file.leaves),
        BytesOf(file.leafSurfaces),
        BytesOf(file.leafBrushes),
        BytesOf(file.models),
        BytesOf(file.brushes),
        BytesOf(file.brushSides),
        BytesOf(file.vertices),
        BytesOf(file.indexes),
        BytesOf(file.fogs),
        BytesOf(file.surfaces),
        file.lightmaps,
        file.lightGrid,
        visibility,
        BytesOf(file.advertisements),
    };
    // Other versions end before the advertisements and have the shorter header.
    const bool extended = file.version == kBspVersion;
    const std::span<const ByteSpan> present = std::span(lumps).first(extended ? kLumpCount : kLumpAdvertisements);

    ByteWriter out;
    out.U32(kBspMagic);
    out.I32(file.version);
    size_t offset = extended ? kBspHeaderSize : kBspPlainHeaderSize;
    for (const ByteSpan lump : present) {
        out.U32(static_cast<uint32_t>(offset));
        out.U32(static_cast<uint32_t>(lump.size()));
        // The directory keeps the true length while the offset moves by the padded one: a lump of
        // 5 bytes is listed as 5 and takes 8. The second pass must pad in the same way.
        offset += B_AlignUp(lump.size(), kLumpAlignment);
    }
    for (const ByteSpan lump : present) {
        out.Bytes(lump);
        out.Align(kLumpAlignment);
    }
    return out.Take();
}

}  // namespace datagen
