#include <algorithm>
#include <cmath>

#include "base/math/scalar.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/commands/surface_walk.h"
#include "renderer/common/images/image.h"
#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/stage_values.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/draw_rules.h"
#include "renderer/vulkan/draw/effects.h"
#include "renderer/vulkan/draw/shader_records.h"
#include "renderer/vulkan/draw/stages.h"
#include "renderer/vulkan/draw/tess_draw.h"

// Per-pixel lights: each light of the view draws the surfaces it reaches once more, adding its light through the
// light stage of their shaders, shadowed from its cube faces in the atlas.

namespace {

constexpr float kDefaultFalloff = 1.0f;
constexpr float kDefaultShadowStrength = 0.6f;
constexpr float kDefaultShadowBias = 4.0f;
constexpr float kMostShadowBias = 64.0f;
constexpr int kDefaultShadowFilter = 2;
/// A shadow range of this or less casts nothing.
constexpr float kShortestShadowRange = 1.0f;
constexpr float kGammaBrightening = 2.0f;

float CvarValue(const CvarRecord* cvar, float fallback) { return cvar ? cvar->value : fallback; }

/// The light's place among the view's lights, which the shadow plan names them by.
int LightIndex(const DynamicLight& light) {
    const std::span<DynamicLight> lights = backEnd.view.lights;
    for (size_t i = 0; i < lights.size(); i++) {
        if (&lights[i] == &light) return int(i);
    }
    return -1;
}

const DlightShadowRecord* ShadowRecord(const DynamicLight& light) {
    const int index = LightIndex(light);
    for (const DlightShadowRecord& record : backEnd.shadows.cubes.records) {
        if (record.lightIndex == index && record.HasTiles() && record.tileSize > 0) return &record;
    }
    return nullptr;
}

float ShadowStrength() { return B_ClampFloat(0, 1, CvarValue(r_dlightShadowStrength, kDefaultShadowStrength)); }

/// The cube-face shadow of the light, into the block's shadow members; false when it casts none here.
bool SetupDlightShadowParams(UBO& block, const DynamicLight& light) {
    const DlightShadowRecord* record = ShadowRecord(light);
    if (!record || light.linear || !light.castsShadows) return false;
    if (!r_dlightShadows->integer && !r_shadowCorrectness->integer) return false;
    if (r_dlightMode->integer == kDlightsProjected || !vk_dlight_atlas_rendered()) return false;
    if (vk.pass_kind != kPassMain || !backEnd.DrawsWorldEntity() || !backEnd.scene.HasWorld()) return false;
    const vk_shadow_atlas& atlas = vk.dlight;
    const int tiles_across = record->tileSize > 0 ? int(atlas.width) / record->tileSize : 0;
    const float strength = ShadowStrength();
    if (backEnd.view.farDistance <= 0 || tiles_across <= 0 || strength <= 0 || record->range <= kShortestShadowRange)
        return false;
    const float bias = B_ClampFloat(0, kMostShadowBias, CvarValue(r_dlightShadowBias, kDefaultShadowBias));
    block.depthFadeInfo = {1.0f, record->range, bias, 0.0f};
    block.depthFadeScale = {float(record->tileSize), float(record->firstTile), float(tiles_across), 1.0f};
    block.depthFadeBias = {1.0f, 0.0f, 0.0f, 0.0f};
    const int filter = r_shadowCorrectness->integer ? 0 : int(CvarValue(r_dlightShadowFilter, kDefaultShadowFilter));
    const vk_filter_taps taps = vk_csm_filter_taps(filter);
    block.dlightFactors.y = strength;
    block.dlightFactors.z = taps.z;
    block.dlightFactors.w = taps.w;
    return true;
}

void SetupLightUniforms(UBO& block, const DynamicLight& light) {
    Vec3 color = light.color;
    if (!display.config.deviceGamma && !vk.fbo) {
        color = color * (kGammaBrightening * std::pow(r_intensity->value, r_gamma->value));
    }
    block.eyePos = Vec4::From(backEnd.orientation.viewOrigin, 0);
    block.lightPos = Vec4::From(light.localOrigin, 0);
    block.lightColor = Vec4::From(color, 1.0f / Square(light.radius));
    block.dlightFactors = {CvarValue(r_dlightFalloff, kDefaultFalloff), 0, 0, 0};
    block.depthFadeInfo = block.depthFadeScale = block.depthFadeBias = {};
    SetupDlightShadowParams(block, light);
    if (light.linear) {
        const Vec3 axis = light.localEnd - light.localOrigin;
        const float length_squared = Dot(axis, axis);
        block.lightVector = Vec4::From(axis, length_squared > 0 ? 1.0f / length_squared : 0.0f);
    }
}

vk_pipeline_index LightPipeline(const DynamicLight& light, bool fog) {
    const Shader& shader = *tess.shader;
    const int slot = vk_light_pipeline_slot(int(shader.cullType), backEnd.view.IsMirrored(), shader.polygonOffset, fog);
    const auto& table = light.linear ? vk.standard_pipelines.linear_light : vk.standard_pipelines.point_light;
    return (&table[0][0][0][0])[slot];
}

}  // namespace

void RB_DrawLightStage() {
    const Shader& shader = *tess.shader;
    if (!shader.HasDlightStage() || !tess.currentLight) return;
    const ShaderPass& stage = shader.stages[size_t(shader.dlightStage)];
    const int bundle = shader.dlightBundle;
    const DynamicLight& light = *tess.currentLight;

    UBO& block = RB_StageUniforms();
    const bool fog = RB_SetupFogUniforms(block);
    SetupLightUniforms(block, light);
    RB_SetupTexFactors(block, stage);
    if (vk_push_stage_uniforms(block) < 0) return;
    tess.lightParamsDirty = false;

    const bool shadowed = block.dlightFactors.y > 0;
    vk_material_descriptors material;
    vk_clear_material_record(material);
    GL_SelectTexture(0);
    vk_set_material_descriptor(material, kSlotTexture0, RB_StageImageDescriptor(stage.bundles[size_t(bundle)]));
    vk_set_material_descriptor(material, kSlotTexture2, shadowed ? vk.dlight.descriptor : VK_NULL_HANDLE);
    if (fog) vk_set_material_descriptor(material, kSlotTexture1, R_ImageDescriptor(builtinImages.fog));
    vk_bind_material_descriptors(material);
    if (!tess.worldBufferMode) RB_ComputeStageTexCoords(size_t(bundle), stage.bundles[size_t(bundle)]);

    vk_set_pipeline(LightPipeline(light, fog));
    vk_upload_tess_indexes();
    vk_upload_light_geometry(stage, bundle);
    vk_draw_tess(vk_batch.draw_depth_range, true);
}

void RB_DynamicLightPass() {
    tess.lightPass = true;
    for (DynamicLight& light : backEnd.view.lights) {
        if (!light.firstSurface) continue;
        tess.currentLight = &light;
        tess.lightParamsDirty = true;
        RB_DrawLightSurfaces(light);
    }
    tess.lightPass = false;
    tess.currentLight = nullptr;
    vk_batch.draw_depth_range = vk_depth_range::kFull;
    backEnd.view.lights = {};
}
