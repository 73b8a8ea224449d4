/*
 * Fills vk.standard_pipelines with the index of each fixed pipeline. The helpers walk the
 * combinations of culling, polygon offset, mirroring and fog, describe each one in a
 * vk_pipeline_def and store what alloc_pipeline returns at the matching array position. Settings
 * and device features are read while the set is built, so a later change to them has no effect on
 * it until it is created again. vk_mark_world_pipeline_base builds the set and then notes the
 * pipeline count, which parts these definitions from the map's.
 */
#include "renderer/vulkan/pipelines/standard_pipelines.h"

#include "renderer/common/images/color_tables.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/resources/render_targets.h"

namespace {

// Kept as a number because Def takes the culling as a loop index and casts it back to the
// enumeration.
constexpr uint32_t kTwoSided = uint32_t(vk_face_culling::kTwoSided);

/// The axes of the default entity surface are drawn this wide where the device allows.
constexpr uint32_t kAxisLineWidth = 3;

// A null record counts as off.
bool On(const CvarRecord* cvar) { return cvar && cvar->integer != 0; }

/// The light passes sample the dynamic-light atlas, or else the spotlight atlas; the correctness harness allows
/// only the first.
bool LightsSampleShadows() {
    // r_shadowCorrectness can stand in for r_dlightShadows, but r_dlightMode and a ready atlas are
    // needed either way.
    if ((On(r_dlightShadows) || On(r_shadowCorrectness)) && On(r_dlightMode) && vk_dlight_atlas_ready()) return true;
    if (On(r_shadowCorrectness)) return false;
    return On(r_spotShadows) && vk_spot_atlas_ready();
}

bool SunAtlasUsable() { return !On(r_shadowCorrectness) && On(r_csmShadows) && vk_csm_atlas_ready(); }

// Fields not set here stay zero, so callers name only what differs. The culling loops rely on the
// enumeration's values being the same small numbers as the array positions.
vk_pipeline_def Def(vk_shader_type type, uint32_t state_bits, uint32_t culling) {
    vk_pipeline_def def{};
    def.shader_type = type;
    def.state_bits = state_bits;
    def.face_culling = vk_face_culling(culling);
    return def;
}

vk_pipeline_def WithPrimitives(vk_pipeline_def def, vk_primitives primitives) {
    def.primitives = primitives;
    return def;
}

void RegisterShadowVolumes(vk_standard_pipelines& set) {
    const bool now = On(cg_shadows);
    // Only cullings 0 and 1 are registered, since the member has two entries on that axis. With
    // cg_shadows off the definitions are still registered and only the last argument changes.
    for (uint32_t culling = 0; culling < kOnOff; ++culling) {
        for (uint32_t mirror = 0; mirror < kOnOff; ++mirror) {
            vk_pipeline_def def = Def(kShaderSingleTexture, 0, culling);
            def.mirror = mirror;
            def.shadow_phase = vk_shadow_phase::kCountVolumes;
            set.shadow_volume[culling][mirror] = alloc_pipeline(0, def, now);
        }
    }
    vk_pipeline_def darken =
        WithPrimitives(Def(kShaderSingleTexture, kStateDepthWrite | kBlendFilter, 0), vk_primitives::kTriangleStrip);
    darken.shadow_phase = vk_shadow_phase::kDarken;
    set.shadow_darken = alloc_pipeline(0, darken, now);
}

/// Arrays of [group][culling][polygon offset], whose group chooses the state bits.
void RegisterByCullingAndOffset(vk_pipeline_array<kOnOff, kCullings, kOnOff>& members, vk_shader_type type,
                                const uint32_t (&group_bits)[kOnOff], bool now) {
    // The group chooses nothing but the state bits; the order of the two values at the call must
    // therefore follow the member's first index.
    for (uint32_t group = 0; group < kOnOff; ++group) {
        for (uint32_t culling = 0; culling < kCullings; ++culling) {
            for (uint32_t offset = 0; offset < kOnOff; ++offset) {
                vk_pipeline_def def = Def(type, group_bits[group], culling);
                def.polygon_offset = offset;
                members[group][culling][offset] = alloc_pipeline(0, def, now);
            }
        }
    }
}

void RegisterLights(vk_standard_pipelines& set) {
    // One answer serves all the light pipelines. It travels as 0 or 1 in the depth_fade field.
    const uint32_t shadows = LightsSampleShadows();
    for (uint32_t culling = 0; culling < kCullings; ++culling) {
        for (uint32_t offset = 0; offset < kOnOff; ++offset) {
            for (uint32_t fog = 0; fog < kOnOff; ++fog) {
                for (uint32_t absolute = 0; absolute < kOnOff; ++absolute) {
                    vk_pipeline_def def = Def(kShaderLight, kStateDepthEqual | kBlendAdd, culling);
                    def.polygon_offset = offset;
                    def.fog_variant = fog;
                    def.abs_light = absolute;
                    def.depth_fade = shadows;
                    set.point_light[culling][offset][fog][absolute] = alloc_pipeline(0, def, false);
                    // The same definition is reused with only the program swapped, so the point
                    // light has to be registered before this line. The loops give 24 pipelines of
                    // each kind.
                    def.shader_type = kShaderLinearLight;
                    set.linear_light[culling][offset][fog][absolute] = alloc_pipeline(0, def, false);
                }
            }
        }
    }
}

void RegisterLiquids(vk_standard_pipelines& set) {
    for (uint32_t culling = 0; culling < kCullings; ++culling) {
        for (uint32_t offset = 0; offset < kOnOff; ++offset) {
            for (uint32_t mirror = 0; mirror < kOnOff; ++mirror) {
                vk_pipeline_def def = Def(kShaderLiquid, kBlendAlpha, culling);
                def.polygon_offset = offset;
                def.mirror = mirror;
                set.liquid[culling][offset][mirror] = alloc_pipeline(0, def, false);
            }
        }
    }
}

void RegisterDebugOverlays(vk_standard_pipelines& set) {
    constexpr uint32_t kOverlayBits = kStateDepthWrite | kStateLineMode;
    for (uint32_t color = 0; color < kOverlayColors; ++color) {
        for (uint32_t culling = 0; culling < kOnOff; ++culling) {
            // Adding the colour index relies on the three single-colour types being consecutive,
            // in the order of the overlay's first index.
            const vk_pipeline_def def = Def(vk_shader_type(kShaderSingleColorWhite + color), kOverlayBits, culling);
            set.tris_overlay[color][culling] = alloc_pipeline(0, def, false);
        }
    }
}

}  // namespace

