/*
 * Turns the bytes of an IQM file into a model on the hunk, or gives null when they do not hold
 * together. The magic, version, size and joint count are checked first; then one reader object
 * goes through names, vertex arrays, meshes, joints, poses and extents in that order. The order
 * matters: meshes cut their vertices out of the arrays found before them, and a model without
 * frames takes its extent from the positions its meshes have read. Counts and offsets from the
 * file are used through readers whose Ok() tells whether the range could be read.
 */
#include <vector>

#include "renderer/common/engine/services.h"
#include "renderer/common/models/iqm.h"
#include "renderer/common/models/mesh_loading.h"

namespace {

constexpr const char* kLoader = "R_LoadIQM";
constexpr uint64_t kMagic[] = {0x4155515245544E49, 0x004C45444F4D454B};
constexpr int kVersion = 2;
// The magic and the 23 words that ReadFileHeader takes make up 108 of these bytes; the rest are
// not looked at.
constexpr size_t kHeaderSize = 124;
constexpr uint32_t kMaxFileSize = 0x1000000;
/// Channels that never change take no room in the file, so its size sets no limit to this.
constexpr int64_t kMaxPoses = 0x100000;

// Record sizes in bytes. A joint is a name, a parent and ten channels, so 12 words; a pose is a
// parent, a bit mask, ten offsets and ten scales, so 22 words.
constexpr size_t kArraySize = 20;
constexpr size_t kMeshSize = 24;
constexpr size_t kJointSize = 48;
constexpr size_t kPoseSize = 88;
// The two corners take 24 bytes, and the other 8 are passed over.
constexpr size_t kBoundsSize = 32;
// Three of translation, four of rotation with w last, three of scale.
constexpr size_t kPoseChannels = 10;

// These are the numbers used in the file, and they index both kArrayForms and the arrays found, so
// the order must not change.
enum ArrayKind { kPosition, kTexCoord, kNormal, kTangent, kBlendIndexes, kBlendWeights, kColor, kKnownKinds };
enum ArrayFormat : uint32_t { kByte = 0, kUnsignedByte = 1, kInt = 4, kUnsignedInt = 5, kFloat = 7 };

/// By ArrayKind.
constexpr struct {
    // The number of components must match exactly, while either of the two formats will do.
    uint32_t components;
    ArrayFormat format, otherFormat;
} kArrayForms[kKnownKinds] = {
    {3, kFloat, kFloat},
    {2, kFloat, kFloat},
    {3, kFloat, kFloat},
    {4, kFloat, kFloat},
    {4, kUnsignedByte, kInt},
    {4, kUnsignedByte, kFloat},
    {4, kUnsignedByte, kUnsignedByte},
};

// The offset counts from the start of the file.
struct Range {
    uint32_t count, offset;
};

struct FileHeader {
    int32_t version;
    uint32_t fileSize, flags;
    Range text, meshes, arrays, triangles, joints, poses;
    uint32_t vertexCount, frameCount, frameChannelCount, framesOffset, boundsOffset;
};

struct VertexArray {
    ByteReader bytes;
    size_t stride = 0;  ///< 0 when the file has no such array.

