/*
 * Writes a model as an MD3 file: header, frames, tags, then the meshes, with positions and normals
 * packed into small integers. The offsets are worked out from the record sizes before the data is
 * written, so the size constants must agree with what the writing functions put out. The offsets
 * in the file's header count from its start, those in a mesh from the start of that mesh.
 */
#include "tools/datagen/formats/md3_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/bytes/byte_writer.h"
#include "base/math/bounds.h"

namespace datagen {
namespace {

constexpr char kIdentifier[] = "IDP3";
constexpr uint32_t kVersion = 15;
constexpr size_t kNameSize = 64;
constexpr size_t kFrameNameSize = 16;
constexpr size_t kHeaderSize = 108;
constexpr size_t kFrameSize = 56;
constexpr size_t kTagSize = 112;
constexpr size_t kMeshHeaderSize = 108;
constexpr size_t kShaderEntrySize = 68;
constexpr size_t kTriangleSize = 12;
constexpr size_t kTexCoordSize = 8;
constexpr size_t kVertexSize = 8;
constexpr float kStepsPerUnit = 64;
constexpr float kStepsPerTurn = 256;

/// Down from the z axis and then around it, each in 256ths of a turn.
uint16_t PackNormal(Vec3 normal) {
    // The mask wraps the angle into a byte: a quarter turn backwards is -64 and becomes 192, and a
    // full turn of 256 becomes 0.
    const auto steps = [](float radians) {
        const long step = std::lround(radians * kStepsPerTurn / (2 * std::numbers::pi_v<float>));
        return static_cast<uint16_t>(step & 0xFF);
    };
    // Rounding can leave z just past 1, where the arc cosine is not a number.
    const float tilt = std::acos(std::clamp(normal.z, -1.0f, 1.0f));
    const float bearing = std::atan2(normal.y, normal.x);
    // The tilt takes the low byte. The y axis has a tilt of 64 and a bearing of 64, which makes 64
    // + 64 * 256 = 16448.
    return static_cast<uint16_t>(steps(tilt) | steps(bearing) << 8);
}

// Fixed point in steps of 1/64: 1.5 becomes 96. Values beyond about 511.98 stay at the limit
// instead of wrapping round.
int16_t PackCoordinate(float value) {
    constexpr float kLimit = 32767;
    return static_cast<int16_t>(std::lround(std::clamp(value * kStepsPerUnit, -kLimit, kLimit)));
}

// Needs this frame in each mesh. With no vertices at all it returns a default box, not the
// inverted empty one.
Bounds FrameBounds(const Md3File& file, size_t frame) {
    Bounds bounds = Bounds::Empty();
    for (const Md3Mesh& mesh : file.meshes) {
        for (const Md3Point& point : mesh.frames[frame]) bounds.Include(point.position);
    }
    return bounds.IsEmpty() ? Bounds{} : bounds;
}

void WriteFrames(ByteWriter& out, const Md3File& file) {
    for (size_t frame = 0; frame < static_cast<size_t>(file.frameCount); ++frame) {
        const Bounds bounds = FrameBounds(file, frame);
        out.Vector(bounds.mins);
        out.Vector(bounds.maxs);
        out.Vector({});
        out.F32(B_BoundsRadius(bounds.mins, bounds.maxs));
        out.Text("frame" + std::to_string(frame), kFrameNameSize);
    }
}

// Goes frame by frame, so with two tags the second tag of frame 3 is record 3 * 2 + 1 = 7.
void WriteTags(ByteWriter& out, const Md3File& file) {
    for (const std::vector<Md3Tag>& frame : file.tags) {
        for (const Md3Tag& tag : frame) {
            out.Text(tag.name, kNameSize);
            out.Vector(tag.origin);
            for (const Vec3 axis : tag.axis) out.Vector(axis);
        }
    }
}

void WriteMesh(ByteWriter& out, const Md3Mesh& mesh) {
    const size_t vertexCount = mesh.texCoords.size();
    // The one shader entry sits between the header and the triangles. With 3 vertices, 1 triangle
    // and 1 frame, the triangles start at 176, the texture coordinates at 188, the vertices at
    // 212, and the mesh ends at 236.
    const size_t triangles = kMeshHeaderSize + kShaderEntrySize;
    const size_t texCoords = triangles + mesh.triangles.size() * kTriangleSize;
    const size_t vertices = texCoords + vertexCount * kTexCoordSize;
    const size_t end = vertices + vertexCount * kVertexSize * mesh.frames.size();
    out.Text(kIdentifier);
    out.Text(mesh.name, kNameSize);
    // Flags, then the counts of frames, shaders, vertices and triangles, then the offsets of
    // triangles, shaders, texture coordinates, vertices and the end.
    for (const size_t field : {size_t{0}, mesh.frames.size(), size_t{1}, vertexCount, mesh.triangles.size(), triangles,
                               kMeshHeaderSize, texCoords, vertices, end}) {
        out.U32(static_cast<uint32_t>(field));
    }
    out.Text(mesh.shader, kNameSize);
    out.U32(0);
    for (const std::array<int, 3>& triangle : mesh.triangles) {
        for (const int index : triangle) out.I32(index);
    }
    for (const Vec2 st : mesh.texCoords) {
        out.F32(st.x);
        out.F32(st.y);
    }
    // The vertex count came from the texture coordinates, so a frame with another number of points
    // would put the end offset out of step.
    for (const std::vector<Md3Point>& frame : mesh.frames) {
        for (const Md3Point& point : frame) {
            for (size_t axis = 0; axis < 3; ++axis) out.I16(PackCoordinate(point.position[axis]));
            out.U16(PackNormal(point.normal));
        }
    }
}

}  // namespace

std::vector<uint8_t> WriteMd3(const Md3File& file) {
    const size_t tagCount = file.tags.empty() ? 0 : file.tags.front().size();
    const size_t frames = kHeaderSize;
    const size_t tags = frames + file.frameCount * kFrameSize;
    // Counts the frames that hold tags, as WriteTags does, and takes the first one's number of
    // tags for all.
    const size_t meshes = tags + file.tags.size() * tagCount * kTagSize;
    ByteWriter out;
    out.Text(kIdentifier);
    out.U32(kVersion);
    out.Text(file.name, kNameSize);
    // The zeros are the flags and the number of skins.
    for (const size_t field : {size_t{0}, static_cast<size_t>(file.frameCount), tagCount, file.meshes.size(), size_t{0},
                               frames, tags, meshes}) {
        out.U32(static_cast<uint32_t>(field));
    }
    // The file's end is known after the meshes are written, so its place is kept and filled in
    // last.
    const size_t endField = out.Size();
    out.U32(0);
    WriteFrames(out, file);
    WriteTags(out, file);
    for (const Md3Mesh& mesh : file.meshes) WriteMesh(out, mesh);
    out.PatchU32(endField, static_cast<uint32_t>(out.Size()));
    return out.Take();
}

}  // namespace datagen
