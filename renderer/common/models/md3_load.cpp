/*
 * Turns the bytes of a model file into a model on the hunk, or warns and gives null. R_LoadMD3
 * checks the version, the size and the counts, then reads frames and tags, and ReadSurfaces walks
 * the chain of surfaces, each giving the distance to the next. ReadSurface checks a surface's
 * tables before it fills the surface. Records are read strictly in sequence, so each reading
 * function must consume exactly the size that its record has in the file.
 */
#include "base/text/text.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/models/md3.h"
#include "renderer/common/models/mesh_loading.h"

namespace {

constexpr const char* kLoader = "R_LoadMD3";
constexpr int32_t kVersion = 15;
constexpr uint32_t kMaxCount = 0x100000;

constexpr size_t kFrameSize = 56;
constexpr size_t kFrameNameSize = 16;
// A name, an origin and three axes: 64 + 12 + 36 bytes.
constexpr size_t kTagSize = 112;
constexpr size_t kSurfaceHeaderSize = 108;
// A name of 64 bytes and 4 more that go unread.
constexpr size_t kShaderSize = 68;
constexpr size_t kTexCoordSize = 8;
constexpr size_t kVertexSize = 8;

struct FileHeader {
    uint32_t identifier;
    int32_t version;
    std::string_view name;
    int32_t flags, frameCount, tagCount, surfaceCount, skinCount;
    int32_t framesOffset, tagsOffset, surfacesOffset, endOffset;
};

/// Its offsets count from its own start.
struct SurfaceHeader {
    uint32_t identifier;
    std::string_view name;
    int32_t flags, frameCount, shaderCount, vertexCount, triangleCount;
    int32_t trianglesOffset, shadersOffset, texCoordsOffset, verticesOffset, endOffset;
};

// Takes the reader by value, so the caller's position stays put. The reads sit in a braced list,
// which C++ evaluates from left to right; as call arguments in parentheses they could run in any
// order and mix up the fields.
FileHeader ReadFileHeader(ByteReader in) {
    return {
        in.U32(), in.I32(), in.Text(kMaxGamePath), in.I32(), in.I32(), in.I32(), in.I32(), in.I32(), in.I32(), in.I32(),
        in.I32(), in.I32()};
}

// Works on a copy of the reader, so that ReadSurfaces still stands at the surface's start, from
// which the offsets count.
SurfaceHeader ReadSurfaceHeader(ByteReader in) {
    return {in.U32(), in.Text(kMaxGamePath),
            in.I32(), in.I32(),
            in.I32(), in.I32(),
            in.I32(), in.I32(),
            in.I32(), in.I32(),
            in.I32(), in.I32()};
}

std::nullptr_t Refuse(const char* modelName, const char* fault) {
    R_Warn("%s: %s has %s\n", kLoader, modelName, fault);
    return nullptr;
}

/// The files of coarser levels name their surfaces "body_1" and the like, and skins must match all levels.
std::string_view WithoutLevelSuffix(std::string_view name) {
    // The cut comes first, so the suffix is looked for at the end of the shortened name. Any
    // single character after the underscore counts: "body_1" becomes "body", while "_1" is too
    // short and stays.
    name = name.substr(0, kMaxGamePath - 1);
    return name.size() > 2 && name[name.size() - 2] == '_' ? name.substr(0, name.size() - 2) : name;
}

void MeasureFrames(Md3Surface& surface) {
    const size_t count = surface.VertexCount();
    // Keeps the divisions by the count below from dividing by zero.
    if (count == 0) return;
    surface.frameBounds = R_HunkArray<Bounds>(surface.vertices.size() / count);
    std::ranges::fill(surface.frameBounds, Bounds::Empty());
    for (size_t i = 0; i < surface.vertices.size(); ++i) {
        // Vertices lie frame after frame, so with 3 vertices a frame, vertex 4 belongs to frame 1.
        surface.frameBounds[i / count].Include(surface.vertices[i].Position());
    }
}

bool ReadSurface(const ByteReader& bytes, const SurfaceHeader& header, int frameCount, ReadBudget& budget,
                 Md3Surface& surface) {
    const int64_t posedCount = int64_t{header.vertexCount} * frameCount;
    const ByteReader triangles = budget.Slice(bytes, header.trianglesOffset, header.triangleCount, kFileTriangleSize);
    ByteReader shaders = budget.Slice(bytes, header.shadersOffset, header.shaderCount, kShaderSize);
    ByteReader texCoords = budget.Slice(bytes, header.texCoordsOffset, header.vertexCount, kTexCoordSize);
    ByteReader vertices = budget.Slice(bytes, header.verticesOffset, posedCount, kVertexSize);
    // An end offset of at least a header's size makes the walk in ReadSurfaces advance with every
    // surface, and as the bytes must hold it, the header just read was whole. A surface may have
    // more frames than the file declares; the surplus is ignored. The cast turns a negative shader
    // count into a huge one, which the limit refuses.
    if (header.endOffset < int32_t{kSurfaceHeaderSize} || !bytes.Holds(0, header.endOffset) ||
        header.frameCount < frameCount || static_cast<uint32_t>(header.shaderCount) > kMaxCount || !shaders.Ok() ||
        !texCoords.Ok() || !vertices.Ok() || !R_ReadMeshTriangles(surface, triangles, header.vertexCount)) {
        return false;
    }

    R_NameMeshSurface(surface, SK_MD3, WithoutLevelSuffix(header.name));
    surface.shaders = R_ReadRecords(header.shaderCount, [&] {
        // Bytes moves on by the whole record, though only the name in it is read.
        return R_LoadMeshShader(ByteReader(shaders.Bytes(kShaderSize)).Text(kMaxGamePath));
    });
    surface.texCoords = R_ReadRecords(header.vertexCount, [&] { return Vec2{texCoords.F32(), texCoords.F32()}; });
    surface.vertices = R_ReadRecords(posedCount, [&] {
        return Md3Vertex{{vertices.I16(), vertices.I16(), vertices.I16()}, vertices.U8(), vertices.U8()};
    });
    MeasureFrames(surface);
    R_DecodeSoleMD3Frame(surface);
    return true;
}

bool ReadSurfaces(const ByteReader& data, const FileHeader& file, const char* modelName, Md3Model& model) {
    // Made outside the loop, so that all surfaces draw on one budget of the data's size.
    ReadBudget budget(data.Size());
    ByteReader rest = R_ReaderFrom(data, file.surfacesOffset);
    model.surfaces = R_HunkArray<Md3Surface>(file.surfaceCount);
    for (Md3Surface& surface : model.surfaces) {
        const SurfaceHeader header = ReadSurfaceHeader(rest);
        // This check prints its own warning, so Refuse is not called as well.
        if (!R_SurfaceFitsBatch(kLoader, modelName, header.name, header.vertexCount, header.triangleCount))
            return false;
        if (!ReadSurface(rest, header, file.frameCount, budget, surface)) {
            Refuse(modelName, "corrupted surface header");
            return false;
        }
        // Counts from the current surface: one at 1000 with an end offset of 500 puts the next at
        // 1500.
        rest = R_ReaderFrom(rest, header.endOffset);
    }
    return true;
}

MeshFrame ReadFrame(ByteReader& in) {
    const MeshFrame frame = R_ReadMeshFrame(in);
    // The name is not kept, but must be passed over for the next frame to begin in the right
    // place.
    in.Skip(kFrameNameSize);
    return frame;
}

Md3Tag ReadTag(ByteReader& in) {
    Md3Tag tag{};
    B_strncpyz(tag.name, in.Text(kMaxGamePath));
    tag.placement.origin = in.Vector();
    for (Vec3& axis : tag.placement.axis) axis = in.Vector();
    return tag;
}

}  // namespace

