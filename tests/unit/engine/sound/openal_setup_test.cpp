// How the OpenAL back end turns its settings into requests, and how its reports name the listener's place.

#include <gmock/gmock.h>

#include <cstring>
#include <ranges>

#include "engine/common/cvar/cvar.h"
#include "engine/platform/system.h"
#include "engine/sound/cvars.h"
#include "engine/sound/openal/cvars.h"
#include "engine/sound/openal/device/attributes.h"
#include "engine/sound/openal/device/library.h"
#include "engine/sound/openal/reports/labels.h"
#include "tests/support/core/test_core.h"

namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class Requests : public testing::Test {
protected:
    // Members are built before this body runs, so core is already up when the variables are
    // registered. Each test gets its own fixture and starts from the registered defaults.
    Requests() {
        Snd_RegisterCvars();
        OpenAL_RegisterCvars();
    }

    /// Sets at once what would otherwise wait for a restart: "name value; name value".
    void Set(std::string_view settings) {
        // The separator is a semicolon followed by exactly one space. A semicolon without the
        // space would stay inside the value.
        for (const auto chunk : std::views::split(settings, std::string_view("; "))) {
            const std::string_view setting(chunk.begin(), chunk.end());
            // Only the first space separates name from value, so further blanks belong to the
            // value: "s_alHrtfId  1 " stores " 1 ". Every setting needs a space. Without one, find
            // returns npos, npos + 1 wraps to 0, and the whole text would become both name and
            // value.
            const size_t space = setting.find(' ');
            std::string value(setting.substr(space + 1));
            // A pair of quotes stands for an empty value, which the table rows could not otherwise
            // show clearly.
            if (value == "\"\"") value.clear();
            // The pieces are views into the middle of settings and have no terminator of their
            // own, so both are copied into strings before they are passed on as C strings.
            Cvar_Store(std::string(setting.substr(0, space)).c_str(), value.c_str());
        }
    }

    /// A device with every extension and two HRTFs.
    static OpenALCapabilities SoftDevice() {
        OpenALCapabilities device;
        device.hrtf = device.outputMode = device.outputLimiter = true;
        // The count and the names are separate fields and nothing here ties them together. The
        // HRTF test relies on that when it changes the count alone.
        device.hrtfs.count = 2;
        device.hrtfs.names = {"Built-In", "Kemar Large"};
        return device;
    }

    TestCore core;
};

TEST_F(Requests, HrtfAndItsIdentifier) {
    struct Case {
        const char* settings;
        // Replaces only the count that SoftDevice reports; the two names stay in the list.
        int hrtfCount;
        std::optional<ALCint> hrtf, id;
        // An empty text demands that the output holds no warning at all, not merely that a
        // particular one is missing.
        const char* warning;
    };
    // The valid indices run from 0 to count - 1, so with two HRTFs 2 is refused with a warning.
    // With a count of 0 there is no range to check against, and the same 2 is passed on silently.
    // Names match in any case, "kemar LARGE" being index 1. Turning HRTF off drops even a valid
    // identifier.
    const Case cases[] = {
        {"s_alHrtf auto; s_alHrtfId \"\"", 2, ALC_DONT_CARE_SOFT, std::nullopt, ""},
        {"s_alHrtf ON; s_alHrtfId  1 ", 2, ALC_TRUE, 1, ""},
        {"s_alHrtf off; s_alHrtfId 1", 2, ALC_FALSE, std::nullopt, ""},
        {"s_alHrtf on; s_alHrtfId 2", 2, ALC_TRUE, std::nullopt,
         "s_alHrtfId 2 is outside the available HRTF range 0-1"},
        {"s_alHrtf on; s_alHrtfId 2", 0, ALC_TRUE, 2, ""},
        {"s_alHrtf on; s_alHrtfId kemar LARGE", 2, ALC_TRUE, 1, ""},
        {"s_alHrtf on; s_alHrtfId 1a", 2, ALC_TRUE, std::nullopt, "s_alHrtfId '1a' did not match an available HRTF"},
        {"s_alHrtf loud; s_alHrtfId \"\"", 2, ALC_DONT_CARE_SOFT, std::nullopt, "unknown s_alHrtf 'loud', using auto"},
    };
    for (const Case& test : cases) {
        // Every row sets both variables, so nothing carries over from the row before.
        Set(test.settings);
        OpenALCapabilities device = SoftDevice();
        device.hrtfs.count = test.hrtfCount;
        const RequestedAttributes requested = OpenAL_RequestedAttributes(device, true);
        // Taking the output also empties it, so each row sees only its own warnings. It has to be
        // read after the request, which is what prints them.
        const std::string output = core.TakeOutput();
        EXPECT_EQ(requested.hrtf, test.hrtf) << test.settings;
        EXPECT_EQ(requested.hrtfId, test.id) << test.settings;
        if (*test.warning) {
            EXPECT_THAT(output, HasSubstr(test.warning)) << test.settings;
        } else {
            EXPECT_THAT(output, Not(HasSubstr("WARNING"))) << test.settings;
        }
    }
}

