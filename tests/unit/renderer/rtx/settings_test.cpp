/*
 * Checks the tracer's settings from two sides: the registration rows with their defaults, flags
 * and bounds, and the functions that read the values back from the engine by name. The read tests
 * swap services.GetCvarString for a function that answers from a map and logs the names it is
 * asked for, and put the saved one back afterwards. That log joins the two sides, since a name
 * that is read but not registered fails the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "renderer/common/engine/services.h"
#include "renderer/common/images/fog_curve.h"
#include "renderer/common/settings/cvar_row.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/rtx/raytrace/dispatch.h"
#include "renderer/rtx/raytrace/settings_read.h"
#include "renderer/rtx/settings/settings_rows.h"

namespace {

// The pointer aims into the caller's table and is valid as long as those rows are; null means that
// no row has the name.
const CvarRow* Find(std::span<const CvarRow> rows, std::string_view name) {
    const auto found = std::ranges::find(rows, name, [](const CvarRow& row) { return std::string_view(row.name); });
    return found == rows.end() ? nullptr : &*found;
}

// Identifies a row by the address of its record slot, so a shared setting is found whatever name
// the row carries.
const CvarRow& Changed(CvarRecord** record) {
    const std::span<const CvarRow> rows = rtx_changed_rows();
    const auto found = std::ranges::find(rows, record, &CvarRow::record);
    EXPECT_NE(found, rows.end());
    return *found;
}

TEST(RtxSettings, TracerRowsKeepTheirDefaultsBoundsAndGroup) {
    const std::span<const CvarRow> rows = rtx_settings_rows();
    // Pins the size of the table and both its ends: adding or removing a row means changing this
    // number as well.
    EXPECT_EQ(rows.size(), 87u);
    EXPECT_STREQ(rows.front().name, "rtx_rt_surface_light_max");
    EXPECT_STREQ(rows.back().name, "rtx_rt_max_lights");
    struct Case {
        const char* name;
        const char* defaultText;
        CvarFlags flags;
        CvarValidation kind;
        const char* minimum;
        const char* maximum;
        bool watched;
    };
    const Case cases[] = {
        {"rtx_rt_mode", "0", 0x400021, kValidateInteger, "0", "2", true},
        {"rtx_rt_temporal_alpha", "0.88", 0x400001, kValidateFloat, "0", "0.98", true},
        {"rtx_rt_sky_intensity", "1.0", 0x400001, kValidateFloat, "0", nullptr, true},
        {"rtx_debug_framegraph", "0", 0x100, kValidateInteger, "0", "2", false},
        {"rtx_debug_resource_lifetime", "0", 0x100, kValidateInteger, "0", "2", false},
        {"rtx_rt_material_emissive_override", "-1", 0x400001, kValidateFloat, "-1", nullptr, true},
    };
    for (const Case& c : cases) {
        const CvarRow* row = Find(rows, c.name);
        // Stops the test here, because the checks that follow dereference the row.
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_STREQ(row->defaultText, c.defaultText) << c.name;
        EXPECT_EQ(row->flags, c.flags) << c.name;
        EXPECT_EQ(row->bounds.kind, c.kind) << c.name;
        EXPECT_STREQ(row->bounds.minimum, c.minimum) << c.name;
        // Whether there is an upper bound at all is compared first, and its text only when both
        // sides have one; rtx_rt_sky_intensity, for example, has none.
        EXPECT_EQ(row->bounds.maximum == nullptr, c.maximum == nullptr) << c.name;
        if (c.maximum && row->bounds.maximum) {
            EXPECT_STREQ(row->bounds.maximum, c.maximum) << c.name;
        }
        // The option is one bit among others, so it is reduced to true or false before the
        // comparison.
        EXPECT_EQ((row->options & cvar_row::kWatched) != 0, c.watched) << c.name;
    }
    // Exactly six are never archived; every record slot is its own.
    EXPECT_EQ(std::ranges::count_if(rows, [](const CvarRow& row) { return row.flags == kCvarNotArchived; }), 6);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_NE(rows[i].record, rows[i - 1].record);
    EXPECT_NE(std::string(Find(rows, "rtx_rt_mode")->help).find("\n 2: request the ray-tracing pipeline"),
              std::string::npos);
}

TEST(RtxSettings, SharedRowsTakeThisModulesDifferences) {
    struct Case {
        CvarRecord** record;
        const char* defaultText;
        CvarFlags flags;
    };
    // The loop pins default and flags together; the checks after it look at single fields, such as
    // one bound, a piece of the help text or the withheld bit.
    for (const Case& c :
         {Case{&r_vbo, "1", 0x21}, Case{&r_hdr, "1", 0x400021}, Case{&r_bloom, "1", 0x400021},
          Case{&r_offsetFactor, "-2", 0x220}, Case{&r_offsetunits, "-1", 0x220}, Case{&r_flareSize, "40", 0x200}}) {
        const CvarRow& row = Changed(c.record);
        EXPECT_STREQ(row.defaultText, c.defaultText) << row.name;
        EXPECT_EQ(row.flags, c.flags) << row.name;
    }
    EXPECT_EQ(Changed(&r_flareSize).bounds.kind, kValidateNone);
    EXPECT_EQ(Changed(&r_blLightingConfigVersion).flags, 0x801);
    EXPECT_STREQ(Changed(&r_dremmBloomConfigVersion).help,
                 "Internal version for one-time repair of obsolete Zarn-authored Dremm bloom defaults.");
    EXPECT_STREQ(Changed(&r_ext_multisample).bounds.maximum, "64");
    EXPECT_STREQ(Changed(&r_renderWidth).bounds.minimum, "96");
    EXPECT_EQ(Changed(&r_ext_max_anisotropy).bounds.maximum, nullptr);
    EXPECT_NE(std::string(Changed(&r_ext_multisample).help).find("0|2|4|6|8"), std::string::npos);
    for (CvarRecord** record : {&r_anaglyphMode, &r_bloom_blend_base, &r_bloom_passes, &r_hdrBloomFormat}) {
        EXPECT_TRUE(Changed(record).options & cvar_row::kWithheld) << Changed(record).name;
    }
    // The size is asserted first, since the next line reads element 0.
    ASSERT_EQ(rtx_own_rows().size(), 1u);
    EXPECT_STREQ(rtx_own_rows()[0].name, "r_fogMode");
}

TEST(RtxSettings, TheFogModeChoosesTheAnalyticCurve) {
    CvarRecord mode{};
    mode.integer = 1;
    R_UseFogModeSetting(&mode);
    // 1/512 is where the curve starts, so the result there is exactly 0.
    EXPECT_EQ(R_FogCurveValue(1.0f / 512, 0.5f), 0);
    // Worked through: 0.1 - 1/512 is about 0.098, times 8 is 0.784, and the root is about 0.886.
    // At 0.2 the product is about 1.58, so the result is capped at 1.
    EXPECT_NEAR(R_FogCurveValue(0.1f, 0.99f), std::sqrt(8 * (0.1f - 1.0f / 512)), 1e-5);
    EXPECT_EQ(R_FogCurveValue(0.2f, 0.99f), 1);
    // The same distance as in the line above, but the low second argument brings the result to 0.
    EXPECT_EQ(R_FogCurveValue(0.2f, 0.01f), 0);
    R_UseFogModeSetting(nullptr);
}

/// The engine's values for the tracer's reads, and the names it was asked for.
std::map<std::string, std::string> engineValues;
std::set<std::string> askedFor;

// The name is logged before the lookup, so settings that have no value here are checked as well.
const char* EngineValue(const char* name) {
    askedFor.insert(name);
    const auto found = engineValues.find(name);
    return found == engineValues.end() ? "" : found->second.c_str();
}

TEST(RtxSettings, TheTracerReadsItsRegisteredSettingsByName) {
    const auto saved = services.GetCvarString;
    services.GetCvarString = EngineValue;
    engineValues = {{"rtx_rt_quality_preset", "2"},   {"rtx_rt_dynamic_resolution", "1"},
                    {"rtx_rt_temporal_alpha", "0.5"}, {"rtx_rt_temporal_enable", "0"},
                    {"r_intensity", "1.5"},           {"rtx_rt_shadow_softness", "0.9"}};
    askedFor.clear();
    // These three reads fill the log, so the check at the end covers just the names they ask for.
    const RtBudgetSettings budget = vk_rt_budget_settings();
    const RtTemporalSettings temporal = vk_rt_temporal_settings();
    const RtShadingSettings shading = vk_rt_shading_settings();
    // The results are held in local records by now, so the checks no longer need the fake reader.
    services.GetCvarString = saved;

    EXPECT_EQ(budget.quality_preset, 2);
    EXPECT_TRUE(budget.dynamic_resolution);
    EXPECT_FLOAT_EQ(temporal.alpha, 0.5f);
    EXPECT_FALSE(temporal.temporal_enable);
    EXPECT_FLOAT_EQ(temporal.intensity, 1.5f);
    EXPECT_FLOAT_EQ(shading.shadow_softness, 0.9f);
    // A setting the engine does not have keeps the record's own value.
    EXPECT_FLOAT_EQ(budget.target_frame_ms, RtBudgetSettings{}.target_frame_ms);
    // Compared with a default-constructed record, so a changed default needs no edit here.
    EXPECT_EQ(shading.refractive_mode, RtShadingSettings{}.refractive_mode);

    // A misspelt name would silently read as its fallback: every name read is one this module registers.
    for (const std::string& name : askedFor) {
        // The tracer reads this one too, but it is exempt from the lookup among the tracer's own
        // rows.
        if (name == "r_intensity") continue;
        EXPECT_NE(Find(rtx_settings_rows(), name), nullptr) << name;
    }
}

TEST(RtxSettings, OnlyTheTemporalFilterSettingsDropTheHistory) {
    const auto saved = services.GetCvarString;
    services.GetCvarString = EngineValue;
    // The starting point for the steps below; a name that is not listed reads as an empty string.
    engineValues = {{"rtx_rt_temporal_alpha", "0.88"}, {"rtx_rt_exposure", "1"}, {"r_intensity", "1"}};
    // The first look learns the values.
    EXPECT_FALSE(vk_rt_history_settings_changed());
    struct Step {
        const char* name;
        const char* value;
        bool drops;
    };
    // The order matters, as each step builds on the values left by the one before. Alpha goes from
    // 0.88 to 0.5 and drops the history; the fifth step writes 0.5 again, which is no change and
    // drops nothing. Exposure and tone mapping do change, but are not among the settings that
    // count.
    constexpr Step kSteps[] = {
        {"rtx_rt_temporal_alpha", "0.5", true},  {"rtx_rt_exposure", "2", false},
        {"rtx_rt_tonemap_mode", "1", false},     {"r_intensity", "1.5", true},
        {"rtx_rt_temporal_alpha", "0.5", false}, {"rtx_rt_readability_lift", "0.2", true},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.name);
        engineValues[step.name] = step.value;
        // Asking also stores the current values as the new reference, so the answer is true once
        // for each change.
        EXPECT_EQ(vk_rt_history_settings_changed(), step.drops);
        // Each look takes the new values.
        EXPECT_FALSE(vk_rt_history_settings_changed());
    }
    services.GetCvarString = saved;
}

}  // namespace
