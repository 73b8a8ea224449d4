/*
 * Follows zone listings from text to the values that the engine works with: parseAudioZonesText
 * makes records, writeAzb turns them into bytes, and AudioZone_ParseFile or AudioZone_ReadFile
 * reads those bytes. Compiled runs the whole chain, and several tests start from the same text,
 * kTwoRooms. Others spoil one stage, with a bad word, a missing byte or a number out of range, and
 * check what is reported.
 */
#include "tools/azbc/text/zone_source.h"

#include <gtest/gtest.h>

#include <limits>

#include "abi/sound/audio_zone_file.h"
#include "tools/azbc/messages.h"
#include "tools/azbc/text/words.h"

namespace azbc {
namespace {

// The first portal names a room that is defined further down, so names can be matched only once
// the zones have been read. Its radius, 0x1p7, is 128 in hexadecimal float notation.
constexpr const char* kTwoRooms = R"(AudioZones 1
zone "great hall" { # a comment
    bounds 512 512 384 -512 -512 -64 /* corners in any order */
    environment Stone_Room  lpfBias 0.9  directHF 0.5  flag water  outdoor on  underwater no
    portal porch { bounds 512 -128 0 512 128 192 blend 0.8 curve easeOut radius 0x1p7 }
}
zone porch { min 512 -128 0 max 768 128 192 priority -3 portal { targetIndex 0 bounds 0 0 0 0 0 0 } }
)";

AudioZoneFile Compiled(std::string_view source) {
    AudioZoneFile file;
    std::string error;
    // A gtest ASSERT needs a function that returns void, so a failed read is noted here and the
    // caller still gets the file as it stands.
    EXPECT_TRUE(AudioZone_ParseFile(writeAzb(parseAudioZonesText(source)), file, error)) << error;
    return file;
}

TEST(ZoneSource, ReachesTheEngineUnchanged) {
    const AudioZoneFile file = Compiled(kTwoRooms);
    ASSERT_EQ(file.zones.size(), 2u);
    const AudioZone& hall = file.zones[0];
    EXPECT_EQ(hall.name, "great hall");
    EXPECT_EQ(hall.bounds, (Bounds{{-512, -512, -64}, {512, 512, 384}}));
    EXPECT_EQ(hall.preset, kPresetStoneRoom);
    EXPECT_EQ(hall.directHF, 0.5f);
    EXPECT_EQ(hall.wetHF, 0.9f);
    // The text sets water, then outdoor, and takes water back with 'underwater no', so one flag is
    // left.
    EXPECT_EQ(hall.flags, kZoneOutdoor);
    EXPECT_EQ(hall.portals.at(0).targetZone, 1u);
    EXPECT_EQ(hall.portals.at(0).blendDistance, 128);
    EXPECT_EQ(file.zones[1].priority, -3);
}

TEST(ZoneSource, NamesTheMistakeAndItsLine) {
    const std::string box = " bounds 0 0 0 1 1 1 ";
    const std::pair<std::string, const char*> cases[] = {
        {"audiozones \"1\"", "unsupported or missing audiozones text version at line 1"},
        {"audiozones 1 // nothing", "no zones were defined"},
        {"\n}", "expected 'zone' at line 2"},
        {"\n/*/", "unterminated block comment at line 2"},
        {"zone \"a\nb\" {\n\"", "unterminated string at line 3"},
        {"zone " + std::string(64, 'x'), "zone name at line 1 must be 1..63 bytes"},
        {"zone a { occlusion_multiplier 1 }", "unknown zone property 'occlusion_multiplier' at line 1"},
        {"zone a { reverbGain 4.0001 }", "value at line 1 is outside allowed range 0..4"},
        {"zone a { mins 0 0 }", "expected z value at line 1"},
        {"zone a { transition 1e3 }", "expected integer value at line 1"},
        {"zone a { transition -1 }", "transition at line 1 is outside allowed range 0..10000"},
        {"zone a { material skies }", "unknown material class at line 1"},
        {"zone a { bounds 0 0 0 1 0 1 }", "zone 'a' has zero-volume bounds"},
        {"zone a { portal 0 {", "unterminated portal in zone 'a'"},
        {"zone a { portal -1 {", "portal targetZone at line 1 is outside allowed range 0..1023"},
        {"zone a { portal 0 { minBlend 0.6" + box + "} }",
         "portal in zone 'a' has minimumBlend greater than maximumBlend"},
        {"zone a {" + box + "portal \"0\" {" + box + "} }", "portal in zone 'a' targets unknown zone '0'"},
        {"zone a {" + box + "portal 1 {" + box + "} }",
         "portal in zone 'a' targets zone index 1, but only 1 zones are defined"},
    };
    for (const auto& [source, message] : cases) {
        try {
            parseAudioZonesText(source);
            ADD_FAILURE() << "accepted " << source;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.message, message);
        }
    }
}

