#pragma once

#include <algorithm>
#include <array>

#include "abi/bot/area_file.h"
#include "base/bytes/byte_writer.h"

// The lumps of a navigation file as tables in memory, and their way to and from bytes.

/// `Table` is a container with data(), size() and iterators.
template <template <typename> class Table>
struct AasTables {
    Table<AasPresenceBox> presenceBoxes;
    Table<Vec3> vertices;
    Table<AasPlane> planes;
    Table<AasEdge> edges;
    Table<int32_t> edgeIndex;
    Table<AasFace> faces;
    Table<int32_t> faceIndex;
    Table<AasArea> areas;
    Table<AasAreaSettings> areaSettings;  ///< As many as there are areas.
    Table<AasReachability> reachabilities;
    Table<AasNode> nodes;
    Table<AasPortal> portals;
    Table<int32_t> portalIndex;
    Table<AasCluster> clusters;
};

/// Calls `visit(lump, table)` in the order of the header, for as long as it returns true.
template <typename Tables, typename Visit>
bool AAS_ForEachLump(Tables& tables, Visit visit) {
    size_t lump = 0;
    const auto inOrder = [&](auto&... table) { return (visit(lump++, table) && ...); };
    return inOrder(tables.presenceBoxes, tables.vertices, tables.planes, tables.edges, tables.edgeIndex, tables.faces,
                   tables.faceIndex, tables.areas, tables.areaSettings, tables.reachabilities, tables.nodes,
                   tables.portals, tables.portalIndex, tables.clusters);
}

/// These two exist for the record of each table, whose size in the file is its size in memory. A float that is not
/// finite fails the reader.
template <typename Record>
void AAS_ReadRecords(ByteReader& reader, std::span<Record> records);
template <typename Record>
void AAS_WriteRecords(ByteWriter& writer, std::span<const Record> records);

using AasHeaderBytes = std::array<uint8_t, sizeof(AasFileHeader)>;

/// The header's own version says whether it is scrambled.
AasFileHeader AAS_DecodeHeader(AasHeaderBytes bytes);
AasHeaderBytes AAS_EncodeHeader(AasFileHeader header);

/// A whole file, with its lumps back to back.
template <template <typename> class Table>
std::vector<uint8_t> AAS_EncodeAreaFile(const AasTables<Table>& tables, int32_t version, int32_t mapChecksum) {
    AasFileHeader header = {kAreaFileIdentifier, version, mapChecksum, {}};
    ByteWriter writer;
    writer.Zeros(sizeof(header));
    AAS_ForEachLump(tables, [&](size_t lump, const auto& table) {
        const size_t offset = writer.Size();
        AAS_WriteRecords(writer, std::span(table.data(), static_cast<size_t>(table.size())));
        header.lumps[lump] = {static_cast<int32_t>(offset), static_cast<int32_t>(writer.Size() - offset)};
        return true;
    });
    std::vector<uint8_t> file = writer.Take();
    std::copy_n(AAS_EncodeHeader(header).begin(), sizeof(header), file.begin());
    return file;
}
