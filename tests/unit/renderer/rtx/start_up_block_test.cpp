// Which settings the ray-traced module registers only before its window exists: a start that keeps the window
// must leave them, and what is latched for them, alone.

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>

#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/registration.h"
#include "renderer/rtx/module/spine_checks.h"
#include "renderer/vulkan/module/hooks.h"

namespace {

// CvarGet hands out pointers to these records. Adding at the end of a deque leaves references to
// earlier elements valid, where a growing vector would move them.
std::deque<CvarRecord> records;
std::set<std::string> registered;

// The name is noted before the search, so a setting asked for again at a later start still counts
// as registered then. A record that is found comes back unchanged, and the new default text and
// flags are ignored.
CvarRecord* CvarGet(const char* name, const char* defaultText, CvarFlags flags) {
    registered.insert(name);
    for (CvarRecord& record : records) {
        if (record.name == std::string(name)) return &record;
    }
    return &records.emplace_back(
        CvarRecord{.name = name, .text = defaultText, .defaultText = defaultText, .flags = flags});
}

// Runs one registration and returns a copy of the names it asked for. A width of 0 means that no
// window exists yet. The width stays set afterwards, so the caller has to put it back.
std::set<std::string> Registered(int window_width) {
    registered.clear();
    display.config.videoWidth = window_width;
    R_RegisterCommonCvars();
    return registered;
}

std::set<std::string> commands;

/// An engine that keeps the cvars it is asked for and notes the commands added.
void AttachRecordingEngine() {
    RefImport table{};
    table.Cvar_Get = CvarGet;
    table.SetCvarForced = [](const char*, const char*) {};
    table.SetCvarValidation = [](CvarRecord*, const char*, const char*, CvarValidation) {};
    table.SetCvarHelpText = [](CvarRecord*, const char*) {};
    table.SetCvarGroup = [](CvarRecord*, CvarGroup) {};
    table.GetCvarString = [](const char*) { return ""; };
    table.Cmd_AddCommand = [](const char* name, void (*)()) { commands.insert(name); };
    R_AttachEngine(table);
}

TEST(RtxStartUpBlock, AStartThatKeepsTheWindowLeavesTheStartUpSettingsAlone) {
    AttachRecordingEngine();
    vk_set_hooks(rtx_backend_hooks());

    const std::set<std::string> first = Registered(0);
    // The records of the first start are still there, as they would be in a running engine; only
    // the set of names was emptied, which makes the two results comparable.
    const std::set<std::string> again = Registered(640);
    std::set<std::string> only_first;
    for (const std::string& name : first) {
        // The difference is taken one way: a name that turned up only at the second start would
        // pass unnoticed here.
        if (!again.contains(name)) only_first.insert(name);
    }
    const std::set<std::string> expected = {
        "r_allowExtensions",
        "r_ext_compressed_textures",
        "r_ext_multitexture",
        "r_ext_compiled_vertex_array",
        "r_ext_texture_env_add",
        "r_ext_texture_filter_anisotropic",
        "r_ext_max_anisotropy",
        "r_ignorehwgamma",
        "r_showsky",
        "r_device",
        "r_fbo",
        "r_hdr",
        "r_hdrPrecision",
        "r_srgbTextures",
        "r_hdrDisplay",
        "r_hdrDisplayPaperWhite",
        "r_hdrDisplayMaxLuminance",
        "r_hdrDisplayMaxCLL",
        "r_hdrDisplayMaxFALL",
        "r_outputBackend",
        "r_outputAllowExperimentalLinuxHDR",
        "r_tonemap",
        "r_tonemapExposure",
        "r_hudExcludePostProcess",
        "r_crt",
        "r_crtAmount",
        "r_crtScanlineStrength",
        "r_crtMaskStrength",
        "r_crtCurvature",
        "r_crtChromatic",
        "r_colorGrade",
        "r_colorGradeLift",
        "r_colorGradeGamma",
        "r_colorGradeGain",
        "r_colorGradeWhitePoint",
        "r_colorGradeAdaptWhitePoint",
        "r_colorGradeLUT",
        "r_colorGradeLUTScale",
        "r_bloom",
        "r_motionBlur",
        "r_motionBlurStrength",
        "r_liquid",
        "r_liquidResolution",
        "r_liquidRefraction",
        "r_liquidWarpScale",
        "r_liquidReflection",
        "r_liquidRipples",
        "r_ext_multisample",
        "r_ext_supersample",
        "r_ext_alpha_to_coverage",
        "r_renderWidth",
        "r_renderHeight",
        "r_renderScale",
    };
    // A set drops duplicates silently, so the count catches a name entered twice or lost from the
    // list.
    EXPECT_EQ(expected.size(), 53u);
    EXPECT_EQ(only_first, expected);
    // The flares setting has a row of its own here, registered at every start.
    EXPECT_TRUE(again.contains("r_flares"));

    // The window width and the hooks are globals shared with the other tests of the process, so
    // both are put back.
    display.config.videoWidth = 0;
    vk_set_hooks(vk_default_hooks());
}

// The hooks have to be installed before the registration, because they decide which commands are
// added. The default hooks are back in place before the names are returned.
std::set<std::string> CommandsOf(const vk_backend_hooks& hooks) {
    AttachRecordingEngine();
    vk_set_hooks(hooks);
    // Both calls share one set, so names added under the earlier hooks would otherwise show up in
    // the later result.
    commands.clear();
    R_RegisterCvarsAndCommands();
    vk_set_hooks(vk_default_hooks());
    return commands;
}

TEST(RtxStartUpBlock, TheTracerOffersItsCommandsButNoTestLights) {
    const std::set<std::string> expected = {
        "imagelist",           "shaderlist",    "skinlist",       "modellist",     "screenshot",
        "screenshotPNG",       "screenshotTGA", "screenshotJPEG", "screenshotBMP", "gfxinfo",
        "r_staticLightReload", "advertlist",    "vkinfo",
    };
    // Equality fails on an extra command as well as on a missing one. The check after it shows
    // that r_dlightTest is registered under the default hooks, so its absence here comes from the
    // hooks and not from the recording.
    EXPECT_EQ(CommandsOf(rtx_backend_hooks()), expected);
    EXPECT_TRUE(CommandsOf(vk_default_hooks()).contains("r_dlightTest"));
}

}  // namespace
