/*
 * Writes a small map to bytes, damages either the bytes or the records behind them, and checks
 * what BSP_Read answers. An empty answer means the map was read; otherwise it is the fault text,
 * of which the damage tables look for a part. Damage to the header is done after WriteBsp and
 * damage to records before it, so the latter arrives in a file that is otherwise well formed.
 */
#include "abi/world/bsp_file.h"

#include <gmock/gmock.h>

#include "tests/support/maps/test_maps.h"

namespace {

using datagen::Bytes;
using datagen::WriteBsp;
using testing::HasSubstr;

// Built once and shared by the tests, so a test that alters the map takes a copy first.
const BspFile& SoundMap() {
    static const BspFile file = BuildTestMap("room [0 0 0] [64 64 64] ashlar; box [0 0 0] [64 64 16] mist").file;
    return file;
}

std::string FaultOf(const Bytes& bytes) {
    BspFile file;
    return BSP_Read(bytes, "Load", "x.bsp", file);
}

TEST(BspFile, ReadsBackBothVersions) {
    for (const int32_t version : {kBspVersionPlain, kBspVersion}) {
        BspFile written = SoundMap();
        written.version = version;
        BspFile read;
        ASSERT_EQ(BSP_Read(WriteBsp(written), "Load", "x.bsp", read), "");
        EXPECT_EQ(read.entities, written.entities);
        EXPECT_EQ(read.lightGrid, written.lightGrid);
        EXPECT_EQ(read.visibility.rows, written.visibility.rows);
        EXPECT_EQ(read.surfaces.size(), written.surfaces.size());
    }
}

// The header takes 144 bytes, 8 and then 8 for each lump's offset and length, so 143 is one short.
// Setting the top byte of an offset to 0x80 makes it negative. The last case shrinks to 8 bytes
// before growing to 151, which zeroes the lump entries, so that none of them is refused before the
// extra header is reached.
TEST(BspFile, RefusesADamagedHeader) {
    const struct {
        void (*damage)(Bytes&);
        const char* fault;
    } kCases[] = {
        {[](Bytes& b) { b.resize(143); }, "Load: x.bsp has truncated header"},
        {[](Bytes& b) { b[4] = 45; }, "wrong version number (45 should be 46 or 47)"},
        {[](Bytes& b) { b[4] = 43; }, "could not translate IBSP v43: IBSP v43"},
        {[](Bytes& b) { b[0] = 'X'; }, "wrong file identifier"},
        {[](Bytes& b) { b[8 + 8 * kLumpPlanes + 3] = 0x80; }, "wrong lump[2] size/offset"},
        {[](Bytes& b) { --b[8 + 8 * kLumpShaders + 4]; }, "R_LoadShaders(): funny lump size in x.bsp"},
        {[](Bytes& b) { b[148] = 1; }, "wrong BL advertisement lump size/offset"},
        {[](Bytes& b) { b.resize(8), b.resize(151); }, "truncated BL extra lump header"},
    };
    for (const auto& [damage, fault] : kCases) {
        Bytes bytes = WriteBsp(SoundMap());
        damage(bytes);
        EXPECT_THAT(FaultOf(bytes), HasSubstr(fault));
    }
}

TEST(BspFile, RefusesRecordsThatPointAstray) {
    const struct {
        void (*damage)(BspFile&);
        const char* fault;
    } kCases[] = {
        {[](BspFile& f) { f.nodes.back().children[0] = 0; }, "bad node tree"},
        {[](BspFile& f) { f.nodes[0].children[1] = INT32_MIN; }, "bad node tree"},
        {[](BspFile& f) {
             // First plus count overflows 32 bits here, so a check that simply adds the two would
             // let the range through.
             f.leaves[0].brushes = {1, INT32_MAX};
         },
         "bad leaf"},
        {[](BspFile& f) { f.leaves[0].cluster = INT32_MAX; }, "bad leaf"},
        {[](BspFile& f) { f.brushSides[0].plane = -1; }, "bad brush side"},
        {[](BspFile& f) { f.planes[0].dist = __builtin_nanf(""); }, "bad plane"},
        {[](BspFile& f) { f.models.clear(); }, "bad model"},
        {[](BspFile& f) { f.fogs[0].brush = -1; }, "fog brushNumber out of range"},
        {[](BspFile& f) { f.surfaces[1].indexes.first = -1; }, "surface 1 has a bad vertex or index range"},
        {[](BspFile& f) { f.surfaces[0].kind = BspSurfaceKind{9}; }, "Bad surfaceType 9"},
        {[](BspFile& f) { f.surfaces[0].kind = BspSurfaceKind::kTriangles, f.indexes[0] = 99; },
         "Bad index in triangle"},
        {[](BspFile& f) {
             // 65536 times 65536 is 2^32, which wraps to 0 in 32 bits and would look like an empty
             // patch.
             f.surfaces[0] = {.kind = BspSurfaceKind::kPatch, .patchWidth = 65536, .patchHeight = 65536};
         },
         "patch surface 0 has a bad size"},
    };
    for (const auto& [damage, fault] : kCases) {
        BspFile file = SoundMap();
        damage(file);
        EXPECT_THAT(FaultOf(WriteBsp(file)), HasSubstr(fault));
    }
}

TEST(BspFile, DropsVisibilityThatDoesNotFit) {
    BspFile file = SoundMap();
    // One cluster more than the rows were written for. The map still loads, without its rows and
    // marked as inconsistent.
    ++file.visibility.clusterCount;
    BspFile read;
    ASSERT_EQ(BSP_Read(WriteBsp(file), "Load", "x.bsp", read), "");
    EXPECT_TRUE(read.visibility.inconsistent && read.visibility.rows.empty());
}

}  // namespace