    // Meant for the blend arrays, which have four components: a stride of 4 is then one byte each,
    // and 16 is four bytes each.
    bool HoldsBytes() const { return stride == kJointsPerVertex; }
};

// A channel's value is its offset, plus the frame's stored number times its scale if its bit is
// set.
struct PoseChannels {
    int32_t parent;
    uint32_t animatedBits;
    std::array<float, kPoseChannels> offsets, scales;
};

/// Reads on from the magic.
FileHeader ReadFileHeader(ByteReader& in) {
    // Braces evaluate from left to right, so the count is read before the offset. Parentheses
    // would not promise that order.
    const auto range = [&] { return Range{in.U32(), in.U32()}; };
    FileHeader header = {in.I32(), in.U32(), in.U32(), range(), range()};
    // The vertex count lies between the count and the offset of the arrays, so these cannot be
    // read as one range.
    header.arrays.count = in.U32();
    header.vertexCount = in.U32();
    header.arrays.offset = in.U32();
    header.triangles = range();
    in.U32();  // Which triangles adjoin.
    header.joints = range();
    header.poses = range();
    range();  // The names of animations.
    header.frameCount = in.U32();
    header.frameChannelCount = in.U32();
    header.framesOffset = in.U32();
    header.boundsOffset = in.U32();
    return header;
}

/// 0 for a format that is not supported.
size_t ComponentSize(uint32_t format) {
    if (format == kByte || format == kUnsignedByte) return 1;
    return format == kInt || format == kUnsignedInt || format == kFloat ? sizeof(uint32_t) : 0;
}

IqmPose MakePose(const std::array<float, kPoseChannels>& channels) {
    const Vec4 rotation = Vec4::From(Vec3::From(&channels[3]), channels[6]);
    const float length = B_Sqrt(Dot(rotation, rotation));
    // A rotation of length 0, or NaN, cannot be made a unit quaternion and becomes one that turns
    // nothing.
    return {Vec3::From(&channels[0]), length > 0 ? rotation * (1 / length) : Vec4{0, 0, 0, -1},
            Vec3::From(&channels[7])};
}

std::array<float, kPoseChannels> ReadChannels(ByteReader& in) {
    std::array<float, kPoseChannels> channels;
    for (float& channel : channels) channel = in.F32();
    return channels;
}

IqmPose ReadFramePose(const PoseChannels& pose, ByteReader& frameValues) {
    std::array<float, kPoseChannels> channels = pose.offsets;
    for (size_t i = 0; i < kPoseChannels; ++i) {
        // With an offset of 1, a scale of 0.5 and a stored 6, the channel is 4. A channel without
        // its bit takes nothing from the stream, so skipping a joint or reading one out of turn
        // would shift all that follow.
        if (pose.animatedBits & 1u << i) channels[i] += static_cast<float>(frameValues.U16()) * pose.scales[i];
    }
    return MakePose(channels);
}

// The radius is half the box's diagonal: a box of 2 x 4 x 4 has a diagonal of 6 and a radius of 3.
MeshFrame ExtentOf(const Bounds& bounds) { return {bounds, bounds.Center(), Length(bounds.Size()) / 2}; }

class IqmReader {
public:
    IqmReader(ByteSpan file, const FileHeader& header, const char* modelName)
        : file_(file), header_(header), modelName_(modelName), budget_(file.size()), model_(R_HunkNew<IqmModel>()) {}

    const IqmModel* Read() {
        ByteReader text = file_.Slice(header_.text.offset, header_.text.count);
        text_ = AsText(text.Bytes(header_.text.count));
        model_.fileSize = static_cast<int>(header_.fileSize);
        model_.frameCount = static_cast<int>(header_.frameCount);
        // A count too large for an int comes out negative here.
        if (model_.frameCount < 0) return nullptr;
        // A file may hold only joints and poses; its vertex arrays are then not looked at.
        if (header_.meshes.count != 0 && !(FindArrays() && HasNeededArrays() && ReadMeshes())) return nullptr;
        return ReadJoints() && ReadPoses() && ReadExtents() ? &model_ : nullptr;
    }

private:
    /// A failed reader also for a range without records or without a place.
    ByteReader Records(Range range, size_t stride) const {
        ByteReader records = file_.Slice(range.offset, range.count, stride);
        // Callers for which having no records is fine must therefore test the count themselves
        // first, as ReadJoints and ReadPoses do.
        if (range.count == 0 || range.offset == 0) records.Fail();
        return records;
    }

    /// A file without any text names everything by the offset 0.
    bool ReadName(ByteReader& in, std::string_view& name) const {
        const uint32_t offset = in.U32();
        // With the offset 0 and no text, `name` is left as the caller had it.
        if (offset >= text_.size()) return offset == 0;
        name = text_.substr(offset, kLongestName);
        // The name ends at the first zero byte, or else at the end of the text or after
        // kLongestName characters.
        name = name.substr(0, name.find('\0'));
        return true;
    }

