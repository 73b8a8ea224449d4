// Reading, checking and writing the navigation file.

#include "engine/botlib/world/world_file.h"

#include <gmock/gmock.h>

#include "engine/botlib/library.h"
#include "engine/botlib/world/sampling.h"
#include "tests/unit/engine/botlib/world/navigated_map.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// A cube of 128 units with a ladder on one side, 64 wide, 4 thick and as high as the cube.
constexpr const char* kTower = "box [0 0 0] [128 128 128] iron; box [32 -4 0] [96 0 128] ladder";

// The header is decoded, changed and written back over exactly its own bytes, so the file keeps
// its length and the lumps stay where the offsets say.
void EditHeader(std::string& file, void (*edit)(AasFileHeader&)) {
    AasHeaderBytes bytes;
    std::copy_n(file.begin(), bytes.size(), bytes.begin());
    AasFileHeader header = AAS_DecodeHeader(bytes);
    edit(header);
    file.replace(0, bytes.size(), AsText(AAS_EncodeHeader(header)));
}

TEST(AreaFile, IsCompletedOnceAndThenOnlyRead) {
    NavigatedMap world(kTower);
    // The version follows the four-byte identifier, so its low byte is at index 4. It tells a file
    // still without links from a completed one.
    EXPECT_EQ(world.File()[4], kAreaFilePlainVersion);
    ASSERT_EQ(world.Load(), kBotLibOk);
    EXPECT_THAT(world.host.TakePrinted(),
                testing::AllOf(HasSubstr("\r 100.0%\nplease wait"), HasSubstr("test.aas written successfully")));
    const std::string complete = world.File();
    EXPECT_EQ(complete[4], kAreaFileVersion);

    // The second load finds the completed version and must neither calculate nor write anything.
    ASSERT_EQ(world.Load(), kBotLibOk);
    EXPECT_THAT(world.host.TakePrinted(), Not(testing::ContainsRegex("calculating|writing|sequentially")));
    BotLib_SetVariable("forcereachability", "1");
    ASSERT_EQ(world.Load(), kBotLibOk);
    EXPECT_THAT(world.host.TakePrinted(), HasSubstr("calculating reachability"));
    // A forced recalculation has to reproduce the file byte for byte. Comparing inside EXPECT_TRUE
    // keeps a mismatch from printing both files.
    EXPECT_TRUE(world.File() == complete);

    // The forced calculation is still switched on, so this load tries to write again. Failing to
    // save is reported, but the world in memory remains usable and the load succeeds.
    world.host.diskIsFull = true;
    ASSERT_EQ(world.Load(), kBotLibOk);
    EXPECT_THAT(world.host.TakePrinted(), HasSubstr("error: couldn't write maps/test.aas"));
}

TEST(AreaFile, CompactedKeepsLaddersAndLinks) {
    NavigatedMap world(kTower);
    BotLib_SetVariable("aasoptimize", "1");
    ASSERT_EQ(world.Load(), kBotLibOk);
    // The first load writes the compacted file and the second reads it back, so the checks below
    // see what the file really holds.
    ASSERT_EQ(world.Load(), kBotLibOk);
    ASSERT_GT(aasWorld->faces.size(), 1);
    // Entry 0 is a placeholder, so real faces start at 1. After compaction only ladder faces may
    // be left.
    for (int face = 1; face < aasWorld->faces.size(); ++face)
        EXPECT_TRUE(aasWorld->faces[face].flags & AAS_FACE_LADDER);
    for (const AasReachability& link : world.LinksOfType(AAS_TRAVEL_LADDER)) {
        // Compaction renumbers faces and edges, and a link must still name an edge that belongs to
        // its face.
        EXPECT_TRUE(aasWorld->FindEdge(aasWorld->Face(link.face), link.edge));
    }
    // Without this, the loop above would also pass if all ladder links had been lost.
    EXPECT_FALSE(world.LinksOfType(AAS_TRAVEL_LADDER).empty());
}

