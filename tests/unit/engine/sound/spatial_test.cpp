// The OpenAL back end's sense of place, without a device: zones and portals, the probe of the walls around the
// listener, occlusion by the map, and how each class of sound is filtered.

#include <gmock/gmock.h>

#include <cstdlib>
#include <set>

#include "abi/client/sound.h"
#include "base/text/text.h"
#include "engine/common/collision/collision.h"
#include "engine/sound/host.h"
#include "engine/sound/openal/cvars.h"
#include "engine/sound/openal/space/occlusion.h"
#include "engine/sound/openal/space/surroundings.h"
#include "engine/sound/openal/voices/tone.h"
#include "tests/support/core/test_core.h"
#include "tests/support/maps/test_maps.h"

namespace {

constexpr float kTolerance = 0.001f;

class Spatial : public testing::Test {
protected:
    // The loaded map is global state, so it is cleared before and after each test. The core member
    // is built before this body runs and destroyed after the destructor's, so the cvars have a
    // core to register with and the last reset still has one.
    Spatial() {
        OpenAL_RegisterCvars();
        CM_ResetMapState();
    }
    ~Spatial() override { CM_ResetMapState(); }

    // Builds the map from its text and loads it from memory, with the shared parts included first.
    // Each map gets the same name, so code that remembers answers about a map cannot tell two of
    // them apart by name.
    static void LoadMap(std::string_view source) {
        const std::string text = "include maps/parts.inc\n" + std::string(source);
        CM_LoadMapFromMemory("spatial", datagen::WriteBsp(BuildTestMap(text).file));
    }

