/*
 * Compares the cvar rows that the Vulkan module registers with literal defaults, flags and
 * options. Rows come from three tables of the module (its own settings, the start-up ones and the
 * changed shared ones) and from a lookup of the shared rows. The two helpers find a row by the
 * address of the cvar's global pointer, so a test names the variable and not its string. Nothing
 * is registered here: the tests only read the tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "renderer/common/settings/cvar_row.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/vulkan/module/settings.h"

namespace {

// Looks in the changed rows alone, so the record passed must have an entry there. The reference
// points into the table behind the span and not into the local span, so it stays usable after the
// return.
const CvarRow& Changed(CvarRecord** record) {
    const std::span<const CvarRow> rows = vk_changed_rows();
    const auto found = std::ranges::find(rows, record, &CvarRow::record);
    EXPECT_NE(found, rows.end());
    return *found;
}

TEST(VulkanSettings, SharedRowsTakeThisModulesDifferences) {
    struct Case {
        CvarRecord** record;
        const char* defaultText;
        CvarFlags flags;
    };
    // Flags are compared as whole words, so one extra or lost bit fails the case, while defaults
    // are compared as text.
    for (const Case& c : {Case{&r_vbo, "1", 0x21}, Case{&r_bloom, "1", 0x400021}, Case{&r_offsetFactor, "-2", 0x220},
                          Case{&r_offsetunits, "-1", 0x220}, Case{&r_hdr, "1", 0x400021},
                          Case{&r_renderScale, "0", 0x400021}, Case{&r_fbo, "1", 0x400021}}) {
        const CvarRow& row = Changed(c.record);
        EXPECT_STREQ(row.defaultText, c.defaultText) << row.name;
        EXPECT_EQ(row.flags, c.flags) << row.name;
        // A latched row must not be unlatched again when it is registered.
        if (row.flags & kCvarLatched) {
            EXPECT_FALSE(row.options & cvar_row::kNeverLatched) << row.name;
        }
    }
    // Bounds are kept as text next to a kind, hence the string comparison for a maximum that is
    // validated as an integer.
    EXPECT_EQ(Changed(&r_bloom).bounds.kind, kValidateInteger);
    EXPECT_STREQ(Changed(&r_bloom).bounds.maximum, "1");
    EXPECT_FALSE(Changed(&r_fbo).options & cvar_row::kWatched);
    EXPECT_FALSE(Changed(&r_flares).options & cvar_row::kWatched);
    EXPECT_TRUE(Changed(&r_bloom_intensity).options & cvar_row::kWatched);
    EXPECT_NE(std::string(Changed(&r_speeds).help).find("7: Vulkan GPU pass timings"), std::string::npos);
}

/// The row this module registers a cvar with: its own, else the shared one as this module changes it.
const CvarRow* RowHere(CvarRecord** record) {
    // The order decides which row wins: a cvar listed in several tables is taken from the first
    // that has it, and the shared row is asked for only when none does.
    for (const std::span<const CvarRow> rows : {vk_settings_rows(), vk_start_up_rows(), vk_changed_rows()}) {
        const auto found = std::ranges::find(rows, record, &CvarRow::record);
        if (found != rows.end()) return &*found;
    }
    return vk_shared_row(record);
}

TEST(VulkanSettings, TheCvarsThatStartUpAndTheFrameReadHaveThisModulesDefaults) {
    struct Case {
        CvarRecord** record;
        const char* defaultText;
    };
    // Defaults must match character for character: "1.0" for r_tonemapExposure and "1" for r_gamma
    // are the same number, but they are not interchangeable here.
    const Case cases[] = {
        {&r_maxpolys, "8192"},
        {&r_maxpolyverts, "32768"},
        {&r_ignorehwgamma, "0"},
        {&r_fbo, "1"},
        {&r_renderScale, "0"},
        {&r_renderWidth, "800"},
        {&r_renderHeight, "600"},
        {&r_ext_supersample, "0"},
        {&r_ext_multisample, "0"},
        {&r_textureMode, "GL_LINEAR_MIPMAP_LINEAR"},
        {&r_depthFade, "1"},
        {&r_globalFog, "0"},
        {&r_underwater, "0"},
        {&r_liquid, "0"},
        {&r_liquidResolution, "1.0"},
        {&r_ext_texture_env_add, "1"},
        {&r_ext_texture_filter_anisotropic, "1"},
        {&r_device, "-1"},
        {&r_presentBits, "24"},
        {&r_outputBackend, "0"},
        {&r_hdrDisplay, "0"},
        {&r_outputAllowExperimentalLinuxHDR, "0"},
        {&r_hdrDisplayPaperWhite, "203"},
        {&r_hdrDisplayMaxLuminance, "1000"},
        {&r_hdrDisplayMaxCLL, "1000"},
        {&r_hdrDisplayMaxFALL, "400"},
        {&r_speeds, "0"},
        {&r_bloom, "1"},
        {&r_showImages, "0"},
        {&r_clear, "0"},
        {&r_fastsky, "0"},
        {&r_fastSkyColor, "0x000000"},
        {&cg_shadows, "1"},
        {&r_skipBackEnd, "0"},
        {&r_hudExcludePostProcess, "1"},
        {&r_finish, "0"},
        {&r_teleporterFlash, "1"},
        {&r_drawSun, "0"},
        {&r_debugSurface, "0"},
        {&r_nobind, "0"},
        {&r_dlightShadowDebug, "0"},
        {&r_csmDebug, "0"},
        {&r_spotShadowDebug, "0"},
        {&r_tonemap, "0"},
        {&r_tonemapExposure, "1.0"},
        {&r_gamma, "1"},
        {&r_hdr, "1"},
        {&r_bloom_threshold, "0.75"},
        {&r_bloom_soft_knee, "0.0"},
        {&r_bloom_intensity, "0.5"},
    };
    for (const Case& c : cases) {
        const CvarRow* row = RowHere(c.record);
        // This has to end the test, since the next lines read through the pointer. The row's name
        // is not available yet, so the expected default marks the failing case.
        ASSERT_NE(row, nullptr) << c.defaultText;
        EXPECT_STREQ(row->defaultText, c.defaultText) << row->name;
        EXPECT_FALSE(row->options & cvar_row::kWithheld) << row->name;
    }
}

TEST(VulkanSettings, WithholdsWhatThisModuleDoesNotOffer) {
    for (CvarRecord** record :
         {&r_hdrBloomFormat, &r_framebufferSRGB, &r_flareSceneLinear, &r_bloom_passes, &r_bloom_blend_base,
          &r_bloom_filter_size, &r_bloom_reflection, &r_screenshotCaptureMode}) {
        // A withheld cvar still has a row in the changed table; the option bit marks it, not the
        // absence of an entry.
        EXPECT_TRUE(Changed(record).options & cvar_row::kWithheld) << Changed(record).name;
    }
    // The client draws both eyes when it reads r_anaglyphMode set; the module sees the value the client sees.
    const std::span<const CvarRow> rows = vk_changed_rows();
    EXPECT_EQ(std::ranges::count(rows, &r_anaglyphMode, &CvarRow::record), 0);
}

TEST(VulkanSettings, OwnRowsWatchTheirGroup) {
    const std::span<const CvarRow> rows = vk_settings_rows();
    // Stops before the indexing below if the table has another size. The checks also fix the order
    // of the two rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0].name, "r_dither");
    EXPECT_TRUE(rows[0].options & cvar_row::kWatched);
    EXPECT_STREQ(rows[1].name, "r_presentBits");
    EXPECT_EQ(rows[1].flags, 0x400021u);
}

}  // namespace