    bool FindArrays() {
        ByteReader in = Records(header_.arrays, kArraySize);
        while (!in.AtEnd()) {
            const struct {
                uint32_t kind, flags, format, components, offset;
            } array = {in.U32(), in.U32(), in.U32(), in.U32(), in.U32()};
            if (array.components < 1 || array.components > 4 || ComponentSize(array.format) == 0) return false;
            const size_t stride = array.components * ComponentSize(array.format);
            // Tested before the kind is, so an array of an unknown kind must also lie within the
            // file. Three floats give a stride of 12.
            const ByteReader bytes = Records({header_.vertexCount, array.offset}, stride);
            if (!bytes.Ok()) return false;
            if (array.kind >= kKnownKinds) continue;
            const auto& form = kArrayForms[array.kind];
            if (array.components != form.components) return false;
            if (array.format != form.format && array.format != form.otherFormat) return false;
            // A later array of the same kind replaces the earlier one.
            arrays_[array.kind] = {bytes, stride};
        }
        return in.Ok();
    }

    bool Has(ArrayKind kind) const { return arrays_[kind].stride != 0; }

    bool HasNeededArrays() const {
        if (!Has(kPosition) || !Has(kNormal) || !Has(kTexCoord)) {
            R_Warn("%s: %s is missing IQM_POSITION, IQM_NORMAL, and/or IQM_TEXCOORD array.\n", kLoader, modelName_);
            return false;
        }
        // Without joints nothing reads the blend arrays, so they may be absent.
        if (header_.joints.count != 0 && (!Has(kBlendIndexes) || !Has(kBlendWeights))) {
            R_Warn("%s: %s is missing IQM_BLENDINDEXES and/or IQM_BLENDWEIGHTS array.\n", kLoader, modelName_);
            return false;
        }
        return true;
    }

    bool ReadMeshes() {
        ByteReader in = Records(header_.meshes, kMeshSize);
        const ByteReader triangles = Records(header_.triangles, kFileTriangleSize);
        if (!in.Ok() || !triangles.Ok()) return false;
        model_.surfaces = R_HunkArray<IqmMesh>(header_.meshes.count);
        // The meshes share `in`, which moves on by one record for each, so they must be read in
        // order. The first that fails ends the loading.
        return std::ranges::all_of(model_.surfaces, [&](IqmMesh& mesh) { return ReadMesh(in, triangles, mesh); });
    }

    bool ReadMesh(ByteReader& in, const ByteReader& allTriangles, IqmMesh& mesh) {
        std::string_view name;
        std::string_view material;
        if (!ReadName(in, name) || !ReadName(in, material)) return false;
        // Kept in 64 bits, so that multiplying a first vertex or triangle by its size cannot
        // overflow.
        const int64_t firstVertex = in.U32();
        const int32_t vertexCount = in.I32();
        const int64_t firstTriangle = in.U32();
        const int32_t triangleCount = in.I32();
        if (!R_SurfaceFitsBatch(kLoader, modelName_, name, vertexCount, triangleCount)) return false;

        const ByteReader triangles =
            budget_.Slice(allTriangles, firstTriangle * int64_t{kFileTriangleSize}, triangleCount, kFileTriangleSize);
        // Triangles in the file index the vertices of the whole file, hence the first vertex goes
        // along.
        if (!R_ReadMeshTriangles(mesh, triangles, vertexCount, firstVertex)) return false;
        if (!ReadVertices(firstVertex, vertexCount, mesh)) return false;
        R_NameMeshSurface(mesh, SK_IQM, name);
        mesh.shaders = R_ReadRecords(1, [&] { return R_LoadMeshShader(material); });
        mesh.model = &model_;
        return true;
    }