    TestCore core;
};

// Zones and portals.

AudioZone Zone(const char* name, Bounds bounds, EnvironmentPreset preset, int priority = 0) {
    AudioZone zone;
    zone.name = name;
    zone.bounds = bounds;
    zone.preset = preset;
    zone.priority = priority;
    return zone;
}

// Positions in the list that Arena() returns. Portals refer to their target by this index, so the
// two orders have to match.
enum ZoneIndex : uint32_t { kHall, kBooth, kBoothTwin, kVault, kNiche };

/// A booth inside a hall, open to it on its +x side; a vault of higher priority in the hall's corner.
std::vector<AudioZone> Arena() {
    // The overlaps are deliberate: the booth and its twin share the same bounds to force a tie,
    // and the niche lies inside the vault, smaller but of lower priority.
    std::vector<AudioZone> zones = {
        Zone("hall", {{-1024, -1024, 0}, {1024, 1024, 512}}, kPresetHall),
        Zone("booth", {{-128, -128, 0}, {128, 128, 256}}, kPresetSmallRoom),
        Zone("booth-twin", {{-128, -128, 0}, {128, 128, 256}}, kPresetStoneRoom),
        Zone("vault", {{512, 512, 0}, {768, 768, 256}}, kPresetStoneRoom, 5),
        Zone("niche", {{600, 600, 0}, {700, 700, 100}}, kPresetRoom),
    };
    // The portal is a flat sheet on the booth's face at x = 128. Its linear weight is 1 - distance
    // / 192, so a listener in the middle of the booth, 128 units away, gets one third.
    zones[kBooth].portals.push_back({.targetZone = kHall,
                                     .bounds = {{128, -32, 0}, {128, 32, 128}},
                                     .openness = 1,
                                     .blendDistance = 192,
                                     .minimumBlend = 0.02f,
                                     .maximumBlend = 0.9f,
                                     .blendCurve = kCurveLinear});
    return zones;
}

TEST_F(Spatial, EachPlaceHasItsZoneAndItsBlend) {
    struct Case {
        Vec3 listener;
        const char* zone;       ///< Null where no zone holds the listener.
        const char* neighbour;  ///< Heard through the portal.
        float portalBlend;
    };
    // At x = 100 the opening is 28 units away and the raw weight is 0.854, but it is held at 0.45,
    // well below the portal's own maximum of 0.9. At x = -100 the distance of 228 exceeds the
    // reach of 192. At x = 300 the opening is only 172 units away, yet nothing blends, because the
    // portal belongs to the booth and the hall has none leading back.
    const Case kCases[] = {
        {{0, 0, 64}, "booth", "hall", 1 - 128.0f / 192},  // the smaller zone, and of two equal ones the first
        {{100, 0, 64}, "booth", "hall", 0.45f},           // close to the opening the neighbour is held back
        {{-100, 0, 64}, "booth", "", 0},                  // beyond the portal's reach
        {{-128, -128, 0}, "booth", "", 0},                // the faces belong to the zone
        {{300, 0, 64}, "hall", "", 0},
        {{650, 650, 50}, "vault", "", 0},  // a higher priority wins over a smaller zone
        {{2000, 0, 0}, nullptr, "", 0},
    };
    const std::vector<AudioZone> zones = Arena();
    for (const Case& test : kCases) {
        SCOPED_TRACE(testing::Message() << test.listener.x << " " << test.listener.y << " " << test.listener.z);
        const std::optional<EnvironmentState> place = OpenAL_FindZoneEnvironment(zones, test.listener);
        // An assertion rather than an expectation, because the checks further down dereference the
        // result.
        ASSERT_EQ(place.has_value(), test.zone != nullptr);
        if (!place) continue;
        EXPECT_STREQ(place->zoneName.data(), test.zone);
        EXPECT_STREQ(place->neighbourName.data(), test.neighbour);
        EXPECT_NEAR(place->portalBlend, test.portalBlend, kTolerance);
        // Without a portal at work the blend stands at 1, meaning the zone alone, and not at 0.
        EXPECT_NEAR(place->blend, test.portalBlend > 0 ? test.portalBlend : 1, kTolerance);
        EXPECT_TRUE(place->inZone);
    }
}

TEST_F(Spatial, APortalBlendsTheNeighbourIntoTheZone) {
    const std::vector<AudioZone> zones = Arena();
    const EnvironmentState booth = EnvironmentState::fromZone(zones[kBooth]);
    const EnvironmentState hall = EnvironmentState::fromZone(zones[kHall]);
    const EnvironmentState place = *OpenAL_FindZoneEnvironment(zones, {100, 0, 64});

    // The listener's own zone is the side blended from and the neighbour the side blended to, so a
    // weight of 0.45 moves each level 45 percent of the way towards the hall.
    EXPECT_EQ(place.from, kPresetSmallRoom);
    EXPECT_EQ(place.to, kPresetHall);
    EXPECT_NEAR(place.sendGain, booth.sendGain + (hall.sendGain - booth.sendGain) * 0.45f, kTolerance);
    EXPECT_NEAR(place.directHF, booth.directHF + (hall.directHF - booth.directHF) * 0.45f, kTolerance);
    EXPECT_EQ(place.transitionMs, hall.transitionMs);
}

TEST_F(Spatial, APortalWeightMustExceedItsMinimum) {
    std::vector<AudioZone> zones = Arena();
    AudioZonePortal& portal = zones[kBooth].portals[0];
    portal.minimumBlend = 0.5f;
    // 96 units from a reach of 192 is a weight of exactly one half.
    EXPECT_EQ(OpenAL_FindZoneEnvironment(zones, {32, 0, 64})->portalBlend, 0);
    // Two units nearer, 94 from the opening, the weight is 1 - 94 / 192 = 0.51 and passes the
    // minimum.
    EXPECT_GT(OpenAL_FindZoneEnvironment(zones, {34, 0, 64})->portalBlend, 0);

    // Each step puts back what the step before it changed, so that one cause alone brings the
    // weight to 0.
    portal.minimumBlend = 0.02f;
    portal.openness = 0;
    EXPECT_EQ(OpenAL_FindZoneEnvironment(zones, {100, 0, 64})->portalBlend, 0) << "a closed portal";
    portal.openness = 1;
    portal.targetZone = kBooth;
    EXPECT_EQ(OpenAL_FindZoneEnvironment(zones, {100, 0, 64})->portalBlend, 0) << "a portal into its own zone";
}

TEST_F(Spatial, ThePortalCurvesShapeTheWeight) {
    std::vector<AudioZone> zones = Arena();
    AudioZonePortal& portal = zones[kBooth].portals[0];
    // 128 units from the opening: a third of the way in.
    const struct {
        BlendCurve curve;
        float weight;
    } kCurves[] = {
        {kCurveLinear, 1.0f / 3},           {kCurveEaseIn, 1.0f / 9},
        {kCurveEaseOut, kMaxPortalBlend},  // 5/9, held back
        {kCurveSmooth, (3 - 2.0f / 3) / 9}, {BlendCurve{9}, (3 - 2.0f / 3) / 9},
    };
    // With t = 1/3, easing in gives t x t = 1/9, easing out 1 - (2/3) x (2/3) = 5/9, and the
    // smooth curve t x t x (3 - 2t) = 0.259. The curve value 9 stands for an unknown one, which is
    // treated as smooth.
    for (const auto& [curve, weight] : kCurves) {
        portal.blendCurve = curve;
        EXPECT_NEAR(OpenAL_FindZoneEnvironment(zones, {0, 0, 64})->portalBlend, weight, kTolerance) << int{curve};
    }
}

TEST_F(Spatial, AZoneScalesItsPreset) {
    AudioZone zone = Zone("cistern", {{0, 0, 0}, {64, 64, 64}}, kPresetHall);
    zone.reverbGain = 4;
    zone.directHF = 0.5f;
    // Unlike the reverb gain, the occlusion scale is not held to 1. It is a multiplier, and the
    // product is limited only when an occlusion is worked out.
    zone.occlusion = 3;
    // Zero is a valid setting that means an immediate change, so it must come through as 0 and not
    // be replaced by a default.
    zone.transitionMs = 0;
    zone.flags = kZoneUnderwater;
    zone.material = kMaterialStone;
    const EnvironmentState state = EnvironmentState::fromZone(zone);
    EXPECT_EQ(state.sendGain, 1) << "0.55 x 4 is held at full";
    EXPECT_NEAR(state.directHF, 0.5f, kTolerance);
    EXPECT_EQ(state.occlusionScale, 3);
    EXPECT_EQ(state.transitionMs, 0);
    EXPECT_TRUE(state.underwater);
    EXPECT_FALSE(state.outdoor);
    EXPECT_EQ(state.material, kMaterialStone);

    // The cvar scales plain presets as well and takes effect on the next call. The hall's 0.55 x 2
    // is held at 1, while the room's 0.36 x 2 stays below the limit.
    core.Run("set s_alReverbGain 2");
    EXPECT_EQ(EnvironmentState::fromPreset(kPresetHall).sendGain, 1);
    EXPECT_NEAR(EnvironmentState::fromPreset(kPresetRoom).sendGain, 0.72f, kTolerance);
}

TEST_F(Spatial, EnvironmentsBlendAndDiffer) {
    // One side comes from a bare preset and the other from a zone, so inZone tells which of the
    // two a blend took its traits from.
    const EnvironmentState room = EnvironmentState::fromPreset(kPresetRoom);
    EnvironmentState hall = EnvironmentState::fromZone(Zone("hall", {{0, 0, 0}, {64, 64, 64}}, kPresetHall));
    hall.transitionMs = 2000;

    const EnvironmentState early = OpenAL_BlendEnvironments(room, hall, 0.25f);
    EXPECT_EQ(early.from, kPresetRoom);
    EXPECT_EQ(early.to, kPresetHall);
    EXPECT_FALSE(early.inZone) << "its traits come from the nearer side";
    // The transition time does not follow the nearer side: it is the target's 2000 ms even at a
    // weight of 0.25.
    EXPECT_EQ(early.transitionMs, 2000);
    EXPECT_NEAR(early.sendGain, room.sendGain + (hall.sendGain - room.sendGain) * 0.25f, kTolerance);
    EXPECT_TRUE(OpenAL_BlendEnvironments(room, hall, 0.5f).inZone);
    EXPECT_STREQ(OpenAL_BlendEnvironments(room, hall, 1).zoneName.data(), "hall");
    EXPECT_EQ(OpenAL_BlendEnvironments(room, hall, 7).blend, 1) << "the weight is held to 0..1";
    EXPECT_EQ(OpenAL_BlendEnvironments(room, hall, -1).sendGain, room.sendGain);

    EXPECT_TRUE(OpenAL_EnvironmentsDiffer(room, hall));
    // The changes pile up on one state. A step of 0.005 in the send gain, another target and
    // another blend together still count as equal, so the 0.02 taken off wetHF afterwards is what
    // tips the comparison.
    EnvironmentState nudged = room;
    nudged.sendGain += 0.005f;
    nudged.to = kPresetHall;
    nudged.blend = 0.3f;
    EXPECT_FALSE(OpenAL_EnvironmentsDiffer(room, nudged)) << "the blend and small steps are not a change";
    nudged.wetHF -= 0.02f;
    EXPECT_TRUE(OpenAL_EnvironmentsDiffer(room, nudged));
}

// The zone file of a map, as the listener moves through it.

/// Rewritten in place when the map changes, as the client keeps it.
char zonedMapPath[kMaxGamePath];

class ZonedMap : public Spatial {
protected:
    ZonedMap() {
        // Tests overwrite this buffer, so each one starts by putting the first map's path back.
        B_strncpyz(zonedMapPath, "maps/zoned.bsp");
        // The callbacks capture nothing, which is why the map path lives at namespace scope and
        // not in the fixture.
        Snd_SetHost({
            .windowIsActive = [] { return true; },
            .windowIsMinimized = [] { return false; },
            .nativeWindow = []() -> void* { return nullptr; },
            .mapPath = []() -> const char* { return zonedMapPath; },
            .captureFrameRate = [] { return 0.0f; },
        });
    }

