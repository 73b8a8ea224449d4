/*
 * Starts the renderer's settings on a fake engine and checks what registration makes of values
 * that were saved earlier, which limits and descriptions the cvars get, and how the module answers
 * an engine of another version. The order in the cvar tests is to set the saved values first and
 * then call `R_RegisterCommonCvars`, which does the repair. Results are read back through
 * `services`, the global cvar records and the engine's printed text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "renderer/common/engine/entry_points.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/settings/registration.h"
#include "tests/support/renderer/fake_engine.h"

namespace {

struct SavedValue {
    const char* name;
    const char* text;
};

/// A configuration as the files left it before the renderer started, with the values the start leaves.
struct RepairCase {
    const char* what;
    // Applied in this order, after the two version cvars are set to "0".
    std::vector<SavedValue> saved;
    // Just the listed cvars are compared. The bloom cases leave `r_bloom_intensity` out.
    std::vector<SavedValue> after;
    // Whether the bloom message must be printed. The lighting repair expects it to be absent.
    bool announced;
};

constexpr const char* kBloomMessage = "Restored Dremm bloom defaults from obsolete Zarn profile values.\n";

TEST(Settings, ObsoleteSavedValuesAreRepairedOnceAndOthersAreLeftAlone) {
    // Old values are recognised as a group. The nearest mipmap mode is replaced beside intensity
    // 1.25, even in small letters, but kept beside 1.3. Likewise the three old bloom values are
    // replaced alone, but kept when a threshold mode of 2 was saved with them.
    const RepairCase cases[] = {
        {"old lighting",
         {{"r_intensity", "1.25"}, {"r_textureMode", "gl_linear_mipmap_nearest"}},
         {{"r_intensity", "1"}, {"r_textureMode", "GL_LINEAR_MIPMAP_LINEAR"}},
         false},
        {"lighting of the player's own",
         {{"r_intensity", "1.3"}, {"r_textureMode", "GL_LINEAR_MIPMAP_NEAREST"}},
         {{"r_intensity", "1.3"}, {"r_textureMode", "GL_LINEAR_MIPMAP_NEAREST"}},
         false},
        {"old bloom",
         {{"r_bloom_threshold", "0.25"}, {"r_bloom_intensity", "0.5"}, {"r_bloom_passes", "1"}},
         {{"r_bloom_threshold", "0.75"}, {"r_bloom_passes", "5"}},
         true},
        {"bloom with a chosen extraction",
         {{"r_bloom_threshold", "0.25"},
          {"r_bloom_intensity", "0.5"},
          {"r_bloom_passes", "1"},
          {"r_bloom_threshold_mode", "2"}},
         {{"r_bloom_threshold", "0.25"}, {"r_bloom_passes", "1"}},
         false},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case, so the cvars of one do not reach the next.
        FakeEngine engine;
        // Version 0 marks the configuration as not yet repaired, so both have to be in place
        // before registration.
        engine.SetCvar("r_blLightingConfigVersion", "0");
        engine.SetCvar("r_dremmBloomConfigVersion", "0");
        for (const auto& [name, text] : c.saved) engine.SetCvar(name, text);
        // Drops what setting the values may have printed, so the later check sees the output of
        // registration.
        engine.TakePrinted();

        R_RegisterCommonCvars();
        for (const auto& [name, text] : c.after) EXPECT_STREQ(services.GetCvarString(name), text) << name;
        EXPECT_EQ(engine.TakePrinted().find(kBloomMessage) != std::string::npos, c.announced);
        // Both versions end at 1 even where nothing was replaced, which is what keeps a later
        // start from repairing again.
        EXPECT_EQ(r_blLightingConfigVersion->integer, 1);
        EXPECT_EQ(r_dremmBloomConfigVersion->integer, 1);
    }
}

TEST(Settings, TheFirstBloomPictureCanBeOnlyOneThatThePassesMake) {
    // Pictures are numbered from 0, so the highest choice is one less than the number of passes: 5
    // gives 4 and 2 gives 1.
    for (const auto& [passes, last] : {std::pair("5", "4"), std::pair("2", "1")}) {
        FakeEngine engine;
        engine.SetCvar("r_bloom_passes", passes);
        R_RegisterCommonCvars();
        EXPECT_EQ(r_bloom_blend_base->validation, kValidateInteger);
        EXPECT_STREQ(r_bloom_blend_base->minimum, "0");
        EXPECT_STREQ(r_bloom_blend_base->maximum, last) << passes;
    }
}

TEST(ModuleInterface, AnEngineOfAnotherVersionGetsNoTableAndIsTold) {
    FakeEngine engine;
    // A copy of the table in `services`, handed over as an engine would hand over its own.
    const RefImport table = services;
    constexpr RefExport kEntryPoints = R_FrontEndEntryPoints();
    engine.TakePrinted();
    EXPECT_EQ(R_AnswerRefAPI(REF_API_VERSION - 1, table, kEntryPoints), nullptr);
    // The numbers are written out, so this text has to follow when REF_API_VERSION changes.
    EXPECT_EQ(engine.TakePrinted(), "Mismatched REF_API_VERSION: expected 14, got 13\n");
    // The answer is the address of the table passed in, not of a copy, so that table must live as
    // long as the engine uses it.
    EXPECT_EQ(R_AnswerRefAPI(REF_API_VERSION, table, kEntryPoints), &kEntryPoints);
}

// The colour pipeline registers some of the renderer's cvars first, with shorter descriptions of its own; the
// renderer's registration comes after it, and its description is the one the console shows.
TEST(Settings, TheOutputBackendKeepsTheRenderersDescription) {
    FakeEngine engine;
    ASSERT_NE(r_outputBackend->description, nullptr);
    EXPECT_STREQ(r_outputBackend->description,
                 "Final display output backend: 0 auto, 1 SDR sRGB, 2 Windows scRGB, 3 HDR10 PQ, 4 macOS EDR, 5 Linux "
                 "experimental HDR telemetry/prototype. Non-SDR output requires r_hdr 1 and platform support. Applies "
                 "immediately.");
}

}  // namespace
