/*
 * Turns a render pass handle into the label and colour shown for it in a GPU capture. The work has
 * two steps: rtx_identify_render_pass compares the handle with the known ones and yields an
 * identity, then rtx_render_pass_marker turns that identity into text and colour. The shadow atlas
 * and the blur passes need one more fact, the pass kind or the blur level, and so take their own
 * branches; the others come from a constant table. No state is kept between calls.
 */
#include "renderer/rtx/spine/pass_markers.h"

#include "base/text/format.h"

namespace {

struct Rgb {
    float r, g, b;
};

struct MarkerRow {
    rtx_marked_pass pass;
    const char* name;
    Rgb color;
};
constexpr Rgb kScenePassColor = {0.1f, 0.55f, 0.95f};
constexpr Rgb kShadowColor = {0.72f, 0.3f, 0.16f};
constexpr Rgb kBlurColor = {0.96f, 0.8f, 0.25f};
constexpr Rgb kOtherColor = {0.5f, 0.5f, 0.5f};
// Searched by pass, so row order does not matter. kShadowAtlas and kBlur have no row because their
// names are made at run time, and kOther has none so that it falls through to the unknown marker.
constexpr MarkerRow kMarkers[] = {
    {rtx_marked_pass::kMain, "RTX Pass: main", kScenePassColor},
    {rtx_marked_pass::kMainLoad, "RTX Pass: main load", kScenePassColor},
    {rtx_marked_pass::kPostBloom, "RTX Pass: post_bloom", {0.18f, 0.62f, 0.92f}},
    {rtx_marked_pass::kGlobalFog, "RTX Pass: global_fog", {0.55f, 0.59f, 0.61f}},
    {rtx_marked_pass::kBloomExtract, "RTX Pass: bloom_extract", {0.93f, 0.68f, 0.2f}},
    {rtx_marked_pass::kCapture, "RTX Pass: capture", {0.95f, 0.35f, 0.3f}},
    {rtx_marked_pass::kGamma, "RTX Pass: gamma", {0.38f, 0.82f, 0.45f}},
    {rtx_marked_pass::kScreenMap, "RTX Pass: screenmap", {0.62f, 0.52f, 0.88f}},
    {rtx_marked_pass::kMotionBlur, "RTX Pass: motion blur", {0.78f, 0.36f, 0.84f}},
};
constexpr const char* kOtherName = "RTX Pass: unknown";
constexpr const char* kBlurName = "RTX Pass: blur %u";

/// The shadow atlases share one render pass; the pass kind tells them apart.
const char* AtlasName(uint32_t pass_kind) {
    // The dlight atlas is the default, so a pass kind that is not an atlas at all also gets its
    // name.
    switch (pass_kind) {
        case kRtxPassCsmAtlas: return "RTX Pass: csm shadow atlas";
        case kRtxPassSpotAtlas: return "RTX Pass: spot shadow atlas";
        default: return "RTX Pass: dlight shadow atlas";
    }
}

void SetColor(Rgb rgb, float (&color)[4]) {
    color[0] = rgb.r;
    color[1] = rgb.g;
    color[2] = rgb.b;
    color[3] = 1.0f;
}

void Write(const char* text, Rgb rgb, std::span<char> name, float (&color)[4]) {
    // The text goes through "%s" so that a percent sign in a name would not be read as a format.
    B_Format(name, "%s", text);
    SetColor(rgb, color);
}

}  // namespace

rtx_pass_identity rtx_identify_render_pass(VkRenderPass render_pass, const vk_render_passes& passes,
                                           VkRenderPass global_fog) {
    struct Candidate {
        VkRenderPass handle;
        rtx_marked_pass pass;
    };
    const Candidate candidates[] = {
        {passes.main, rtx_marked_pass::kMain},
        {passes.main_load, rtx_marked_pass::kMainLoad},
        {passes.dlight_shadow, rtx_marked_pass::kShadowAtlas},
        {passes.post_bloom, rtx_marked_pass::kPostBloom},
        {global_fog, rtx_marked_pass::kGlobalFog},
        {passes.bloom_extract, rtx_marked_pass::kBloomExtract},
    };
    // Must come before the searches: a candidate can be null itself, as global_fog is when
    // rtx_note_render_pass calls, and a null handle would then be taken for that pass.
    if (!render_pass) return {rtx_marked_pass::kOther, 0};
    for (const Candidate& candidate : candidates) {
        if (candidate.handle == render_pass) return {candidate.pass, 0};
    }
    // The index of the matching handle becomes the level that the marker prints.
    for (uint32_t level = 0; level < passes.blur.size(); ++level) {
        if (passes.blur[level] == render_pass) return {rtx_marked_pass::kBlur, level};
    }
    const Candidate rest[] = {
        {passes.capture, rtx_marked_pass::kCapture},
        {passes.gamma, rtx_marked_pass::kGamma},
        {passes.screenmap, rtx_marked_pass::kScreenMap},
        {passes.motion_blur, rtx_marked_pass::kMotionBlur},
    };
    for (const Candidate& candidate : rest) {
        if (candidate.handle == render_pass) return {candidate.pass, 0};
    }
    return {rtx_marked_pass::kOther, 0};
}

void rtx_render_pass_marker(const rtx_pass_identity& identity, uint32_t pass_kind, std::span<char> name,
                            float (&color)[4]) {
    if (identity.pass == rtx_marked_pass::kShadowAtlas) return Write(AtlasName(pass_kind), kShadowColor, name, color);
    if (identity.pass == rtx_marked_pass::kBlur) {
        // A blur_level of 2 gives "RTX Pass: blur 2".
        B_Format(name, kBlurName, identity.blur_level);
        SetColor(kBlurColor, color);
        return;
    }
    for (const MarkerRow& row : kMarkers) {
        if (row.pass == identity.pass) return Write(row.name, row.color, name, color);
    }
    // Reached by kOther, and by a pass added to the enum without a row in kMarkers.
    Write(kOtherName, kOtherColor, name, color);
}