    // Runs the zone compiler through the shell, so the arguments may hold redirections. The result
    // is the status from std::system, 0 on success.
    int Compile(const std::string& arguments) const { return std::system((ZARN_AZBC " " + arguments).c_str()); }

    /// Where the listener is after that many milliseconds.
    const EnvironmentState& Hear(Vec3 listener, int elapsedMs) {
        // The clock moves before the update, so elapsedMs is the time since the previous call. The
        // result refers to state that surroundings keeps and changes: read it before calling Hear
        // again.
        surroundings.updateEnvironment(listener, now += elapsedMs);
        return surroundings.Current();
    }
    /// Once every transition is over.
    const EnvironmentState& Settle(Vec3 listener) {
        // Two calls are needed: the first notices the new place and starts the transition, the
        // second comes 20 seconds later and completes it. The longest transition used here takes
        // 10 seconds.
        Hear(listener, 20000);
        return Hear(listener, 20000);
    }

    Surroundings surroundings;
    // The tests' own clock in milliseconds. It only moves forward, and only through Hear, so the
    // timing does not depend on how fast a test runs.
    int now = 1000;
};

TEST_F(ZonedMap, TheListenerGlidesFromZoneToZone) {
    // The two zones leave a gap from x = 100 to x = 200. A listener there is in no zone and gets
    // the result of the probe, which is the small room because no map is loaded.
    core.AddFile("maps/zoned.audiozones",
                 "audiozones 1\n"
                 "zone quiet { bounds 0 0 0 100 100 100 environment room transition 0 }\n"
                 "zone cave { bounds 200 0 0 300 100 100 environment hall transition 10000 }\n");
    // The compiler leaves its result beside the source as zoned.azb, the file that is loaded for
    // this map. Nothing after this would mean anything without it, hence the assertion.
    ASSERT_EQ(Compile(core.PathOf("maps/zoned.audiozones") + " >/dev/null"), 0);

    EXPECT_STREQ(Hear({50, 50, 50}, 0).zoneName.data(), "quiet") << "a transition of 0 is at once";
    EXPECT_EQ(surroundings.Current().blend, 1);
    EXPECT_STREQ(Hear({95, 50, 50}, 200).zoneName.data(), "quiet");
    EXPECT_EQ(Hear({130, 50, 50}, 50).to, kPresetRoom) << "35 units in 50 ms are not looked at";
    // The two calls add up to 200 ms since the last look, which is enough for the small move to be
    // noticed.
    EXPECT_EQ(Hear({130, 50, 50}, 150).to, kPresetSmallRoom) << "but 200 ms later they are";

    // Returns to the quiet zone and finishes there, so that the next transition has a known start.
    Settle({50, 50, 50});
    // 200 units in 100 ms: the distance alone brings the look forward, although the time since the
    // last one is short. The blend is still 0 because the transition begins at this very call.
    const EnvironmentState& start = Hear({250, 50, 50}, 100);
    EXPECT_EQ(start.from, kPresetRoom);
    EXPECT_EQ(start.to, kPresetHall);
    EXPECT_EQ(start.blend, 0) << "moving far is looked at at once";
    const EnvironmentState& half = Hear({250, 50, 50}, 5000);
    EXPECT_NEAR(half.blend, 0.5f, kTolerance);
    // Halfway through, the traits already come from the cave, as in any blend with a weight of at
    // least one half.
    EXPECT_STREQ(half.zoneName.data(), "cave");
    // 9900 of the 10000 ms have passed here. The next call adds the last 100, and from then on the
    // cave is the side blended from, which marks the end of the transition.
    EXPECT_LT(Hear({250, 50, 50}, 4900).blend, 1);
    EXPECT_EQ(Hear({250, 50, 50}, 100).from, kPresetHall) << "after ten seconds";

    core.Run("set s_alAudioZones 0");
    // Drops the output so far, so that the message checked next can only come from the following
    // update. One millisecond is enough for it, since a changed setting does not wait for the next
    // look.
    core.TakeOutput();
    Hear({250, 50, 50}, 1);
    EXPECT_THAT(core.TakeOutput(), testing::HasSubstr("Audio zones disabled"));
    EXPECT_FALSE(Settle({250, 50, 50}).inZone);
}

TEST_F(ZonedMap, TheZonesFollowTheMapAndTheSetting) {
    // Both maps have one zone with the same bounds and preset, named after the map, so only the
    // zone's name shows which file was loaded.
    for (const char* map : {"zoned", "other"}) {
        core.AddFile(std::string("maps/") + map + ".audiozones",
                     std::string("audiozones 1\nzone ") + map + " { bounds 0 0 0 100 100 100 environment room }\n");
        ASSERT_EQ(Compile(core.PathOf(std::string("maps/") + map + ".audiozones") + " >/dev/null"), 0);
    }
    const auto zoneAfter = [&](const char* mapPath) {
        // The path changes inside the same buffer, so its address stays the same and only a
        // comparison of the text can notice the new map. Null leaves the path alone.
        if (mapPath) B_strncpyz(zonedMapPath, mapPath);
        return std::string(Settle({50, 50, 50}).zoneName.data());
    };
    EXPECT_EQ(zoneAfter(nullptr), "zoned");
    core.TakeOutput();
    EXPECT_EQ(zoneAfter(nullptr), "zoned");
    EXPECT_THAT(core.TakeOutput(), testing::Not(testing::HasSubstr("Loaded"))) << "the same map is not read again";
    EXPECT_EQ(zoneAfter("maps/other.bsp"), "other") << "the same text rewritten for the next map";
    EXPECT_EQ(zoneAfter(""), "") << "outside a level";
    EXPECT_EQ(zoneAfter("maps/zoned.bsp"), "zoned");

    core.Run("set s_alAudioZones 0");
    EXPECT_EQ(zoneAfter(nullptr), "");
    core.Run("set s_alAudioZones 1");
    // Clears the output once more, so that the message below proves a fresh load after the setting
    // is turned back on.
    core.TakeOutput();
    EXPECT_EQ(zoneAfter(nullptr), "zoned");
    EXPECT_THAT(core.TakeOutput(), testing::HasSubstr("Loaded 1 audio zones from maps/zoned.azb"));
}

TEST_F(ZonedMap, TheSampleMapsZonesPickThePlace) {
    // The zones are drawn from the compiled map itself here, not from a text file. The map is not
    // loaded for collision, so the probe cannot stand in for a missing zone.
    core.AddFile("maps/zoned.bsp", datagen::WriteBsp(SampleMap("proving").file));
    ASSERT_EQ(
        Compile("--from-bsp -o " + core.PathOf("maps/zoned.azb") + " " + core.PathOf("maps/zoned.bsp") + " >/dev/null"),
        0);
    struct Case {
        const char* what;
        Vec3 listener;
        EnvironmentPreset preset;
        bool throughPortal;
    };
    const Case kCases[] = {
        {"the yard", {0, 0, 64}, kPresetHall, false},
        {"the machine hall", {1300, 0, 64}, kPresetHall, false},
        {"the door between them", {784, 0, 64}, kPresetSmallRoom, true},
        {"a pit of water", {-640, -600, -64}, kPresetUnderwater, false},
    };
    std::set<std::string> zones;
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.what);
        const EnvironmentState& place = Settle(test.listener);
        EXPECT_TRUE(place.inZone);
        // The preset blended from is that of the zone holding the listener, so the door keeps its
        // small room even while the portal mixes in a neighbour.
        EXPECT_EQ(place.from, test.preset);
        EXPECT_EQ(place.underwater, test.preset == kPresetUnderwater);
        // A portal's share is demanded only at the door. The other places may or may not have one.
        if (test.throughPortal) {
            EXPECT_GT(place.portalBlend, 0);
        }
        zones.insert(place.zoneName.data());
    }
    // The yard and the machine hall share a preset, so only their names show that they are
    // separate zones.
    EXPECT_EQ(zones.size(), std::size(kCases)) << "each in a zone of its own";
}

