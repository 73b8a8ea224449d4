/*
 * Reads a skinned model from its file into hunk memory, expanding compressed bones on the way.
 * R_LoadMDR vets the header and hands over to MdrReader, which reads frames, levels of detail and
 * tags in that order. The frames must come first, because they set the bone count against which
 * weights and tags are checked. Any failure ends the reading with a warning and a null result.
 */
#include <vector>

#include "base/text/text.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/models/mdr.h"
#include "renderer/common/models/mesh_loading.h"

namespace {

constexpr const char* kLoader = "R_LoadMDR";
constexpr int32_t kVersion = 2;

constexpr size_t kHeaderSize = 104;
constexpr size_t kFrameExtentSize = 40;
constexpr size_t kFrameNameSize = 16;
constexpr size_t kBoneSize = 48;
// Twelve values of 16 bits, against twelve floats in a full bone.
constexpr size_t kCompressedBoneSize = 24;
constexpr size_t kLodHeaderSize = 12;
constexpr size_t kSurfaceHeaderSize = 168;
constexpr size_t kWeightSize = 20;
constexpr size_t kTagSize = 36;

// The stored value that stands for zero; smaller ones are negative. With the translation step,
// 0x8040 is 64 steps above it and gives 1.0.
constexpr int kCompressedZero = 0x8000;
constexpr float kTranslationStep = 1.0f / 64;
constexpr float kRotationStep = 1.0f / 32766;

struct FileHeader {
    uint32_t identifier;
    int32_t version;
    std::string_view name;
    int32_t frameCount, boneCount;
    // Wider than the 32 bits in the file, so that even the lowest negative value can be negated.
    int64_t framesOffset;  ///< Negated when the frames are compressed.
    int32_t lodCount, lodsOffset, tagCount, tagsOffset, endOffset;
};

/// Its offsets count from its own start.
struct SurfaceHeader {
    uint32_t identifier;
    std::string_view name, shaderName;
    int32_t shaderHandle, headerOffset;
    int32_t vertexCount, verticesOffset, triangleCount, trianglesOffset;
    int32_t boneReferenceCount, boneReferencesOffset, endOffset;
};

FileHeader ReadFileHeader(ByteReader in) {
    return {in.U32(), in.I32(), in.Text(kMaxGamePath), in.I32(), in.I32(), in.I32(), in.I32(), in.I32(), in.I32(),
            in.I32(), in.I32()};
}

// Advances the caller's reader, unlike ReadFileHeader, so that the caller can ask it afterwards
// whether the whole header was there.
SurfaceHeader ReadSurfaceHeader(ByteReader& in) {
    return {in.U32(),
            in.Text(kMaxGamePath),
            in.Text(kMaxGamePath),
            in.I32(),
            in.I32(),
            in.I32(),
            in.I32(),
            in.I32(),
            in.I32(),
            in.I32(),
            in.I32(),
            in.I32()};
}

// The file stores rows of four: the first holds the x of each of the three axes and then the x of
// the origin.
BoneMatrix ReadBone(ByteReader& in) {
    BoneMatrix bone;
    for (size_t row = 0; row < 3; ++row) {
        for (Vec3& column : bone.axis) column[row] = in.F32();
        bone.origin[row] = in.F32();
    }
    return bone;
}

// Here the whole origin comes before the rows of the axes, unlike in ReadBone.
BoneMatrix R_MDRDecompressBone(ByteReader& in) {
    const auto next = [&](float step) { return static_cast<float>(in.U16() - kCompressedZero) * step; };
    BoneMatrix bone;
    for (size_t row = 0; row < 3; ++row) bone.origin[row] = next(kTranslationStep);
    for (size_t row = 0; row < 3; ++row) {
        for (Vec3& column : bone.axis) column[row] = next(kRotationStep);
    }
    return bone;
}

// Serves for one Read. It keeps a reference to the header, which must outlive it.
class MdrReader {
public:
    MdrReader(ByteSpan file, const FileHeader& header, const char* modelName)
        : file_(file), header_(header), modelName_(modelName), budget_(file.size()), model_(R_HunkNew<MdrData>()) {}

    const MdrData* Read() {
        if (ReadFrames() && ReadLods() && ReadTags()) return &model_;
        // A surface too large for a batch has already been reported by name, so the general
        // warning is left out.
        if (!warned_) R_Warn("%s: %s has broken structure.\n", kLoader, modelName_);
        return nullptr;
    }

private:
    bool ReadFrames() {
        const bool compressed = header_.framesOffset < 0;
        const size_t bones = model_.boneCount = header_.boneCount;
        const size_t fullSize = kFrameExtentSize + kFrameNameSize + bones * kBoneSize;
        // Compressed frames carry no name. With 10 bones a full frame takes 40 + 16 + 480 = 536
        // bytes and a compressed one 40 + 240 = 280.
        const size_t storedSize = compressed ? kFrameExtentSize + bones * kCompressedBoneSize : fullSize;
        ByteReader in = file_.Slice(std::abs(header_.framesOffset), header_.frameCount, storedSize);
        if (!in.Ok()) return false;

        // Adds what each frame saved: 256 bytes in the example of 10 bones, so 25600 for 100
        // frames. Uncompressed frames add nothing.
        model_.expandedSize = static_cast<int>(header_.endOffset + (fullSize - storedSize) * header_.frameCount);
        model_.frames = R_HunkArray<MeshFrame>(header_.frameCount);
        model_.bones = R_HunkArray<BoneMatrix>(model_.frames.size() * bones);
        // Runs on through all frames without a reset, which gives the layout that BonesIn counts
        // on.
        auto bone = model_.bones.begin();
        for (MeshFrame& frame : model_.frames) {
            frame = R_ReadMeshFrame(in);
            if (!compressed) in.Skip(kFrameNameSize);
            for (size_t i = 0; i < bones; ++i) *bone++ = compressed ? R_MDRDecompressBone(in) : ReadBone(in);
        }
        return true;
    }

