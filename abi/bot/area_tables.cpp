/*
 * Converts the navigation file's header and records between little runs of bytes and structs in
 * memory. For each record type one overload of Fields lists the members once, and the object
 * passed to it decides the direction: a FieldReader fills them, a FieldWriter stores them. The
 * record templates loop over a span and call that overload. The header takes the same path, with
 * its scrambling undone before the fields are read and applied after they are written.
 */
#include "abi/bot/area_tables.h"

namespace {

// Each record hands its fields, in the order of the file, to a FieldReader or a FieldWriter.
void Fields(int32_t& number, auto& io) { io(number); }
void Fields(Vec3& vertex, auto& io) { io(vertex); }
void Fields(AasPresenceBox& box, auto& io) { io(box.presenceType, box.flags, box.mins, box.maxs); }
void Fields(AasPlane& plane, auto& io) { io(plane.normal, plane.dist, plane.type); }
void Fields(AasEdge& edge, auto& io) { io(edge.vertices[0], edge.vertices[1]); }
void Fields(AasFace& face, auto& io) {
    io(face.plane, face.flags, face.edgeCount, face.firstEdge, face.frontArea, face.backArea);
}
void Fields(AasArea& area, auto& io) {
    io(area.number, area.faceCount, area.firstFace, area.mins, area.maxs, area.center);
}
void Fields(AasAreaSettings& area, auto& io) {
    io(area.contents, area.flags, area.presenceType, area.cluster, area.clusterArea, area.reachabilityCount,
       area.firstReachability);
}
void Fields(AasReachability& link, auto& io) {
    io(link.area, link.face, link.edge, link.start, link.end, link.travelType, link.travelTime, link.reserved);
}
void Fields(AasNode& node, auto& io) { io(node.plane, node.children[0], node.children[1]); }
void Fields(AasPortal& portal, auto& io) {
    io(portal.area, portal.frontCluster, portal.backCluster, portal.clusterArea[0], portal.clusterArea[1]);
}
void Fields(AasCluster& cluster, auto& io) {
    io(cluster.areaCount, cluster.reachabilityAreaCount, cluster.portalCount, cluster.firstPortal);
}
void Fields(AasFileHeader& header, auto& io) {
    io(header.identifier, header.version, header.mapChecksum);
    // The lump directory closes the header: 12 bytes of leading fields and 14 pairs of 8 bytes
    // make the 124 that the struct's size check demands.
    for (AasLump& lump : header.lumps) io(lump.offset, lump.length);
}

struct FieldReader {
    ByteReader& reader;

    // A fold over the comma runs from left to right, so the order of the arguments is the order in
    // the file.
    void operator()(auto&... fields) { (Read(fields), ...); }
    void Read(uint16_t& field) { field = reader.U16(); }
    void Read(int32_t& field) { field = reader.I32(); }
    void Read(uint32_t& field) { field = reader.U32(); }
    void Read(Vec3& field) { (*this)(field.x, field.y, field.z); }
    void Read(float& field) {
        field = reader.F32();
        // The bad value stays in the field and reading goes on, so the caller learns of it only
        // from the reader's state.
        if (!B_IsFinite(field)) reader.Fail();
    }
};

struct FieldWriter {
    ByteWriter& writer;

    void operator()(auto... fields) { (Write(fields), ...); }
    void Write(uint16_t field) { writer.U16(field); }
    void Write(int32_t field) { writer.I32(field); }
    void Write(uint32_t field) { writer.U32(field); }
    void Write(Vec3 field) { writer.Vector(field); }
    void Write(float field) { writer.F32(field); }
};

/// Its own inverse.
void ScrambleIfDue(AasHeaderBytes& bytes) {
    // The version lies at offset 4, ahead of the scrambled part, and so reads the same in both
    // states.
    ByteReader reader(bytes);
    reader.Seek(offsetof(AasFileHeader, version));
    if (reader.I32() != kAreaFileVersion) return;
    for (size_t i = 0; i < bytes.size() - kAreaHeaderScrambleOffset; ++i) {
        // The cast keeps the low eight bits: i = 0 leaves byte 8 as it is, i = 1 gives 0xA7, and i
        // = 2 gives 0x4E from 0x14E.
        bytes[kAreaHeaderScrambleOffset + i] ^= static_cast<uint8_t>(i * kAreaHeaderScrambleMultiplier);
    }
}

}  // namespace

template <typename Record>
void AAS_ReadRecords(ByteReader& reader, std::span<Record> records) {
    FieldReader io{reader};
    for (Record& record : records) Fields(record, io);
}

template <typename Record>
void AAS_WriteRecords(ByteWriter& writer, std::span<const Record> records) {
    FieldWriter io{writer};
    // A copy, because Fields takes a mutable reference and the span is const.
    for (Record record : records) Fields(record, io);
}

// The templates are defined here and not in the header, so a new table record needs a line below
// or its users will not link.
#define ZARN_AREA_FILE_RECORD(Record)                              \
    template void AAS_ReadRecords(ByteReader&, std::span<Record>); \
    template void AAS_WriteRecords(ByteWriter&, std::span<const Record>)

ZARN_AREA_FILE_RECORD(int32_t);
ZARN_AREA_FILE_RECORD(Vec3);
ZARN_AREA_FILE_RECORD(AasPresenceBox);
ZARN_AREA_FILE_RECORD(AasPlane);
ZARN_AREA_FILE_RECORD(AasEdge);
ZARN_AREA_FILE_RECORD(AasFace);
ZARN_AREA_FILE_RECORD(AasArea);
ZARN_AREA_FILE_RECORD(AasAreaSettings);
ZARN_AREA_FILE_RECORD(AasReachability);
ZARN_AREA_FILE_RECORD(AasNode);
ZARN_AREA_FILE_RECORD(AasPortal);
ZARN_AREA_FILE_RECORD(AasCluster);

AasFileHeader AAS_DecodeHeader(AasHeaderBytes bytes) {
    ScrambleIfDue(bytes);
    ByteReader reader(bytes);
    AasFileHeader header{};
    AAS_ReadRecords<AasFileHeader>(reader, {&header, 1});
    return header;
}

AasHeaderBytes AAS_EncodeHeader(AasFileHeader header) {
    ByteWriter writer;
    AAS_WriteRecords<AasFileHeader>(writer, {&header, 1});
    AasHeaderBytes bytes{};
    std::copy_n(writer.Data().begin(), bytes.size(), bytes.begin());
    // This must come after the fields are in place, since it looks up the version in the bytes
    // themselves.
    ScrambleIfDue(bytes);
    return bytes;
}