// The probe of the walls around the listener.

TEST_F(Spatial, TheProbeTellsTheKindOfPlace) {
    struct Case {
        const char* map;
        EnvironmentPreset preset;
        bool outdoor;
    };
    // The listener stands at the origin, 64 units up. The first four rooms differ only in width,
    // with the same ceiling of 128, so the distance of the walls alone moves the result from small
    // room to hall. In the last one the water reaches 128 and covers the listener.
    const Case kCases[] = {
        {"room [-80 -80 0] [80 80 128] ashlar", kPresetSmallRoom, false},
        {"room [-160 -160 0] [160 160 128] ashlar", kPresetRoom, false},
        {"room [-300 -300 0] [300 300 128] ashlar", kPresetStoneRoom, false},
        {"room [-500 -500 0] [500 500 128] ashlar", kPresetHall, false},
        // 50 units to either side, 300 along: a corridor.
        {"room [-300 -50 0] [300 50 128] ashlar", kPresetHallway, false},
        {"room [-1024 -1024 0] [1024 1024 512] ashlar top=sky_noon", kPresetOutdoors, true},
        // Without sky, a space too big for the rays to find its walls.
        {"room [-1024 -1024 0] [1024 1024 1024] ashlar", kPresetOutdoors, true},
        {"room [-300 -300 0] [300 300 256] ashlar\nbox [-300 -300 0] [300 300 128] water", kPresetUnderwater, false},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.map);
        LoadMap(test.map);
        const EnvironmentState place = OpenAL_ProbeEnvironment({0, 0, 64});
        // Compared by name so that a failure prints the presets in words and not as numbers.
        EXPECT_STREQ(kEnvironmentPresetNames[place.from], kEnvironmentPresetNames[test.preset]);
        EXPECT_EQ(place.outdoor, test.outdoor);
        EXPECT_EQ(place.underwater, test.preset == kPresetUnderwater);
        EXPECT_FALSE(place.inZone);
    }
    // With no map there is nothing to trace against, and the probe falls back to the small room.
    CM_ResetMapState();
    EXPECT_EQ(OpenAL_ProbeEnvironment({0, 0, 64}).from, kPresetSmallRoom) << "without a map";
}