const Md3Model* R_LoadMD3(ByteSpan file, const char* modelName) {
    const FileHeader header = ReadFileHeader(ByteReader(file));
    if (header.version != kVersion) {
        R_Warn("%s: %s has wrong version (%i should be %i)\n", kLoader, modelName, header.version, kVersion);
        return nullptr;
    }
    // From here on, offsets are held against the size the header declares, not against that of the
    // whole file.
    const ByteReader data = ByteReader(file).Slice(0, header.endOffset);
    if (data.Size() < kMd3HeaderSize) return Refuse(modelName, "corrupted header");
    if (header.frameCount < 1) return Refuse(modelName, "no frames");

    // Widened before multiplying, as the product of two large counts would overflow 32 bits.
    const int64_t tagCount = int64_t{header.frameCount} * header.tagCount;
    ByteReader frames = data.Slice(header.framesOffset, header.frameCount, kFrameSize);
    ByteReader tags = data.Slice(header.tagsOffset, tagCount, kTagSize);
    // The OR of the counts is negative if one of them is, and otherwise no smaller than the
    // largest, so one unsigned comparison bounds all three.
    if (static_cast<uint32_t>(header.frameCount | header.tagCount | header.skinCount) > kMaxCount || !frames.Ok() ||
        !tags.Ok() || !data.Holds(header.surfacesOffset, header.surfaceCount, kSurfaceHeaderSize)) {
        return Refuse(modelName, "corrupted header");
    }

    Md3Model& model = R_HunkNew<Md3Model>();
    model.fileSize = header.endOffset;
    model.frames = R_ReadRecords(header.frameCount, [&] { return ReadFrame(frames); });
    model.tags = R_ReadRecords(tagCount, [&] { return ReadTag(tags); });
    return ReadSurfaces(data, header, modelName, model) ? &model : nullptr;
}