    bool ReadVertices(int64_t first, int count, IqmMesh& mesh) {
        std::array<ByteReader, kKnownKinds> in;
        for (size_t kind = 0; kind < kKnownKinds; ++kind) {
            const VertexArray& array = arrays_[kind];
            // The reader of an absent array stays empty and is not read from below: colours are
            // then read 0 times, and the other kinds used are known to be present.
            if (array.stride == 0) continue;
            in[kind] = budget_.Slice(array.bytes, first * static_cast<int64_t>(array.stride), count, array.stride);
            if (!in[kind].Ok()) return false;
        }
        mesh.positions = R_ReadRecords(count, [&] { return in[kPosition].Vector(); });
        mesh.normals = R_ReadRecords(count, [&] { return in[kNormal].Vector(); });
        // The braces also fix the order of the two reads.
        mesh.texCoords = R_ReadRecords(count, [&] { return Vec2{in[kTexCoord].F32(), in[kTexCoord].F32()}; });
        mesh.colors =
            R_ReadRecords(Has(kColor) ? count : 0, [&] { return ByteColor::FromPacked(in[kColor].BigU32()); });
        return header_.joints.count == 0 || ReadInfluences(in[kBlendIndexes], in[kBlendWeights], mesh);
    }

    /// A joint that has no weight need not exist.
    bool ReadInfluence(ByteReader& joints, ByteReader& weights, IqmInfluence& influence) const {
        // Set by the first weight that is 0, negative or NaN. Byte weights of 200, 0, 55, 0
        // therefore keep only the first joint.
        bool ended = false;
        for (size_t i = 0; i < kJointsPerVertex; ++i) {
            const uint32_t joint = arrays_[kBlendIndexes].HoldsBytes() ? joints.U8() : joints.U32();
            const float weight =
                arrays_[kBlendWeights].HoldsBytes() ? static_cast<float>(weights.U8()) / UINT8_MAX : weights.F32();
            ended = ended || !(weight > 0);
            // The loop goes on without storing, because both readers must still pass all four
            // entries to stand at the next vertex. The entries left at zero also let influences
            // that differ only in unused joints compare equal.
            if (ended) continue;
            if (joint >= header_.joints.count) return false;
            // Fits, as a file with more than kMaxBones joints was turned away earlier.
            influence.joints[i] = static_cast<uint8_t>(joint);
            influence.weights[i] = weight;
        }
        return true;
    }

    bool ReadInfluences(ByteReader joints, ByteReader weights, IqmMesh& mesh) const {
        std::vector<IqmInfluence> distinct;
        mesh.influenceOfVertex = R_HunkArray<uint16_t>(mesh.VertexCount());
        for (uint16_t& index : mesh.influenceOfVertex) {
            IqmInfluence influence{};
            if (!ReadInfluence(joints, weights, influence)) return false;
            // The position found, or the size of the list when it is new, which is where it is
            // then added. Influences A, B, A give the indexes 0, 1, 0.
            index = static_cast<uint16_t>(std::ranges::find(distinct, influence) - distinct.begin());
            if (index == distinct.size()) distinct.push_back(influence);
        }
        mesh.influences = R_HunkCopy(distinct);
        return true;
    }

    bool ReadJoints() {
        if (header_.joints.count == 0) return true;
        ByteReader in = Records(header_.joints, kJointSize);
        if (!in.Ok()) return false;
        model_.joints = R_HunkArray<IqmJoint>(header_.joints.count);
        for (int index = 0; index < std::ssize(model_.joints); ++index) {
            IqmJoint& joint = model_.joints[index];
            std::string_view name;
            if (!ReadName(in, name)) return false;
            joint.name = R_HunkText(name);
            joint.parent = in.I32();
            // Only an earlier joint can be a parent. That rules out cycles, and both the bind
            // below and R_IqmJointMatrices count on the parent being worked out already.
            if (joint.parent < -1 || joint.parent >= index) return false;
            const BoneMatrix local = MakePose(ReadChannels(in)).ToMatrix();
            // The file places a joint relative to its parent, while `bind` is in the model's
            // space.
            joint.bind = joint.parent < 0 ? local : model_.joints[joint.parent].bind * local;
            joint.inverseBind = joint.bind.Inverse();
        }
        return true;
    }