// Occlusion.

/// A wall across the middle, two small blocks where only one ray of five passes them, and a pool.
constexpr std::string_view kWalls = R"(
    room [-1024 -1024 0] [1024 1024 512] ashlar
    box [-16 -512 0] [16 512 512] ashlar
    box [-4 796 60] [4 804 68] ashlar
    box [-4 -816 60] [4 -808 68] ashlar
    box [300 -300 0] [500 -100 128] water
)";

TEST_F(Spatial, FiveRaysMeasureTheWall) {
    // The block at y = 800 sits right on the line between listener and source. The one near y =
    // -812 lies 8 to 16 units beside the line at y = -800, where only a side ray meets it.
    LoadMap(kWalls);
    struct Case {
        const char* what;
        Vec3 listener, source;
        float strength;
        float occlusion;
    };
    // Blocked rays count as 0.18 + 0.82 x blocked / 5: one side ray gives 0.344 and all five give
    // 1. A blocked centre ray weighs more and lifts the result to at least 0.55. Listener and
    // source only 60 units apart are not tested at all, even with the wall between them. The
    // strength multiplies the outcome.
    const Case kCases[] = {
        {"behind the wall", {-300, 0, 64}, {300, 0, 64}, 1, 1},
        {"at half strength", {-300, 0, 64}, {300, 0, 64}, 0.5f, 0.5f},
        {"too close to test", {-40, 0, 64}, {20, 0, 64}, 1, 0},
        {"a clear line", {-300, 600, 64}, {300, 600, 64}, 1, 0},
        {"only the centre ray blocked", {-300, 800, 64}, {300, 800, 64}, 1, 0.55f},
        {"one side ray blocked", {-300, -800, 64}, {300, -800, 64}, 1, 0.18f + 0.82f / 5},
        {"a sound inside the wall, where the outer rays end in solid", {-300, 0, 64}, {0, 0, 64}, 1, 1},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.what);
        // The cvar keeps its value from row to row, so each row sets its own.
        core.Run("set s_alOcclusionStrength " + std::to_string(test.strength));
        EXPECT_NEAR(OpenAL_OcclusionRayTest(test.listener, test.source), test.occlusion, kTolerance);
    }
    // The strength goes back to 1 first, so that the 0 can only come from the switch.
    core.Run("set s_alOcclusionStrength 1; set s_alOcclusion 0");
    EXPECT_EQ(OpenAL_OcclusionRayTest({-300, 0, 64}, {300, 0, 64}), 0) << "switched off";
}

TEST_F(Spatial, OcclusionFollowsItsMeasurementSmoothly) {
    LoadMap(kWalls);
    constexpr Vec3 kListener = {-300, 0, 64};
    constexpr Vec3 kOpen = {-300, 300, 64};
    constexpr Vec3 kHidden = {300, 0, 64};
    // Divides the 75 ms between two tests evenly, so that a frame falls exactly on the moment of
    // the next test.
    constexpr int kFrameMs = 5;
    const EnvironmentState room;
    Occlusion occlusion;

    int now = 1000;
    occlusion.Update(kListener, kOpen, room, now);
    EXPECT_EQ(occlusion.current, 0) << "the first measurement is taken as it is";
    // The next test, 75 ms later, finds the wall.
    while (now < 1075) occlusion.Update(kListener, kHidden, room, now += kFrameMs);
    EXPECT_EQ(occlusion.target, 1);
    // Only the last of the 15 frames has risen, by 0.0275. The 14 before it still aimed at 0,
    // although the source was already hidden.
    EXPECT_NEAR(occlusion.current, 5.5f * kFrameMs / 1000, kTolerance) << "it rises at 5.5 a second";
    // The frame that found the wall has already risen by one step, so the rise is timed from the
    // frame before it.
    const int risingSince = now - kFrameMs;
    while (occlusion.current < 1) occlusion.Update(kListener, kHidden, room, now += kFrameMs);
    EXPECT_NEAR(now - risingSince, 1000 / 5.5, kFrameMs);

    // A gap of 500 ms moves the value no further than 200 ms would: 1 - 2.25 x 0.2 = 0.55. Without
    // that limit it would have dropped to 0 in one step.
    now += 500;
    occlusion.Update(kListener, kOpen, room, now);
    EXPECT_EQ(occlusion.target, 0);
    EXPECT_NEAR(occlusion.current, 1 - 2.25f * 0.2f, kTolerance) << "it falls at 2.25 a second, and a stall is 200 ms";
    // Counted from after the long step, so only the remaining 0.55 has to fall, which takes about
    // 244 ms.
    const int fallingSince = now;
    while (occlusion.current > 0) occlusion.Update(kListener, kOpen, room, now += kFrameMs);
    EXPECT_NEAR(now - fallingSince, 0.55 * 1000 / 2.25, kFrameMs);
}

