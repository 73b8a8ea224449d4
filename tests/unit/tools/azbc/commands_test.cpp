/*
 * Runs the dump, compile and BSP commands as plain functions on real files in a temporary folder,
 * and compares their printed output, failure messages and written bytes. Zone files are assembled
 * byte by byte, so the dump can be tested on stored values that are out of order or out of range.
 * The last test follows one build through all its inputs: a map, a material list and override
 * zones, merged into one output that is read back and inspected.
 */
#include "tools/azbc/commands/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "abi/sound/audio_zone_file.h"
#include "abi/world/bsp_file.h"
#include "base/bytes/byte_writer.h"
#include "tools/azbc/files.h"
#include "tools/azbc/messages.h"
#include "tools/datagen/formats/bsp_writer.h"

namespace azbc {
namespace {

namespace fs = std::filesystem;

/// An empty folder of the test's own, named for the process too, so that two runs of the suite at once keep apart.
class CommandTest : public testing::Test {
protected:
    void SetUp() override {
        // Clears what an interrupted run with the same process id may have left behind.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Path(std::string_view name) const { return (folder_ / name).string(); }

    std::string Write(std::string_view name, std::string_view bytes) const {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete when its path is returned.
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    std::string Write(std::string_view name, ByteSpan bytes) const { return Write(name, AsText(bytes)); }

private:
    fs::path folder_ =
        fs::path(testing::TempDir()) /
        (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "." + std::to_string(getpid()));
};

/// The message of a command that fails.
std::string FailureOf(Outcome (*command)(Arguments), std::initializer_list<const char*> arguments) {
    try {
        // The argument pointers may come from temporaries in the caller's expression; those live
        // until this function returns.
        command(std::span(arguments.begin(), arguments.size()));
    } catch (const Failure& failure) {
        return failure.message;
    }
    return "succeeded";
}

/// What a command that succeeds prints.
std::string Output(Outcome (*command)(Arguments), std::initializer_list<const char*> arguments) {
    const Outcome outcome = command(std::span(arguments.begin(), arguments.size()));
    // Not fatal, so the caller still gets to compare the output when the exit code is wrong.
    EXPECT_EQ(outcome.code, kExitSuccess);
    return outcome.output;
}

/// One zone whose corners are stored the wrong way round, with a portal from version 2 on.
std::vector<uint8_t> OneZoneFile(uint32_t version, std::string_view name) {
    ByteWriter out;
    out.U32(kAudioZoneMagic);
    out.U32(version);
    out.U32(1);
    // The x of the first corner is the larger one. The dump prints the pair as stored, as 64 0 0
    // -> 0 64 64.
    out.Vector({64, 0, 0});
    out.Vector({0, 64, 64});
    out.U32(kPresetHall);
    for (float gain : {1.1f, 0.85f, 1.0f, 0.95f, 1.0f, 0.00001f}) out.F32(gain);
    out.U32(900);
    out.I32(-3);
    out.U8(static_cast<uint8_t>(name.size()));
    out.Text(name);
    // A version 1 record ends with the name, so the dump shows an unknown material, flags 0 and no
    // portals.
    if (version == kZoneVersionBoxes) return out.Take();

    out.U8(kMaterialStone);
    out.U8(0xFF);
    out.U16(1);
    out.U32(0);
    out.Vector(kVecZero);
    out.Vector({0, 64, 1000000});
    // Above the range on purpose: the dump shows an openness of 1.
    out.F32(1.5f);
    if (version == kZoneVersionTuning) {
        // The distance of 5000 is shown as 4096, and the blends of 0.6 and 0.3 as minimum 0.3 and
        // maximum 0.6. A version 2 file has no such fields, and the listing shows 192, 0.02, 0.45
        // and smooth in their place.
        for (float tuning : {5000.0f, 0.6f, 0.3f}) out.F32(tuning);
        out.U8(kCurveEaseOut);
    }
    return out.Take();
}

TEST_F(CommandTest, DumpShowsWhatIsStored) {
    const std::string zone =
        " preset hall material %s bounds 64 0 0 -> 0 64 64 priority -3 transition 900 reverbGain 1.1 "
        "occlusion 0.85 directLF/HF 1/0.95 wetLF/HF 1/1e-05 flags %s";
    const struct {
        uint32_t version;
        std::string listing;
    } cases[] = {
        {1, "audiozones version 1, zones 1\nzone \"a\\0b\"" + zone + " portals 0\n"},
        {2, "audiozones version 2, zones 1\nzone \"a\\0b\"" + zone +
                " portals 1\n  portal target 0 \"a\" bounds 0 0 0 -> 0 64 1e+06 openness 1 blendDistance 192 "
                "minBlend 0.02 maxBlend 0.45 curve smooth\n"},
        {3, "audiozones version 3, zones 1\nzone \"a\\0b\"" + zone +
                " portals 1\n  portal target 0 \"a\" bounds 0 0 0 -> 0 64 1e+06 openness 1 blendDistance 4096 "
                "minBlend 0.3 maxBlend 0.6 curve ease-out\n"},
    };
    for (const auto& c : cases) {
        std::string expected = c.listing;
        const bool legacy = c.version == kZoneVersionBoxes;
        // The first placeholder is the material and the second the flags; replacing one makes the
        // next search find the other.
        expected.replace(expected.find("%s"), 2, legacy ? "unknown" : "stone");
        expected.replace(expected.find("%s"), 2, legacy ? "0" : "255");
        // The listing spells the zero byte as a backslash and a 0, because a real one would end
        // the literal early when it is turned into a string.
        expected.replace(expected.find("\\0"), 2, std::string(1, '\0'));
        // The explicit length of 3 keeps the zero byte in the name. The zone line prints all three
        // characters, while the portal line names its target just "a".
        const std::string path = Write("zones.azb", OneZoneFile(c.version, std::string("a\0b", 3)));
        EXPECT_EQ(Output(runDumpCommand, {path.c_str()}), expected) << c.version;
    }
}

TEST_F(CommandTest, DumpNamesWhatIsWrongWithAFile) {
    const std::vector<uint8_t> good = OneZoneFile(kZoneVersionTuning, "hall");
    // The header takes 12 bytes, and the fixed part of a record 60: 24 for the corners, 4 for the
    // preset, 24 for six gains, 4 for the transition and 4 for the priority. With the name "hall"
    // the material is then at +5 and the portal target at +9.
    constexpr size_t kNameLength = 12 + 60;
    using Damage = void (*)(std::vector<uint8_t>&);
    // Each damage hits one field of an otherwise good file. Setting byte 9 to 4 turns the count of
    // 1 into 1 + 4 * 256 = 1025 zones, and a target of 1 is out of range because the file has a
    // single zone.
    const struct {
        Damage damage;
        const char* message;
    } cases[] = {
        {[](auto& b) { b.resize(11); }, "bad audio-zone magic"},
        {[](auto& b) { b[4] = 4; }, "unsupported audio-zone version 4"},
        {[](auto& b) { b[8] = 0; }, "no zones in file"},
        {[](auto& b) { b[9] = 4; }, "too many zones in file"},
        {[](auto& b) { b.resize(kNameLength); }, "truncated zone record"},
        {[](auto& b) { b[kNameLength] = 64; }, "zone record has invalid name length"},
        {[](auto& b) { b[kNameLength + 5] = 7; }, "zone record has unknown material class"},
        {[](auto& b) { b.resize(b.size() - 1); }, "truncated zone portal tuning"},
        {[](auto& b) { b[kNameLength + 9] = 1; }, "zone portal target is out of range"},
        {[](auto& b) { b.back() = 4; }, "zone portal tuning is invalid"},
        {[](auto& b) { b.push_back(0); }, "audio-zone file has trailing bytes"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        const std::string path = Write("zones.azb", bytes);
        EXPECT_EQ(FailureOf(runDumpCommand, {path.c_str()}), path + ": " + c.message);
    }
    const std::string missing = Path("missing.azb");
    EXPECT_EQ(FailureOf(runDumpCommand, {missing.c_str()}), missing + ": could not open " + missing);
}

TEST_F(CommandTest, CompileWritesWhereItIsTold) {
    const std::string source = Write("level.audiozones", "zone a { bounds 0 0 0 1 1 1 }");
    // Neither out nor out/sub exists yet, so the command has to create both.
    const std::string output = Path("out/sub/x.azb");
    EXPECT_EQ(Output(compileCommand, {"-o", output.c_str(), source.c_str()}), "wrote 1 audio zone to " + output + "\n");
    EXPECT_TRUE(fs::is_regular_file(output));
    EXPECT_FALSE(fs::exists(output + ".tmp"));

    // The last dot of the file name decides: a leading dot belongs to the name, and a dot in a
    // folder does not count.
    const std::pair<const char*, const char*> paths[] = {
        {"maps/level.audiozones", "maps/level.azb"},
        {"zones", "zones.azb"},
        {".audiozones", ".audiozones.azb"},
        {"my.maps/zones", "my.maps/zones.azb"},
    };
    for (const auto& [input, expected] : paths) EXPECT_EQ(defaultOutputPath(input), expected);
}

TEST_F(CommandTest, OutputTakesThePlaceOfTheFileAndLeavesOtherThingsWhereTheyAre) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    const std::string real = Write("real.azb", "an older file");
    const std::string link = Path("link.azb");
    // Writing through the link must replace the file it points to and leave the link itself in
    // place.
    fs::create_symlink(real, link);
    writeOutputFile(link, bytes);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::file_size(real), bytes.size());
    // Just the file and the link may remain, so a forgotten temporary file would be noticed.
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("")), fs::directory_iterator()), 2);

