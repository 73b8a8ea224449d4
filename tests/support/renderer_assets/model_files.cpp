/*
 * Writes small MD3, MDR and IQM files in memory, byte by byte. Each Make function writes a header
 * with constant offsets where the layout is fixed and zeros where it is not, appends the parts in
 * order, and patches the zeros with Point once the position is known. A part that changes size
 * therefore moves the constants that follow it.
 */
#include "tests/support/renderer_assets/model_files.h"

#include "base/bytes/byte_writer.h"
#include "base/math/axis.h"

namespace {

// Indexed by frame, like kOrigins, and must agree with InSecondFrame: the point (4, 2, 0) goes to
// (-2, 4, 8).
constexpr Axis kAxes[] = {kIdentityAxis, {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}};
constexpr Vec3 kOrigins[] = {{0, 0, 0}, {0, 0, kTestRise}};
constexpr Vec3 kNormal = {1, 0, 0};

class ModelWriter : public ByteWriter {
public:
    // Takes 64-bit values so that negative numbers and full unsigned ones fit in one list; -1 is
    // written as 0xFFFFFFFF.
    void Words(std::initializer_list<int64_t> words) {
        for (const int64_t word : words) U32(static_cast<uint32_t>(word));
    }
    void Floats(std::initializer_list<float> values) {
        for (const float value : values) F32(value);
    }
    /// Makes the field at `field` the offset of what comes next.
    void Point(size_t field, size_t base = 0) { PatchU32(field, static_cast<uint32_t>(Size() - base)); }
    // Lowest corner, highest corner, centre and radius: 40 bytes. The box holds the triangle in
    // both frames.
    void Extent() { Floats({-4, -4, 0, 4, 4, 10, 0, 0, 5, 8}); }
    std::string Finish() { return std::string(AsText(Data())); }
};

void WriteMd3Surface(ModelWriter& out, const ModelVariant& variant) {
    const size_t start = out.Size();
    out.Text("IDP3");
    out.Text("Body_1", 64);
    // The header is 4 + 64 + 40 = 108 bytes. One triangle takes 12 and the shader 68, so texture
    // coordinates start at 188 and vertices at 212. The last word is the surface's length, patched
    // below.
    out.Words({0, variant.frames, 1, 3, 1, 108, 120, 188, 212, 0});
    out.Words({0, 1, variant.lastIndex});
    out.Text("paint", 68);
    out.Floats({0, 0, 1, 0, 0, 1});
    for (int frame = 0; frame < variant.frames; ++frame) {
        for (const Vec3 point : kTestTriangle) {
            const Vec3 posed = frame ? InSecondFrame(point) : point;
            // MD3 positions are in 64ths of a unit: 4 becomes 256.
            for (size_t i = 0; i < 3; ++i) out.I16(static_cast<int16_t>(posed[i] * 64));
            // Two angles of 256 steps to a circle. 0x40 in the low byte tilts the normal 90
            // degrees from z, and in the high byte turns it from x to y.
            out.U16(frame ? 0x4040 : 0x0040);
        }
    }
    out.Point(start + 104, start);
}

void WriteMdrFrame(ModelWriter& out, const Axis& axis, Vec3 origin, bool compressed) {
    out.Extent();
    if (!compressed) {
        out.Zeros(16);
        // The axes are the columns of the matrix, so each row takes one component of every axis
        // and then the origin's.
        for (size_t row = 0; row < 3; ++row) out.Floats({axis[0][row], axis[1][row], axis[2][row], origin[row]});
        return;
    }
    // Compressed values are biased by 0x8000: a rise of 8 gives 32768 + 512 = 33280, and an axis
    // component of 1 gives 65534.
    for (size_t row = 0; row < 3; ++row) out.U16(static_cast<uint16_t>(0x8000 + origin[row] * 64));
    for (size_t i = 0; i < 9; ++i) out.U16(static_cast<uint16_t>(0x8000 + axis[i % 3][i / 3] * 32766));
}

void WriteMdrSurface(ModelWriter& out, const ModelVariant& variant) {
    const size_t start = out.Size();
    out.Zeros(4);
    out.Text("Body", 64);
    out.Text("paint", 64);
    out.Words({0, 0, 3, 180, 1, 168, 0, 0, 0});
    out.Words({0, 1, variant.lastIndex});
    for (const Vec3 point : kTestTriangle) {
        out.Vector(kNormal);
        out.Floats({point.y / 2, point.z / 2});
        out.U32(2);
        // Both weights name the same bone and add up to 1, so the blended vertex lands where that
        // bone alone would put it.
        for (const float weight : {0.25f, 0.75f}) {
            out.U32(variant.bone);
            out.F32(weight);
            out.Vector(point);
        }
    }
    out.Point(start + 164, start);
}

void WriteIqmVertices(ModelWriter& out, const ModelVariant& variant) {
    // The data follows five array records of 20 bytes each; the offsets in them count from the
    // start of the file.
    const auto first = static_cast<int64_t>(out.Size()) + 5 * 20;
    out.Words({0, 0, 7, 3, first, 1, 0, 7, 2, first + 36, 2, 0, 7, 3, first + 60});
    out.Words({4, 0, 1, 4, first + 96, 5, 0, 1, 4, first + 108});
    for (const Vec3 point : kTestTriangle) out.Vector(point);
    out.Floats({0, 0, 1, 0, 0, 1});
    for (int i = 0; i < 3; ++i) out.Vector(kNormal);
    // The lowest byte names the joint, one past variant.bone because joint 0 is the root. The
    // other three bytes are 255, and their weights below are zero.
    for (int i = 0; i < 3; ++i) out.U32(0xFFFFFF00 | (variant.bone + 1));
    for (int i = 0; i < 3; ++i) out.U32(255);
}

void WriteIqmAnimation(ModelWriter& out) {
    constexpr int kRiseAndTurn = 1 << 2 | 1 << 5;
    out.Point(72);
    out.Words({12, -1});
    out.Floats({0, 0, 0, 0, 0, 0, 1, 1, 1, 1});
    out.Words({0, 0});
    out.Floats({3, 1, 0, 1, 0, 0, 1, 2, 2, 2});
    out.Point(80);
    out.Words({-1, kRiseAndTurn});
    // The first ten floats are channel offsets, the next ten scales. A stored 1 gives a rise of 8
    // and the quaternion (0, 0, 1, 1), a quarter turn about z once normalised.
    out.Floats({0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, kTestRise, 0, 0, 1, 0, 0, 0, 0});
    out.Words({0, 0});
    // The child's pose repeats its joint's values and has no channels, so it moves only with the
    // root.
    out.Floats({3, 1, 0, 1, 0, 0, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    out.Point(100);
    // Two 16-bit channels per frame: both 0 in the first, both 1 in the second.
    out.Words({0, 0x00010001});
    out.Point(104);
    for (int frame = 0; frame < 2; ++frame) out.Floats({-4, -4, 0, 4, 4, 10, 6, 12});
}

}  // namespace

// variant.frames must be 1 or 2, since kOrigins and kAxes hold two entries. With two frames the
// tags start at 108 + 112 = 220 and the surface at 220 + 224 = 444.
std::string MakeMd3(const ModelVariant& variant) {
    constexpr int kFramesAt = 108, kFrameSize = 56, kTagSize = 112;
    const int tagsAt = kFramesAt + variant.frames * kFrameSize;
    const int surfacesAt = tagsAt + variant.frames * kTagSize;
    ModelWriter out;
    out.Text("IDP3");
    out.U32(15);
    out.Zeros(64);
    out.Words({0, variant.frames, 1, 1, 0, kFramesAt, tagsAt, surfacesAt, 0});
    for (int frame = 0; frame < variant.frames; ++frame) {
        out.Extent();
        out.Zeros(16);
    }
    for (int frame = 0; frame < variant.frames; ++frame) {
        out.Text("tag_hand", 64);
        out.Vector(kOrigins[frame]);
        for (const Vec3 axis : kAxes[frame]) out.Vector(axis);
    }
    WriteMd3Surface(out, variant);
    out.Point(104);
    return out.Finish();
}

std::string MakeMdr(const ModelVariant& variant) {
    ModelWriter out;
    out.Text("RDM5");
    out.U32(2);
    out.Zeros(64);
    // A negative frame offset marks the frames as compressed; its size is still the 104 bytes of
    // the header.
    out.Words({2, 1, variant.compressed ? -104 : 104, 1, 0, 1, 0, 0});
    for (int frame = 0; frame < 2; ++frame) WriteMdrFrame(out, kAxes[frame], kOrigins[frame], variant.compressed);
    out.Point(88);
    out.Words({1, 12, 0});
    WriteMdrSurface(out, variant);
    out.Point(96);
    out.U32(0);
    out.Text("tag_hand", 32);
    out.Point(100);
    return out.Finish();
}

std::string MakeIqm(const ModelVariant& variant) {
    ModelWriter out;
    out.U64(0x4155515245544E49);
    out.U64(0x004C45444F4D454B);
    out.Words({2, 0, 0, 24, 124, 1, 148, 5, 3, 184, 1, 172, 0, 2, 0, 2, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0});
    out.Text({"\0Body\0paint\0tag_hand\0\0\0\0", 24});
    out.Words({1, 6, 0, 3, 0, 1});
    out.Words({0, 1, variant.lastIndex});
    WriteIqmVertices(out, variant);
    WriteIqmAnimation(out);
    out.Point(20);
    return out.Finish();
}