TEST_F(Spatial, SmallChangesOfOcclusionAreIgnored) {
    LoadMap(kWalls);
    constexpr Vec3 kListener = {-300, 0, 64};
    constexpr Vec3 kHidden = {300, 0, 64};
    const EnvironmentState room;
    Occlusion occlusion;
    int now = 1000;
    // The wall blocks all five rays, so the measurement equals the strength and can be set at
    // will. Each call moves the clock by the full interval between tests, so each one really
    // measures.
    const auto measure = [&](float strength) {
        core.Run("set s_alOcclusionStrength " + std::to_string(strength));
        occlusion.Update(kListener, kHidden, room, now += 75);
        return occlusion.target;
    };
    measure(0.3f);
    // A measurement is compared with the target held, not with the one before it: 0.24 is only
    // 0.02 above 0.22 but 0.05 above the held 0.19, and is taken. Rises pass more easily than
    // falls: up by 0.05 is taken, down by 0.05, from 0.3 to 0.25, is not.
    const struct {
        float measured, target;
    } kSteps[] = {{0.33f, 0.3f}, {0.25f, 0.3f}, {0.19f, 0.19f}, {0.22f, 0.19f}, {0.24f, 0.24f}, {0.35f, 0.35f}};
    for (const auto& [measured, target] : kSteps) EXPECT_NEAR(measure(measured), target, kTolerance) << measured;
}

TEST_F(Spatial, AMeasurementHoldsOnlyForItsPlacesAndItsMap) {
    LoadMap(kWalls);
    constexpr Vec3 kListener = {-300, 0, 64};
    constexpr Vec3 kHidden = {300, 0, 64};
    constexpr Vec3 kOpen = {-300, 300, 64};
    constexpr Vec3 kInPool = {400, -200, 64};
    const EnvironmentState room;
    // Answers that several voices share. They are looked up by both places and the map, so one
    // voice can use what another has measured.
    MapAnswers shared;
    int now = 1000;
    const auto measure = [&](Occlusion& occlusion, Vec3 source) {
        // The clock moves by a full interval each time, so a new answer is due at each call and an
        // old target cannot pass for one.
        occlusion.Update(kListener, source, room, now += 75, &shared);
        return occlusion.target;
    };
    Occlusion first, second;
    EXPECT_EQ(measure(first, kHidden), 1);
    EXPECT_EQ(measure(first, kHidden), 1) << "asked again from the same places";
    EXPECT_EQ(measure(second, kHidden), 1) << "another voice at the same place";
    EXPECT_EQ(measure(second, kOpen), 0) << "another place";
    // The line to the pool also crosses the big wall, so the share of the water is only a lower
    // bound here.
    EXPECT_GE(measure(first, kInPool), 0.55f);
    EXPECT_TRUE(first.acrossWater);

    // The new map has the same name, and the shared answers still hold these very places from the
    // old one. They must not be used again.
    LoadMap("room [-1024 -1024 0] [1024 1024 512] ashlar\n");
    EXPECT_EQ(measure(first, kInPool), 0) << "another map has neither the wall nor the pool";
    EXPECT_FALSE(first.acrossWater);
    // This voice has no history of its own, so an occluded result could only come from the shared
    // answers of the old map.
    Occlusion third;
    EXPECT_EQ(measure(third, kHidden), 0);
}

TEST(MapAnswers, TheOldestAnswerMakesRoomForTheNewest) {
    constexpr int kMap = 7;
    // Repeats the capacity of MapAnswers. The two have to change together, or the checks on which
    // answer gave way no longer hold.
    constexpr int kKept = 32;
    const auto answerAt = [](int x) { return MapAnswer{{0, 0, 0}, {static_cast<float>(x), 0, 0}, kMap, 0.5f, false}; };
    const auto known = [](const MapAnswers& answers, int x) {
        return answers.Find({0, 0, 0}, {static_cast<float>(x), 0, 0}, kMap) != nullptr;
    };
    MapAnswers answers;
    EXPECT_FALSE(known(answers, 0)) << "none kept yet";
    // Keeps 33 answers, one more than there is room for, so exactly the first is pushed out.
    for (int x = 0; x <= kKept; ++x) answers.Keep(answerAt(x));
    EXPECT_FALSE(known(answers, 0)) << "the oldest gave way";
    for (int x = 1; x <= kKept; ++x) EXPECT_TRUE(known(answers, x)) << x;
    answers.Keep(answerAt(kKept + 1));
    EXPECT_FALSE(known(answers, 1));
    EXPECT_TRUE(known(answers, kKept + 1));
    // The answer for x = 2 is still kept, so the miss is due to the map number alone.
    EXPECT_EQ(answers.Find({0, 0, 0}, {2, 0, 0}, kMap + 1), nullptr) << "another map";
    // -0.0f equals 0 in a floating-point comparison but has another sign bit, so this lookup
    // misses.
    EXPECT_EQ(answers.Find({0, 0, -0.0f}, {2, 0, 0}, kMap), nullptr) << "only the same bits are the same place";
}