    try {
        writeOutputFile(Path(""), bytes);
        ADD_FAILURE() << "wrote over a folder";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message, "could not write " + Path(""));
    }
}

TEST_F(CommandTest, MapZonesComeFirstAndOverridesKeepTheirPortals) {
    BspFile map;
    map.shaders = {{"textures/deck/plating", 0, 0}};
    map.surfaces.resize(1);
    map.leafSurfaces = {0};
    // The three rooms are 448 units apart and stay separate zones. A budget of 3 less two
    // overrides leaves space for one of them, hence "generated 1" below.
    for (const int32_t x : {0, 512, 1024}) {
        map.leaves.push_back({.cluster = 0, .area = 1, .box = {{x, 0, 0}, {x + 64, 64, 64}}, .surfaces = {0, 1}});
    }
    const std::string level = Write("level.bsp", datagen::WriteBsp(map));
    // One portal names its target by index and the other by name, and both count within this file.
    // Behind the one map zone, door moves from 0 to 1 and yard from 1 to 2, so the stored targets
    // must move along.
    const std::string overrides =
        Write("fixes.audiozones", "zone door { bounds 0 0 0 8 8 8 flag generated portal 1 { bounds 0 0 0 0 8 8 } }\n"
                                  "zone yard { bounds 8 0 0 16 8 8 portal door { bounds 8 0 0 8 8 8 } }");
    const std::string materials = Write("materials.txt", "*deck* metal\n");
    const std::string output = Path("level.azb");

    EXPECT_EQ(Output(runFromBspCommand, {"--max-zones", "3", "--merge", overrides.c_str(), "--materials",
                                         materials.c_str(), level.c_str()}),
              "generated 1 BSP audio zone plus 2 override zones using 1 material rule to " + output + "\n");
    std::ifstream written(output, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(written)), {});
    AudioZoneFile file;
    ASSERT_EQ(AudioZone_ReadFile(AsBytes(bytes), ZoneValues::kAsStored, file), AudioZoneFault::kNone);
    ASSERT_EQ(file.zones.size(), 3u);
    EXPECT_EQ(file.zones[0].flags, kZoneGenerated);
    EXPECT_EQ(file.zones[0].material, kMaterialMetal);
    EXPECT_EQ(file.zones[1].name, "door");
    // The source marks door as generated, but an override must not carry that flag into the
    // output.
    EXPECT_EQ(file.zones[1].flags, 0);
    EXPECT_EQ(file.zones[1].portals.at(0).targetZone, 2u);
    EXPECT_EQ(file.zones[2].portals.at(0).targetZone, 1u);

    EXPECT_EQ(FailureOf(runFromBspCommand, {"--max-zones", "2", "--merge", overrides.c_str(), level.c_str()}),
              overrides + ": override zones leave no room for generated zones under --max-zones");
    const std::string bad = Write("bad.txt", "x plastic\n");
    // The map does not exist either; the complaint about the materials shows that they are read
    // first.
    EXPECT_EQ(FailureOf(runFromBspCommand, {"--materials", bad.c_str(), Path("none.bsp").c_str()}),
              bad + ":1: unknown material class 'plastic'");
}

}  // namespace
}  // namespace azbc