TEST(AreaFile, RefusesBadHeaders) {
    const struct {
        void (*edit)(AasFileHeader&);
        BotLibError result;
        const char* message;
    } kCases[] = {
        {[](AasFileHeader& header) { ++header.identifier; }, kBotLibNotAnAreaFile, "is not an AAS file"},
        {[](AasFileHeader& header) { header.version = 3; }, kBotLibWrongAreaFile, "is version 3, not 5"},
        {[](AasFileHeader& header) { header.mapChecksum ^= 1; }, kBotLibWrongAreaFile, "is out of date"},
        {[](AasFileHeader& header) { header.lumps[kAasLumpFaces].offset = -4; }, kBotLibCannotReadAreaLump,
         "can't seek"},
        {[](AasFileHeader& header) { header.lumps[kAasLumpNodes].length = INT32_MAX; }, kBotLibCannotReadAreaLump,
         "damaged lumps"},
        {[](AasFileHeader& header) { header.lumps[kAasLumpNodes].length = 0; }, kBotLibCannotReadAreaLump,
         "damaged nodes"},
        {[](AasFileHeader& header) { header.lumps[kAasLumpPresenceBoxes].length -= 3; }, kBotLibOk,
         "not sequentially read"},
    };
    NavigatedMap world(kTower);
    const std::string sound = world.File();
    for (const auto& [edit, result, message] : kCases) {
        // The assignment restores the sound file and yields a reference to it, so each case
        // carries its own damage only.
        EditHeader(world.File() = sound, edit);
        EXPECT_EQ(world.Load(), result) << message;
        // Just one case, the odd length of the presence boxes, ends in a loaded world: it draws a
        // warning but no refusal.
        EXPECT_EQ(AAS_WorldLoaded(), result == kBotLibOk);
        EXPECT_THAT(world.host.TakePrinted(), HasSubstr(message));
    }
}

TEST(AreaFile, RefusesNumbersThatPointNowhere) {
    const struct {
        void (*damage)(AasWorld&);
        // The word the message must end on. It names the check that trips, which need not be the
        // table that was changed: a vertex that is not a number is reported under "lumps".
        const char* table;
    } kCases[] = {
        {[](AasWorld& world) { world.vertices[1].z = __builtin_nanf(""); }, "lumps"},
        {[](AasWorld& world) { world.planes.Truncate(world.planes.size() - 1); }, "planes"},
        {[](AasWorld& world) { world.edgeIndex[0] = INT32_MIN; }, "edges"},
        {[](AasWorld& world) { world.faces[1].edgeCount = INT32_MAX; }, "faces"},
        {[](AasWorld& world) { world.areaSettings.Truncate(1); }, "areas"},
        {[](AasWorld& world) { world.reachabilities[1].area = world.areas.size(); }, "reachabilities"},
        {[](AasWorld& world) { world.nodes[2].children[0] = kAasRootNode; }, "nodes"},
        {[](AasWorld& world) { world.areaSettings[1].cluster = -world.portals.size(); }, "clusters"},
    };
    NavigatedMap world(kTower);
    ASSERT_EQ(world.Load(), kBotLibOk);
    // Taken after a load, so the file already has the reachabilities and clusters that some cases
    // damage.
    const std::string sound = world.File();
    for (const auto& [damage, table] : kCases) {
        world.File() = sound;
        // Each case spoils both the world in memory and the file, so both are renewed first.
        ASSERT_EQ(world.Load(), kBotLibOk);
        // Several cases sit right at the limit: an area number equal to the number of areas is one
        // past the last valid index. A node with the root as its child would send a descent
        // through the tree round in circles.
        damage(*aasWorld);
        ASSERT_TRUE(AAS_WriteAreaFile(NavigatedMap::kPath));
        EXPECT_EQ(world.Load(), kBotLibCannotReadAreaLump);
        EXPECT_THAT(world.host.TakePrinted(), HasSubstr(std::string("has damaged ") + table));
        // After a refusal, lookups must answer 0, meaning no area, and not use what was read.
        EXPECT_EQ(AAS_PointAreaNum(kVecZero), 0);
    }
}

}  // namespace