void vk_create_standard_pipelines() {
    vk_standard_pipelines& set = vk.standard_pipelines;
    // Members skipped below, such as the liquids or the flare test, then read 0 and not an index
    // left from an earlier call.
    set = {};

    vk_pipeline_def skybox = Def(kShaderSingleTextureFixedColor, 0, 0);
    // The fixed-colour program takes its brightness from the definition, so the light byte must be
    // known before this point.
    const uint8_t identity = uint8_t(overbright.identityLightByte);
    skybox.identity_color = skybox.identity_alpha = identity;
    set.skybox = alloc_pipeline(0, skybox, true);

    RegisterShadowVolumes(set);
    // Fog pass kind 1 uses entry 0 and draws only where the depth is equal; kind 2 uses entry 1,
    // which leaves that test out.
    RegisterByCullingAndOffset(set.fog, kShaderFogOnly, {kStateDepthEqual | kBlendAlpha, kBlendAlpha}, true);
    // Entry 0 brightens and entry 1 adds. The last argument is true only while r_dlightMode is
    // off.
    RegisterByCullingAndOffset(set.dlight_projection, kShaderSingleTexture,
                               {kStateDepthEqual | kBlendBrighten, kStateDepthEqual | kBlendAdd}, !On(r_dlightMode));
    RegisterLights(set);

    vk_pipeline_def sun = Def(kShaderCsmShadow, kStateDepthEqual | kBlendFilter, kTwoSided);
    // The receiver is registered whether or not the sun atlas can be used; that only decides the
    // last argument.
    set.sun_receiver = alloc_pipeline(0, sun, SunAtlasUsable());
    for (uint32_t culling = 0; culling < kCullings; culling++) {
        set.world_casters[culling] = alloc_pipeline(0, Def(kShaderCasterOffset, kStateDepthWrite, culling), false);
    }

    if (On(r_liquid)) RegisterLiquids(set);
    // The beam is red: a flat black added would show nothing.
    set.beam = alloc_pipeline(
        0, WithPrimitives(Def(kShaderSingleColorRed, kBlendAdd, 0), vk_primitives::kTriangleStrip), false);
    vk_pipeline_def axes =
        WithPrimitives(Def(kShaderSingleTexture, kStateDepthWrite, kTwoSided), vk_primitives::kLineList);
    // A width of 0 leaves the field as Def made it, for devices without wide lines.
    axes.line_width = vk.wide_lines ? kAxisLineWidth : 0;
    set.axis_lines = alloc_pipeline(0, axes, false);
    // Where the device lacks this feature the index stays 0.
    if (vk.stores_and_atomics) {
        set.flare_test =
            alloc_pipeline(0, WithPrimitives(Def(kShaderDot, 0, kTwoSided), vk_primitives::kPointList), true);
    }
    RegisterDebugOverlays(set);
    set.normals = alloc_pipeline(
        0, WithPrimitives(Def(kShaderSingleTexture, kStateDepthWrite, 0), vk_primitives::kLineList), false);
    set.debug_fill = alloc_pipeline(0, Def(kShaderSingleTexture, kStateDepthWrite | kBlendAdd, 0), false);
    set.debug_lines =
        alloc_pipeline(0,
                       WithPrimitives(Def(kShaderSingleTexture, kStateDepthWrite | kStateLineMode | kBlendAdd, 0),
                                      vk_primitives::kLineList),
                       false);
    // The depth test is off for the grid and its background, so scene depth cannot hide them.
    set.image_grid = alloc_pipeline(
        0,
        WithPrimitives(Def(kShaderSingleTexture, kStateDepthTestOff | kBlendAlpha, 0), vk_primitives::kTriangleStrip),
        false);
    set.grid_background = alloc_pipeline(
        0, WithPrimitives(Def(kShaderSingleColorBlack, kStateDepthTestOff, 0), vk_primitives::kTriangleStrip), false);
}

void vk_mark_world_pipeline_base() {
    vk_create_standard_pipelines();
    // The count must be read after the set is created, or the fixed pipelines would fall on the
    // map's side of the mark.
    vk.pipelines_world_base = vk.pipelines_count;
}
