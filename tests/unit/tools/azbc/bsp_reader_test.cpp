/*
 * Checks how a BSP file's bytes are validated and which values are cleaned up while reading. Each
 * case starts from a small map serialized by the datagen writer, then either damages the bytes
 * directly or changes the map before writing. The directory helpers patch one lump's entry in
 * place, and ReadError turns the outcome into a single string to compare.
 */
#include "tools/azbc/map/bsp_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "abi/world/bsp_file.h"
#include "tools/azbc/messages.h"
#include "tools/datagen/formats/bsp_writer.h"

namespace azbc {
namespace {

// The directory follows the four-byte magic and the four-byte version; the version case below
// patches offset 4.
constexpr size_t kDirectoryStart = 8;
constexpr size_t kEntrySize = 8;

BspFile OneLeaf() {
    BspFile file;
    file.version = kBspVersionPlain;
    file.shaders = {{"textures/base_wall/concrete", 0, 0}};
    file.leaves = {{.cluster = 0, .area = 0, .box = {{0, 0, 0}, {64, 64, 64}}}};
    return file;
}

void SetI32(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
    // Copied with memcpy because a byte offset need not be aligned for an int32_t.
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

void SetLump(std::vector<uint8_t>& bytes, BspLump lump, int32_t offset, int32_t length) {
    SetI32(bytes, kDirectoryStart + kEntrySize * lump, offset);
    SetI32(bytes, kDirectoryStart + kEntrySize * lump + 4, length);
}

int32_t LumpOffset(const std::vector<uint8_t>& bytes, BspLump lump) {
    int32_t offset;
    std::memcpy(&offset, bytes.data() + kDirectoryStart + kEntrySize * lump, sizeof(offset));
    return offset;
}

std::string ReadError(ByteSpan bytes) {
    try {
        readBspLumps(bytes);
    } catch (const Failure& failure) {
        return failure.message;
    }
    // Success is a string too, so cases that must pass sit in the same table as those that must
    // fail.
    return "accepted";
}

TEST(BspReader, ChecksTheContainerInOrder) {
    using Damage = std::function<void(std::vector<uint8_t>&)>;
    // The range cases bracket the limit: four bytes starting three before the end are refused,
    // while four starting four before it, or none at the very end, are accepted.
    const struct {
        const char* what;
        Damage damage;
        const char* message;
    } cases[] = {
        {"short header", [](auto& b) { b.resize(kBspPlainHeaderSize - 1); }, "BSP header is truncated"},
        {"magic", [](auto& b) { b[0] = 'X'; }, "not an IBSP file"},
        {"version", [](auto& b) { SetI32(b, 4, 45); },
         "unsupported BSP version 45; automatic audio-zone generation supports IBSP 46/47"},
        {"negative entry", [](auto& b) { SetLump(b, kLumpNodes, -1, 0); }, "BSP has a negative lump offset or length"},
        {"past the end", [](auto& b) { SetLump(b, kLumpNodes, static_cast<int32_t>(b.size()) - 3, 4); },
         "BSP has an out-of-range lump"},
        {"ragged leaves", [](auto& b) { SetLump(b, kLumpLeaves, LumpOffset(b, kLumpLeaves), 47); },
         "BSP leaf lump has a malformed size"},
        {"ragged shaders and leaves",
         [](auto& b) {
             // Both lumps are ragged here, and the shader message is expected, which pins down
             // that shaders are checked before leaves.
             SetLump(b, kLumpLeaves, LumpOffset(b, kLumpLeaves), 47);
             SetLump(b, kLumpShaders, LumpOffset(b, kLumpShaders), 71);
         },
         "BSP shader lump has a malformed size"},
        {"empty directory",
         [](auto& b) {
             // Exactly a header long, so the truncation check passes, and all-zero entries are
             // valid empty lumps; what remains to complain about is the absence of leaves.
             b.resize(kBspPlainHeaderSize);
             std::fill(b.begin() + kDirectoryStart, b.end(), 0);
         },
         "BSP has no leaves"},
        {"lump up to the end", [](auto& b) { SetLump(b, kLumpNodes, static_cast<int32_t>(b.size()) - 4, 4); },
         "accepted"},
        {"empty lump anywhere", [](auto& b) { SetLump(b, kLumpNodes, static_cast<int32_t>(b.size()), 0); }, "accepted"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = datagen::WriteBsp(OneLeaf());
        c.damage(bytes);
        EXPECT_EQ(ReadError(bytes), c.message) << c.what;
    }
}

TEST(BspReader, TakesTheWorldBoxOnlyWhenItIsRoomy) {
    BspFile file = OneLeaf();
    file.version = kBspVersion;
    // Components that are not finite are expected to come back as 0, while the good ones, here the
    // z of 1, survive.
    file.planes = {{{NAN, 0, 1}, INFINITY}};
    EXPECT_FALSE(readBspLumps(datagen::WriteBsp(file)).worldBounds);

    // The x corners are swapped, -100 being the maximum; the reader is expected to put them in
    // order.
    file.models = {{.bounds = {{100, 0, 0}, {-100, 50, 50}}}};
    const BspData map = readBspLumps(datagen::WriteBsp(file));
    EXPECT_EQ(map.worldBounds, (Bounds{{-100, 0, 0}, {100, 50, 50}}));
    EXPECT_EQ(map.planes.at(0).normal, (Vec3{0, 0, 1}));
    EXPECT_EQ(map.planes.at(0).dist, 0);

    // The box is now 2 units high, from 0 to 2, and too thin to be taken as the world.
    file.models[0].bounds.maxs.z = 2;
    EXPECT_FALSE(readBspLumps(datagen::WriteBsp(file)).worldBounds);
}

}  // namespace
}  // namespace azbc