TEST_F(Spatial, TheZoneScalesOcclusion) {
    LoadMap(kWalls);
    EnvironmentState softened;
    softened.occlusionScale = 0.5f;
    Occlusion behindTheWall;
    // The first update takes the measurement without smoothing, so current shows the scaled value
    // at once.
    behindTheWall.Update({-300, 0, 64}, {300, 0, 64}, softened, 1000);
    EXPECT_NEAR(behindTheWall.current, 0.5f, kTolerance);

    core.Run("set s_alOcclusionStrength 0.5");
    EnvironmentState hardened;
    hardened.occlusionScale = 4;
    Occlusion stronger;
    stronger.Update({-300, 800, 64}, {300, 800, 64}, hardened, 1000);
    EXPECT_EQ(stronger.current, 1) << "0.55 x 0.5 x 4, held at 1";
}

TEST_F(Spatial, WaterBetweenTheTwoMuffles) {
    LoadMap(kWalls);
    EnvironmentState dry;
    Occlusion occlusion;
    // The line runs clear of the wall and ends inside the pool, so the 0.55 comes from the water
    // surface alone.
    occlusion.Update({200, -200, 64}, {400, -200, 64}, dry, 1000);
    EXPECT_TRUE(occlusion.acrossWater);
    EXPECT_NEAR(occlusion.current, 0.55f, kTolerance);

    EnvironmentState wet;
    // The environment says that the listener is submerged, which agrees with its place in the
    // pool. With both ends in the water there is no surface between them and nothing is muffled.
    wet.underwater = true;
    Occlusion both;
    both.Update({350, -200, 64}, {450, -200, 64}, wet, 1000);
    EXPECT_FALSE(both.acrossWater);
    EXPECT_EQ(both.current, 0);
}

// Classes of sound and their filters.

struct ToneCase {
    const char* what;
    const char* sample;
    int channels;
    int channel;
    bool isListener;
    float occlusion;
    bool underwater;
    const char* soundClass;
    // Kind, overall gain, low-frequency gain and high-frequency gain, in this order. Empty braces
    // stand for no filter.
    FilterShape direct;
};

OpenALSample Sample(const char* name, int channels) {
    // Only the name and the layout are filled in. They are all that a sample contributes to its
    // class here, so no audio data is needed.
    OpenALSample sample;
    sample.name = name;
    sample.layout = {LayoutPcm, channels};
    return sample;
}

TEST_F(Spatial, EachClassOfSoundHasItsFilter) {
    using enum FilterKind;
    // A channel of its own decides the class, and on the automatic channel the sample's folder
    // does. Water replaces the class of a world sound but not that of the announcer. At an
    // occlusion of 0.68 the low pass turns into a band pass whose low end is still at 1, and at
    // full occlusion it is down to 0.74. The high end there is 0.08, where the class's factor of
    // 0.95 no longer lowers it.
    const ToneCase kCases[] = {
        {"a world sound", "sound/world/hum.wav", 1, kChannelAuto, false, 0, false, "world", {kLowPass, 1, 1, 0.95f}},
        {"a weapon", "sound/misc/a.wav", 1, kChannelWeapon, false, 0, false, "weapon", {kBandPass, 1, 0.98f, 0.97f}},
        {"a voice", "sound/misc/a.wav", 1, kChannelVoice, false, 0, false, "voice", {kBandPass, 1, 0.92f, 0.95f}},
        {"an item", "sound/misc/a.wav", 1, kChannelItem, false, 0, false, "item", {kBandPass, 1, 0.94f, 0.95f}},
        {"a body", "sound/misc/a.wav", 1, kChannelBody, false, 0, false, "body", {kLowPass, 1, 1, 0.94f}},
        {"the announcer",
         "sound/misc/a.wav",
         1,
         kChannelAnnouncer,
         false,
         0,
         false,
         "announcer",
         {kHighPass, 1, 0.9f, 1}},
        {"the interface", "sound/misc/a.wav", 1, kChannelInterface, false, 0, false, "local", {kHighPass, 1, 0.92f, 1}},
        {"feedback", "sound/feedback/hit.wav", 1, kChannelAuto, false, 0, false, "local", {kHighPass, 1, 0.92f, 1}},
        {"the listener's own",
         "sound/world/hum.wav",
         1,
         kChannelAuto,
         true,
         0,
         false,
         "self",
         {kHighPass, 1, 0.92f, 1}},
        {"by its folder",
         "sound/weapons/rocket/fly.wav",
         1,
         kChannelAuto,
         false,
         0,
         false,
         "weapon",
         {kBandPass, 1, 0.98f, 0.97f}},
        {"stereo at the listener", "sound/music/a.wav", 2, kChannelAuto, true, 0, false, "stereo", {}},
        {"surround", "sound/music/a.wav", 6, kChannelAuto, true, 0, false, "multichannel", {}},
        {"under water",
         "sound/world/hum.wav",
         1,
         kChannelAuto,
         false,
         0,
         true,
         "underwater",
         {kBandPass, 1, 0.7f, 0.82f * 0.25f}},
        {"the announcer under water",
         "sound/misc/a.wav",
         1,
         kChannelAnnouncer,
         false,
         0,
         true,
         "announcer",
         {kHighPass, 1, 0.9f, 1}},
        {"at the edge of heavy occlusion",
         "sound/world/hum.wav",
         1,
         kChannelAuto,
         false,
         0.68f,
         false,
         "world",
         {kBandPass, 1, 1, (1 - 0.92f * 0.68f) * 0.95f}},
        {"fully occluded",
         "sound/world/hum.wav",
         1,
         kChannelAuto,
         false,
         1,
         false,
         "world",
         {kBandPass, 1, 0.74f, 0.08f}},
    };
    for (const ToneCase& test : kCases) {
        SCOPED_TRACE(test.what);
        const OpenALSample sample = Sample(test.sample, test.channels);
        const EnvironmentState environment = test.underwater ? EnvironmentState::fromPreset(kPresetUnderwater)
                                                             : EnvironmentState::fromPreset(kPresetSmallRoom);
        // Only a mono sample has a place in the world, and only if it is neither the listener's
        // own nor on a channel without one.
        const bool positional = test.channels == 1 && !test.isListener && !IsNonSpatialChannel(test.channel);
        const SoundClass soundClass =
            OpenAL_ClassifyVoice(sample, test.channel, test.isListener, positional, environment.underwater);
        // The distance of 300 and the wet scale of 1 are the same for each row, so differences
        // come from the class, the occlusion and the water.
        const PathLevels levels = OpenAL_PathLevels(environment, test.occlusion, 300, 1);
        const VoiceTone tone = OpenAL_ShapeTone(soundClass, positional, levels, environment);

        EXPECT_STREQ(tone.ClassName(), test.soundClass);
        EXPECT_STREQ(tone.direct.KindName(), test.direct.KindName());
        EXPECT_NEAR(tone.direct.gain, test.direct.gain, kTolerance);
        EXPECT_NEAR(tone.direct.gainLF, test.direct.gainLF, kTolerance);
        EXPECT_NEAR(tone.direct.gainHF, test.direct.gainHF, kTolerance);
    }
}