TEST(ZoneSource, TakesOnlyWholeFiniteNumbers) {
    // 1e39 is above the largest float, about 3.4e38, and 1e-60 would sink to zero; both are
    // refused instead of turning into infinity or 0.
    for (const char* text : {"", "1e39", "1e-60", "inf", "nan", "2.5f", "+-1", "0x"})
        EXPECT_FALSE(parseFloatText(text)) << text;
    for (const char* text : {"", "7.0", "0x10", "2147483648"}) EXPECT_FALSE(parseIntegerText(text)) << text;
    EXPECT_EQ(parseFloatText(" +.5"), 0.5f);
    EXPECT_EQ(parseIntegerText(" +7"), 7);
}

TEST(ZoneFile, RefusesEveryShorterOrLongerFile) {
    std::vector<uint8_t> bytes = writeAzb(parseAudioZonesText(kTwoRooms));
    AudioZoneFile file;
    std::string error;
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(AudioZone_ParseFile(ByteSpan(bytes).first(size), file, error));
    bytes.push_back(0);
    EXPECT_FALSE(AudioZone_ParseFile(bytes, file, error));
    EXPECT_EQ(error, "trailing bytes");
}

TEST(ZoneFile, TellsABadPortalNumberFromAPortalCutShort) {
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        for (float AudioZonePortal::*field : {&AudioZonePortal::openness, &AudioZonePortal::blendDistance}) {
            std::vector<ZoneRecord> zones = parseAudioZonesText(kTwoRooms);
            // This is the last portal of the last zone, so the byte dropped further down falls
            // inside its record and both faults meet in one portal.
            zones[1].portals[0].*field = bad;
            std::vector<uint8_t> bytes = writeAzb(zones);
            AudioZoneFile file;
            std::string error;
            EXPECT_FALSE(AudioZone_ParseFile(bytes, file, error));
            EXPECT_EQ(error, "invalid zone portal record");
            // Cut short as well, the file is told as cut short.
            bytes.pop_back();
            EXPECT_FALSE(AudioZone_ParseFile(bytes, file, error));
            EXPECT_EQ(error, "truncated zone portal tuning");
        }
    }
}

TEST(ZoneFile, IsClampedForTheEngineButNotForAListing) {
    std::vector<ZoneRecord> zones = parseAudioZonesText(kTwoRooms);
    zones[0].reverbGain = 9.5f;
    zones[0].flags = 0xFF;
    zones[0].portals[0].minimumBlend = 0.9f;
    AudioZoneFile heard, stored;
    ASSERT_EQ(AudioZone_ReadFile(writeAzb(zones), ZoneValues::kAsHeard, heard), AudioZoneFault::kNone);
    ASSERT_EQ(AudioZone_ReadFile(writeAzb(zones), ZoneValues::kAsStored, stored), AudioZoneFault::kNone);
    EXPECT_EQ(heard.zones[0].reverbGain, 4);
    EXPECT_EQ(heard.zones[0].flags, 7);
    EXPECT_EQ(stored.zones[0].reverbGain, 9.5f);
    // A minimum above the maximum is settled even in the stored values: the maximum comes out as
    // the minimum's 0.9.
    EXPECT_EQ(stored.zones[0].portals[0].maximumBlend, 0.9f);
}

TEST(ZoneLookup, PrefersPriorityAndBlendsNearAPortal) {
    const AudioZoneFile file = Compiled(kTwoRooms);
    // x = 512 lies on the face that both rooms share, and the hall wins over the porch with its
    // priority of -3.
    EXPECT_EQ(resolveZoneAt(file.zones, {512, 0, 10}), 0u);
    EXPECT_EQ(resolveZoneAt(file.zones, {513, 0, 10}), 1u);
    EXPECT_FALSE(resolveZoneAt(file.zones, {900, 0, 10}));

    // A quarter of the way in, easing out gives 7/16 of the openness.
    EXPECT_FLOAT_EQ(portalBlendAt(file.zones, 0, {416, 0, 10})->weight, 0.35f);
    // 12 units from the portal is 1 - 12 / 128 = 0.906 of the way in, which eases out to 0.991
    // and, times 0.8, gives about 0.79. The portal's greatest blend, 0.45, holds it down.
    EXPECT_FLOAT_EQ(portalBlendAt(file.zones, 0, {500, 0, 10})->weight, 0.45f);
    // At 128 units, the full radius, there is no blend at all rather than one of weight 0.
    EXPECT_FALSE(portalBlendAt(file.zones, 0, {384, 0, 10}));
}

}  // namespace
}  // namespace azbc