    bool ReadLods() {
        if (!file_.Holds(header_.lodsOffset, header_.lodCount, kLodHeaderSize)) return false;
        model_.lods = R_HunkArray<std::span<MdrSurface>>(header_.lodCount);
        int64_t start = header_.lodsOffset;
        for (std::span<MdrSurface>& surfaces : model_.lods) {
            ByteReader in = R_ReaderFrom(file_, start);
            const int32_t count = in.I32();
            // Both offsets count from this level's own start, so this one must be added before
            // `start` moves on to the next level.
            int64_t surfaceStart = start + in.I32();
            start += in.I32();
            // Checks that the headers of all surfaces fit before the count is used to allocate.
            if (!in.Ok() || !budget_.Slice(file_, surfaceStart, count, kSurfaceHeaderSize).Ok()) return false;
            surfaces = R_HunkArray<MdrSurface>(count);
            for (MdrSurface& surface : surfaces) {
                if (!ReadSurface(surfaceStart, surface)) return false;
            }
        }
        return true;
    }

    /// Moves `start` on to the next surface.
    bool ReadSurface(int64_t& start, MdrSurface& surface) {
        ByteReader in = R_ReaderFrom(file_, start);
        const SurfaceHeader header = ReadSurfaceHeader(in);
        if (!in.Ok() || header.triangleCount < 0) return false;
        warned_ = !R_SurfaceFitsBatch(kLoader, modelName_, header.name, header.vertexCount, header.triangleCount);
        if (warned_) return false;

        const ByteReader triangles =
            budget_.Slice(file_, start + header.trianglesOffset, header.triangleCount, kFileTriangleSize);
        if (!R_ReadMeshTriangles(surface, triangles, header.vertexCount) ||
            !ReadVertices(R_ReaderFrom(file_, start + header.verticesOffset), header.vertexCount, surface)) {
            return false;
        }
        R_NameMeshSurface(surface, SK_MDR, header.name);
        surface.shaders = R_ReadRecords(1, [&] { return R_LoadMeshShader(header.shaderName); });
        surface.model = &model_;
        // Comes last, because the offsets above count from this surface's start.
        start += header.endOffset;
        return true;
    }

    // Vertices vary in length with their weights, so their extent is known only once they are
    // read. The budget is therefore charged at the end, by the reader's position.
    bool ReadVertices(ByteReader in, size_t count, MdrSurface& surface) {
        surface.vertices = R_HunkArray<MdrVertex>(count);
        surface.texCoords = R_HunkArray<Vec2>(count);
        // Collected here first, as the total is unknown until the last vertex; the hunk then gets
        // one array of the right size.
        std::vector<MdrWeight> weights;
        for (size_t i = 0; i < count; ++i) {
            MdrVertex& vertex = surface.vertices[i];
            vertex.normal = in.Vector();
            surface.texCoords[i] = {in.F32(), in.F32()};
            vertex.weightCount = in.U32();
            // Tested before the loop, so that a broken count cannot make the list grow without
            // end: with 100 bytes remaining, at most 5 weights pass.
            if (vertex.weightCount > in.Remaining() / kWeightSize) return false;
            for (uint32_t j = 0; j < vertex.weightCount; ++j) {
                weights.push_back({in.U32(), in.F32(), in.Vector()});
                // RB_TessMDR indexes the posed bones with this number and does not check it again.
                if (weights.back().bone >= model_.boneCount) return false;
            }
        }
        if (!in.Ok() || !budget_.Spend(in.Position())) return false;
        surface.weights = R_HunkCopy(weights);
        return true;
    }

    bool ReadTags() {
        // Without tags their offset does not matter, and is not looked at.
        if (header_.tagCount == 0) return true;
        ByteReader in = file_.Slice(header_.tagsOffset, header_.tagCount, kTagSize);
        if (!in.Ok()) return false;
        model_.tags = R_HunkArray<MdrTag>(header_.tagCount);
        for (MdrTag& tag : model_.tags) {
            // The bone precedes the name in the file, the reverse of their order in MdrTag.
            tag.bone = in.U32();
            B_strncpyz(tag.name, in.Text(sizeof(tag.name)));
            if (tag.bone >= model_.boneCount) return false;
        }
        return true;
    }

    ByteReader file_;
    const FileHeader& header_;
    const char* modelName_;
    ReadBudget budget_;
    MdrData& model_;
    bool warned_ = false;
};

}  // namespace

const MdrData* R_LoadMDR(ByteSpan file, const char* modelName) {
    const FileHeader header = ReadFileHeader(ByteReader(file));
    // Tested first, since the fields of a header cut short mean nothing to the later tests.
    if (file.size() < kHeaderSize) {
        R_Warn("%s: %s has a truncated header\n", kLoader, modelName);
    } else if (header.version != kVersion) {
        R_Warn("%s: %s has wrong version (%i should be %i)\n", kLoader, modelName, header.version, kVersion);
    } else if (header.endOffset < int32_t{kHeaderSize} || header.endOffset > std::ssize(file)) {
        R_Warn("%s: Header of %s is broken. Wrong filesize declared!\n", kLoader, modelName);
    } else if (header.frameCount < 1) {
        R_Warn("%s: %s has no frames\n", kLoader, modelName);
    } else if (header.boneCount < 0 || header.boneCount > kMaxBones) {
        R_Warn("%s: %s has bad bone count %i\n", kLoader, modelName, header.boneCount);
    } else {
        return MdrReader(file, header, modelName).Read();
    }
    return nullptr;
}