TEST_F(Requests, OutputModeAndLimiter) {
    // The mode is matched regardless of case. A limiter of 0 is an explicit request for ALC_FALSE,
    // not the absence of a request.
    Set("s_alOutputMode SURROUND5.1; s_alOutputLimiter 0");
    RequestedAttributes requested = OpenAL_RequestedAttributes(SoftDevice(), true);
    EXPECT_EQ(requested.outputMode, ALC_SURROUND_5_1_SOFT);
    EXPECT_EQ(requested.limiter, ALC_FALSE);

    Set("s_alOutputMode auto");
    // Unlike s_alHrtf, where auto asks for ALC_DONT_CARE_SOFT, an automatic output mode leaves the
    // attribute out. An unknown mode ends the same way, but with a warning.
    EXPECT_EQ(OpenAL_RequestedAttributes(SoftDevice(), true).outputMode, std::nullopt);
    Set("s_alOutputMode cinema");
    EXPECT_EQ(OpenAL_RequestedAttributes(SoftDevice(), true).outputMode, std::nullopt);
    EXPECT_THAT(core.TakeOutput(), HasSubstr("unknown s_alOutputMode 'cinema', using auto"));
}

TEST_F(Requests, ADeviceWithoutTheExtensionsIsAskedForNothingMore) {
    Set("s_alHrtf on; s_alOutputMode headphones; s_alOutputLimiter 1");
    // Drops whatever the setup printed, so that the searches below see only the warnings of this
    // request.
    core.TakeOutput();
    const OpenALCapabilities plain;
    const RequestedAttributes requested = OpenAL_RequestedAttributes(plain, true);
    EXPECT_FALSE(requested.hrtf || requested.hrtfId || requested.outputMode || requested.limiter);
    const std::string output = core.TakeOutput();
    EXPECT_THAT(output, HasSubstr("s_alHrtf 'on' requested, but ALC_SOFT_HRTF is unavailable on this device"));
    EXPECT_THAT(
        output,
        HasSubstr("s_alOutputMode 'headphones' requested, but ALC_SOFT_output_mode is unavailable on this device"));
    // The first mention of each variable shows the order: HRTF is reported before the output mode.
    EXPECT_LT(output.find("s_alHrtf"), output.find("s_alOutputMode"));

    // A recovery asks again without repeating those warnings.
    OpenAL_RequestedAttributes(plain, false);
    EXPECT_THAT(core.TakeOutput(), IsEmpty());

    // The standard list is then the same as the full one, so the context ladder skips a step.
    EXPECT_EQ(buildContextAttributes(requested), buildContextAttributes({}));
}

TEST_F(Requests, ContextAttributesComeInPairs) {
    Set("s_alFrequency 44100; s_alRefresh 50; s_alMonoSources 32; s_alStereoSources 4; s_alHrtf on; "
        "s_alHrtfId 1; s_alOutputMode 7.1; s_alOutputLimiter 1");
    const RequestedAttributes requested = OpenAL_RequestedAttributes(SoftDevice(), true);
    // ElementsAre fixes both order and length: eight pairs of key and value, then a single 0 that
    // ends the list, 17 numbers in all.
    EXPECT_THAT(buildContextAttributes(requested),
                testing::ElementsAre(ALC_FREQUENCY, 44100, ALC_REFRESH, 50, ALC_MONO_SOURCES, 32, ALC_STEREO_SOURCES, 4,
                                     ALC_HRTF_SOFT, ALC_TRUE, ALC_HRTF_ID_SOFT, 1, ALC_OUTPUT_MODE_SOFT,
                                     ALC_SURROUND_7_1_SOFT, ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0));
    // The recovery list is the same request without the mono and stereo source counts, which
    // leaves six pairs and the closing 0.
    EXPECT_THAT(
        buildRecoveryAttributes(requested),
        testing::ElementsAre(ALC_FREQUENCY, 44100, ALC_REFRESH, 50, ALC_HRTF_SOFT, ALC_TRUE, ALC_HRTF_ID_SOFT, 1,
                             ALC_OUTPUT_MODE_SOFT, ALC_SURROUND_7_1_SOFT, ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0));
}