    bool ReadPoses() {
        const uint32_t count = header_.poses.count;
        if (count == 0) return true;
        // Poses are looked up by joint number, so there must be one for each joint.
        if (count != header_.joints.count) {
            R_Warn("%s: %s has %d poses and %d joints, must have the same number or 0 poses\n", kLoader, modelName_,
                   static_cast<int>(count), static_cast<int>(header_.joints.count));
            return false;
        }
        ByteReader in = Records(header_.poses, kPoseSize);
        // Multiplied in 64 bits. The limit also keeps the 32-bit product that sizes the array
        // below from overflowing.
        if (!in.Ok() || int64_t{count} * header_.frameCount > kMaxPoses) return false;
        std::vector<PoseChannels> channels(count);
        for (PoseChannels& pose : channels) pose = {in.I32(), in.U32(), ReadChannels(in), ReadChannels(in)};

        // One stream runs through all frames, joint by joint within each, without any padding for
        // channels that are not animated.
        ByteReader frameValues = R_ReaderFrom(file_, header_.framesOffset);
        model_.poses = R_HunkArray<IqmPose>(count * header_.frameCount);
        for (size_t i = 0; i < model_.poses.size(); ++i)
            model_.poses[i] = ReadFramePose(channels[i % count], frameValues);
        // Tested once, after the last pose, instead of after each value.
        return frameValues.Ok();
    }

    bool ReadExtents() {
        if (header_.frameCount == 0) {
            // Without frames, one box around the stored positions of all meshes serves, and a
            // model without vertices gets no extent.
            Bounds bounds = Bounds::Empty();
            for (const IqmMesh& mesh : model_.surfaces) {
                for (const Vec3 position : mesh.positions) bounds.Include(position);
            }
            model_.extents = R_ReadRecords(bounds.IsEmpty() ? 0 : 1, [&] { return ExtentOf(bounds); });
        } else if (header_.boundsOffset != 0) {
            ByteReader in = Records({header_.frameCount, header_.boundsOffset}, kBoundsSize);
            if (!in.Ok()) return false;
            model_.extents = R_ReadRecords(header_.frameCount, [&] {
                // Each record gets a reader of its own, so that the bytes after the two corners
                // are skipped.
                ByteReader record(in.Bytes(kBoundsSize));
                return ExtentOf({record.Vector(), record.Vector()});
            });
        }
        return true;
    }

    static constexpr size_t kLongestName = 1023;

    ByteReader file_;
    // Only referred to, so the header must outlive the reader; the model is on the hunk and stays
    // after it.
    const FileHeader& header_;
    const char* modelName_;
    ReadBudget budget_;
    IqmModel& model_;
    std::string_view text_;
    std::array<VertexArray, kKnownKinds> arrays_;
};

}  // namespace

const IqmModel* R_LoadIQM(ByteSpan file, const char* modelName) {
    ByteReader in(file);
    // The size is tested before anything is read. A file that is not of this format gives null
    // without a warning.
    if (file.size() < kHeaderSize || in.U64() != kMagic[0] || in.U64() != kMagic[1]) return nullptr;
    const FileHeader header = ReadFileHeader(in);
    if (header.version != kVersion) {
        R_Warn("%s: %s is a unsupported IQM version (%d), only version %d is supported.\n", kLoader, modelName,
               header.version, kVersion);
        return nullptr;
    }
    // The file may be longer than its header says; what lies beyond is cut off before reading.
    if (header.fileSize > file.size() || header.fileSize > kMaxFileSize) return nullptr;
    // This limit lets a whole skeleton fit the fixed arrays used for posing, and a joint number
    // fit a byte.
    if (header.joints.count > kMaxBones) {
        R_Warn("%s: %s has more than %d joints (%d).\n", kLoader, modelName, kMaxBones,
               static_cast<int>(header.joints.count));
        return nullptr;
    }
    return IqmReader(file.first(header.fileSize), header, modelName).Read();
}
