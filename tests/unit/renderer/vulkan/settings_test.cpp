#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "renderer/common/settings/cvar_row.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/vulkan/module/settings.h"

namespace {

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
    EXPECT_EQ(Changed(&r_bloom).bounds.kind, kValidateInteger);
    EXPECT_STREQ(Changed(&r_bloom).bounds.maximum, "1");
    EXPECT_FALSE(Changed(&r_fbo).options & cvar_row::kWatched);
    EXPECT_FALSE(Changed(&r_flares).options & cvar_row::kWatched);
    EXPECT_TRUE(Changed(&r_bloom_intensity).options & cvar_row::kWatched);
    EXPECT_NE(std::string(Changed(&r_speeds).help).find("7: Vulkan GPU pass timings"), std::string::npos);
}

TEST(VulkanSettings, WithholdsWhatThisModuleDoesNotOffer) {
    for (CvarRecord** record : {&r_hdrBloomFormat, &r_framebufferSRGB, &r_flareSceneLinear, &r_bloom_passes,
                                &r_bloom_blend_base, &r_bloom_filter_size, &r_bloom_reflection}) {
        EXPECT_TRUE(Changed(record).options & cvar_row::kWithheld) << Changed(record).name;
    }
    const std::span<const CvarRow> rows = vk_changed_rows();
    EXPECT_EQ(std::ranges::count(rows, &r_anaglyphMode, &CvarRow::record), 0);
    EXPECT_EQ(std::ranges::count(rows, &r_screenshotCaptureMode, &CvarRow::record), 0);
}

TEST(VulkanSettings, OwnRowsWatchTheirGroup) {
    const std::span<const CvarRow> rows = vk_settings_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0].name, "r_dither");
    EXPECT_TRUE(rows[0].options & cvar_row::kWatched);
    EXPECT_STREQ(rows[1].name, "r_presentBits");
    EXPECT_EQ(rows[1].flags, 0x400021u);
}

}  // namespace