TEST_F(Requests, DistanceModelsAndDoppler) {
    // The rows mix case, hyphen and underscore, and the short "Clamp", all of which are accepted.
    // Empty and unknown texts both give the clamped inverse model, but only the unknown one is
    // expected to be named in a warning.
    const std::pair<const char*, ALint> models[] = {
        {"exponential-CLAMPED", AL_EXPONENT_DISTANCE_CLAMPED},
        {"Linear_Clamp", AL_LINEAR_DISTANCE_CLAMPED},
        {"off", AL_NONE},
        {"inverse", AL_INVERSE_DISTANCE},
        {"\"\"", AL_INVERSE_DISTANCE_CLAMPED},
        {"sideways", AL_INVERSE_DISTANCE_CLAMPED},
    };
    for (const auto& [text, model] : models) {
        Set(std::string("s_alDistanceModel ") + text);
        EXPECT_EQ(OpenAL_ParseDistanceModel(), model) << text;
    }
    // Output gathers over the whole loop, so one look afterwards is enough.
    EXPECT_THAT(core.TakeOutput(), HasSubstr("unknown s_alDistanceModel 'sideways', using inverse_clamped"));

    // Switching s_doppler off yields 0 whatever the factor says. The stored 3 is untouched and
    // counts again once the switch is back on.
    Set("s_doppler 0; s_alDopplerFactor 3");
    EXPECT_EQ(OpenAL_DopplerFactor(), 0);
    Set("s_doppler 1");
    EXPECT_EQ(OpenAL_DopplerFactor(), 3);
}

TEST(OpenALIndex, OnlyAWholeNumberCounts) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"0", 0}, {" 12\t", 12}, {"1a", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt},
    };
    // The quotes in the message make blanks and tabs visible when a row fails.
    for (const auto& [text, index] : cases) EXPECT_EQ(OpenAL_ParseIndex(text), index) << '"' << text << '"';
}

EnvironmentState Between(EnvironmentPreset from, EnvironmentPreset to, float blend) {
    EnvironmentState place;
    place.from = from;
    place.to = to;
    place.blend = blend;
    return place;
}

EnvironmentState InZone(const char* name, const char* neighbour, float portalBlend) {
    EnvironmentState place;
    place.inZone = true;
    // strcpy writes the terminator too, so a name must be shorter than the array it goes into.
    std::strcpy(place.zoneName.data(), name);
    std::strcpy(place.neighbourName.data(), neighbour);
    place.portalBlend = portalBlend;
    return place;
}

TEST(OpenALLabels, NameTheListenersPlace) {
    EXPECT_EQ(OpenAL_FormatEnvironmentLabel(Between(kPresetRoom, kPresetHall, 0.5f)), "room->hall 0.50");
    // At 0.995 the change counts as finished, and only the destination is named. With the same
    // preset on both sides, as in the next check, there is no arrow, but the blend is still shown.
    EXPECT_EQ(OpenAL_FormatEnvironmentLabel(Between(kPresetRoom, kPresetHall, 0.995f)), "hall");
    EXPECT_EQ(OpenAL_FormatEnvironmentLabel(Between(kPresetHall, kPresetHall, 0.3f)), "hall 0.30");

    EXPECT_EQ(OpenAL_FormatZoneLabel(EnvironmentState()), "generic");
    EXPECT_EQ(OpenAL_FormatZoneLabel(InZone("atrium", "", 0.9f)), "atrium");
    EXPECT_EQ(OpenAL_FormatZoneLabel(InZone("atrium", "cellar", 0.01f)), "atrium");
    // The label shows half the portal blend: 0.9 becomes 0.45. At 0.01 the neighbour is not
    // mentioned, and without a neighbour's name the blend is ignored.
    EXPECT_EQ(OpenAL_FormatZoneLabel(InZone("atrium", "cellar", 0.9f)), "atrium->cellar 0.45");
    EnvironmentState left = InZone("atrium", "cellar", 0.3f);
    // The names and the blend remain set, which shows that inZone alone decides whether they are
    // used.
    left.inZone = false;
    EXPECT_EQ(OpenAL_FormatZoneLabel(left), "generic");
}

TEST(OpenALRuntime, PrefersTheRuntimesBesideTheProgram) {
    const std::string standard = std::string("OpenAL32") + kSystem.librarySuffix;
    const std::string soft = std::string("soft_oal") + kSystem.librarySuffix;
    const auto path = [](std::initializer_list<std::string_view> parts) {
        std::string joined;
        // The separator goes in front of every part but the first, so "game" and "x" become
        // "game/x" where the separator is a slash.
        for (const std::string_view part : parts)
            joined += (joined.empty() ? "" : std::string(1, kSystem.pathSeparator)) + std::string(part);
        return joined;
    };
    const std::vector<std::string> candidates = OpenAL_RuntimeCandidates("game");
    // This has to be fatal, because begin() + 5 below is valid only with at least five entries.
    ASSERT_GE(candidates.size(), 5u);
    EXPECT_EQ(std::vector(candidates.begin(), candidates.begin() + 5),
              (std::vector<std::string>{path({"game", standard}), path({"game", soft}),
                                        path({"game", "..", "..", "..", "openal", "windows", "x86", standard}), soft,
                                        standard}));

    // Without the program's folder only the system's search is left.
    const std::vector<std::string> bare = OpenAL_RuntimeCandidates("");
    // The first three candidates are built from the program's folder. Everything from the fourth
    // on must be the same, in the same order, as the list made without a folder.
    EXPECT_EQ(std::vector(candidates.begin() + 3, candidates.end()), bare);
}

}  // namespace