TEST_F(Spatial, OcclusionMovesSoundFromTheDryPathToTheReverb) {
    const EnvironmentState room = EnvironmentState::fromPreset(kPresetSmallRoom);
    const PathLevels clear = OpenAL_PathLevels(room, 0, 0, 1);
    // The small room sends 0.3 to the reverb. At distance 0 the share is 0.55 of that, 0.165, and
    // at 1024 units it is the full 0.3.
    EXPECT_EQ(clear.directGain, 1);
    EXPECT_NEAR(clear.wetGain, 0.55f * 0.3f, kTolerance) << "a near sound has half the reverb";
    EXPECT_NEAR(OpenAL_PathLevels(room, 0, 1024, 1).wetGain, 0.3f, kTolerance);
    EXPECT_NEAR(OpenAL_PathLevels(room, 0, 1024, 2).wetGain, 0.6f, kTolerance) << "its shader's wet scale";

    // Behind a wall the dry path keeps 0.28 while the reverb rises from 0.3 to 0.65, so a hidden
    // sound is heard mostly through the room. Its high frequencies are cut on that path too, to
    // 0.58.
    const PathLevels hidden = OpenAL_PathLevels(room, 1, 1024, 1);
    EXPECT_NEAR(hidden.directGain, 0.28f, kTolerance);
    EXPECT_NEAR(hidden.wetGain, 0.65f, kTolerance);
    EXPECT_NEAR(hidden.sendHF, 0.58f, kTolerance);

    const VoiceTone tone = OpenAL_ShapeTone(SoundClass::kWorld, true, hidden, room);
    EXPECT_EQ(tone.send.kind, FilterKind::kBandPass);
    EXPECT_NEAR(tone.send.gain, 0.65f, kTolerance);
    EXPECT_NEAR(tone.send.gainLF, 0.88f, kTolerance);

    // The direct path of stereo stays unfiltered because the sample has no place in the world, but
    // its share of the reverb still passes through a filter.
    const VoiceTone stereo = OpenAL_ShapeTone(SoundClass::kStereo, false, clear, room);
    EXPECT_EQ(stereo.direct.kind, FilterKind::kNone);
    EXPECT_EQ(stereo.send.kind, FilterKind::kLowPass) << "its reverb is only darkened";

    const PathLevels silent = {1, 0.95f, 0, 1, 0};
    EXPECT_EQ(OpenAL_ShapeTone(SoundClass::kWorld, true, silent, room).send.kind, FilterKind::kNone);
}

TEST(OpenALFilters, AShapeIsActiveOnlyWhereItsKindCuts) {
    using enum FilterKind;
    // A low pass ignores the low-frequency gain and a high pass the high-frequency one, so a cut
    // there alone does not make the filter active. A gain of 0.99 is close enough to 1 to count as
    // no cut, while 0.9 is a cut. Without a kind, no gain matters.
    const struct {
        FilterShape shape;
        bool active;
    } kCases[] = {
        {{kNone, 0.5f, 0.5f, 0.5f}, false},    {{kLowPass, 1, 0.5f, 1}, false},  {{kLowPass, 1, 1, 0.9f}, true},
        {{kLowPass, 0.9f, 1, 1}, true},        {{kHighPass, 1, 1, 0.5f}, false}, {{kHighPass, 1, 0.9f, 1}, true},
        {{kBandPass, 1, 0.99f, 0.99f}, false}, {{kBandPass, 1, 1, 0.9f}, true},
    };
    for (const auto& [shape, active] : kCases) {
        EXPECT_EQ(OpenAL_FilterShapeActive(shape), active)
            << shape.KindName() << " " << shape.gain << " " << shape.gainLF << " " << shape.gainHF;
    }
}

}  // namespace
