/*
 * Adds the light of each dynamic light in the view to the surfaces chained to it.
 * RB_DynamicLightPass publishes one light at a time in tess.currentLight and has its chain drawn;
 * RB_DrawLightStage takes the light from there, fills the uniform block, binds the textures and
 * draws the batch. On the way, RB_SetupLightUniforms tries the cube shadow and then the spotlight
 * shadow, and its answer decides which atlas is bound. The shadow members of the block and the
 * bound atlas must therefore come from the same call.
 */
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
#include "renderer/vulkan/module/hooks.h"

// Per-pixel lights: each light of the view draws the surfaces it reaches once more, adding its light through the
// light stage of their shaders, shadowed from its cube faces in the atlas.

namespace {

// These defaults are handed to R_CvarValueOr, to stand in for a setting's own value.
constexpr float kDefaultFalloff = 1.0f;
constexpr float kDefaultShadowStrength = 0.6f;
constexpr float kDefaultShadowBias = 4.0f;
constexpr float kMostShadowBias = 64.0f;
constexpr int kDefaultShadowFilter = 2;
/// A shadow range of this or less casts nothing.
constexpr float kShortestShadowRange = 1.0f;
constexpr float kGammaBrightening = 2.0f;
/// A spotlight's shadow reaches at least this far; its cone, from the axis in degrees, when the map gives none.
constexpr float kShortestSpotRange = 64.0f;
constexpr float kDefaultSpotCone = 75.0f;
// Full angles in degrees. The upper bound keeps the tangent of the half angle finite: 170 gives
// tan 85, about 11.4, while 180 would ask for tan 90.
constexpr float kNarrowestSpotView = 5.0f, kWidestSpotView = 170.0f;
constexpr float kNearestShadow = 1.0f;
constexpr float kShadowEnabled = 1.0f;

/// Which atlas shadows a light.
enum class LightShadow { kNone, kCube, kSpot };

/// The light's place among the view's lights, which the shadow plan names them by.
int LightIndex(const DynamicLight& light) {
    const std::span<DynamicLight> lights = backEnd.view.lights;
    for (size_t i = 0; i < lights.size(); i++) {
        // Compared by address, so the light must be the view's own element; a copy of it yields
        // -1.
        if (&lights[i] == &light) return int(i);
    }
    return -1;
}

// The first record of this light that has tiles of a usable size, or null. A light may be in the
// plan without tiles, and then it is drawn unshadowed.
const DlightShadowRecord* ShadowRecord(const DynamicLight& light) {
    const int index = LightIndex(light);
    for (const DlightShadowRecord& record : backEnd.shadows.cubes.records) {
        if (record.lightIndex == index && record.HasTiles() && record.tileSize > 0) return &record;
    }
    return nullptr;
}

float ShadowStrength() { return B_ClampFloat(0, 1, R_CvarValueOr(r_dlightShadowStrength, kDefaultShadowStrength)); }

/// The plan's spotlight that a linear light stands for, when it has a tile in the atlas.
const SpotShadowRecord* SpotRecord(const DynamicLight& light) {
    const ShadowPlan& plan = backEnd.shadows;
    // A linear light that no map spotlight stands behind has a negative source index and gets no
    // shadow.
    if (!plan.valid || !light.linear || light.spotSource.index < 0) return nullptr;
    for (const SpotShadowRecord& record : plan.spots.records) {
        if (record.source == light.spotSource && record.tile.width > 0 && record.range > 0) return &record;
    }
    return nullptr;
}

/// The light's filter taps and strength, the same for either atlas.
void SetShadowFilter(UBO& block, float strength) {
    // The correctness setting forces filter 0, whatever the filter setting says. Only y, z and w
    // are written below, since x already holds the falloff.
    const int filter =
        r_shadowCorrectness->integer ? 0 : int(R_CvarValueOr(r_dlightShadowFilter, kDefaultShadowFilter));
    const vk_filter_taps taps = vk_csm_filter_taps(filter);
    block.dlightFactors.y = strength;
    block.dlightFactors.z = taps.z;
    block.dlightFactors.w = taps.w;
}

float ShadowBias() { return B_ClampFloat(0, kMostShadowBias, R_CvarValueOr(r_dlightShadowBias, kDefaultShadowBias)); }

/// The spotlight's tile of the spotlight atlas, into the block's shadow members; false when it casts none here.
bool SetupSpotShadowParams(UBO& block, const DynamicLight& light) {
    // Every refusal comes before the first write to the block, so a false return leaves the shadow
    // members as the caller cleared them.
    const SpotShadowRecord* record = SpotRecord(light);
    if (!record || !r_spotShadows->integer || !vk_spot_atlas_rendered()) return false;
    if (vk.pass_kind != kPassMain || !backEnd.DrawsWorldEntity() || !backEnd.scene.HasWorld()) return false;
    const float strength = ShadowStrength();
    if (backEnd.view.farDistance <= 0 || vk.spot.width < 1 || vk.spot.height < 1 || strength <= 0) return false;
    const float cone = record->outerAngle > 0 ? record->outerAngle : kDefaultSpotCone;
    // The record's angle runs from the axis to the edge, so the view is twice as wide: 30 gives a
    // view of 60 and a half tangent of about 0.577. An angle of 90 would give 180 and is held to
    // 170.
    const float view = B_ClampFloat(kNarrowestSpotView, kWidestSpotView, 2 * cone);
    const float half_tangent = std::tan(view * kRadiansPerDegree / 2);
    // The same three members carry a different layout from the cube shadow's: the tile is given by
    // its place and width, w of the first holds the half tangent, and y of the bias is 1 where the
    // cube shadow writes 0.
    block.depthFadeInfo = {kNearestShadow, std::max(record->range, kShortestSpotRange), ShadowBias(), half_tangent};
    block.depthFadeScale = {float(record->tile.x), float(record->tile.y), float(record->tile.width), kShadowEnabled};
    block.depthFadeBias = {kShadowEnabled, kShadowEnabled, 0.0f, 0.0f};
    SetShadowFilter(block, strength);
    return true;
}

/// The cube-face shadow of the light, into the block's shadow members; false when it casts none here.
bool RB_SetupDlightShadowParams(UBO& block, const DynamicLight& light) {
    // Linear lights are turned away here and accepted only by SetupSpotShadowParams, so a light
    // never gets both kinds. As there, nothing is written before the last refusal.
    const DlightShadowRecord* record = ShadowRecord(light);
    if (!record || light.linear || !light.castsShadows) return false;
    if (!r_dlightShadows->integer && !r_shadowCorrectness->integer) return false;
    if (r_dlightMode->integer == kDlightsProjected || !vk_dlight_atlas_rendered()) return false;
    if (vk.pass_kind != kPassMain || !backEnd.DrawsWorldEntity() || !backEnd.scene.HasWorld()) return false;
    const vk_shadow_atlas& atlas = vk.dlight;
    // The atlas is a grid of equal tiles, addressed by number: with a width of 2048 and tiles of
    // 256 there are 8 in a row, so tile 10 is the third of the second row.
    const int tiles_across = record->tileSize > 0 ? int(atlas.width) / record->tileSize : 0;
    const float strength = ShadowStrength();
    if (backEnd.view.farDistance <= 0 || tiles_across <= 0 || strength <= 0 || record->range <= kShortestShadowRange)
        return false;
    block.depthFadeInfo = {kNearestShadow, record->range, ShadowBias(), 0.0f};
    block.depthFadeScale = {float(record->tileSize), float(record->firstTile), float(tiles_across), kShadowEnabled};
    block.depthFadeBias = {kShadowEnabled, 0.0f, 0.0f, 0.0f};
    SetShadowFilter(block, strength);
    return true;
}

// Fills the light's members of the block and says which atlas its shadow members refer to. They
// are cleared first, so a light without a shadow leaves the enabling flags at 0.
LightShadow RB_SetupLightUniforms(UBO& block, const DynamicLight& light) {
    Vec3 color = light.color;
    // With neither device gamma nor an offscreen target, the brightening goes into the light's
    // colour. An intensity of 1 doubles it at any gamma; an intensity of 1.5 with gamma 2 gives 2
    // * 2.25 = 4.5.
    if (!display.config.deviceGamma && !vk.fbo) {
        color = color * (kGammaBrightening * std::pow(r_intensity->value, r_gamma->value));
    }
    block.eyePos = Vec4::From(backEnd.orientation.viewOrigin, 0);
    block.lightPos = Vec4::From(light.localOrigin, 0);
    // The fourth component is the reciprocal of the squared radius: 0.0001 for a radius of 100.
    block.lightColor = Vec4::From(color, 1.0f / Square(light.radius));
    block.dlightFactors = {R_CvarValueOr(r_dlightFalloff, kDefaultFalloff), 0, 0, 0};
    block.depthFadeInfo = block.depthFadeScale = block.depthFadeBias = {};
    // A spotlight's axis is its segment's, which the spotlight shadow reads too.
    if (light.linear) {
        const Vec3 axis = light.localEnd - light.localOrigin;
        const float length_squared = Dot(axis, axis);
        // The reciprocal of the squared length goes along with the axis, 0.0001 for a segment of
        // 100 units. A segment of no length gets 0 instead of a division by zero.
        block.lightVector = Vec4::From(axis, length_squared > 0 ? 1.0f / length_squared : 0.0f);
    }
    if (RB_SetupDlightShadowParams(block, light)) return LightShadow::kCube;
    if (SetupSpotShadowParams(block, light)) return LightShadow::kSpot;
    return LightShadow::kNone;
}

// Must follow the answer of RB_SetupLightUniforms, because the two atlases read the shadow members
// differently. An unshadowed light gets a null set.
VkDescriptorSet ShadowSet(LightShadow shadow) {
    switch (shadow) {
        case LightShadow::kCube: return vk.dlight.descriptor;
        case LightShadow::kSpot: return vk.spot.descriptor;
        case LightShadow::kNone: break;
    }
    return VK_NULL_HANDLE;
}

vk_pipeline_index LightPipeline(const DynamicLight& light, bool fog) {
    const Shader& shader = *tess.shader;
    const int slot = vk_light_pipeline_slot(int(shader.cullType), backEnd.view.IsMirrored(), shader.polygonOffset, fog);
    const auto& table = light.linear ? vk.standard_pipelines.linear_light : vk.standard_pipelines.point_light;
    // The four-dimensional table is read as one flat run, so vk_light_pipeline_slot has to number
    // its slots in the table's memory order. Changing the order of the dimensions means changing
    // both.
    return (&table[0][0][0][0])[slot];
}

bool TracedOnly(const DrawSurface& surface) { return vk_hooks().surface_is_traced(surface); }
bool UntracedOnly(const DrawSurface& surface) { return !vk_hooks().surface_is_traced(surface); }

// Turns the subset into a predicate on surfaces; null stands for no filtering. The traced and
// untraced predicates are exact opposites, so drawing both subsets covers each surface once.
LitSurfaceFilter SubsetFilter(vk_surface_subset subset) {
    switch (subset) {
        case vk_surface_subset::kTraced: return TracedOnly;
        case vk_surface_subset::kUntraced: return UntracedOnly;
        case vk_surface_subset::kAll: break;
    }
    return nullptr;
}

}  // namespace

// Draws the current batch once more for tess.currentLight. It does nothing when the shader has no
// light stage or no light is set, as outside RB_DynamicLightPass.
void RB_DrawLightStage() {
    const Shader& shader = *tess.shader;
    if (!shader.HasDlightStage() || !tess.currentLight) return;
    const ShaderPass& stage = shader.stages[size_t(shader.dlightStage)];
    const int bundle = shader.dlightBundle;
    const DynamicLight& light = *tess.currentLight;

    UBO& block = RB_StageUniforms();
    const bool fog = RB_SetupFogUniforms(block);
    const LightShadow shadow = RB_SetupLightUniforms(block, light);
    RB_SetupTexFactors(block, stage);
    // A negative result means the block was not pushed, so the batch is dropped and the light's
    // parameters stay marked dirty.
    if (vk_push_stage_uniforms(block) < 0) return;
    tess.lightParamsDirty = false;

    vk_material_descriptors material;
    vk_clear_material_record(material);
    GL_SelectTexture(0);
    vk_set_material_descriptor(material, kSlotTexture0, RB_StageImageDescriptor(stage.bundles[size_t(bundle)]));
    vk_set_material_descriptor(material, kSlotTexture2, ShadowSet(shadow));
    if (fog) vk_set_material_descriptor(material, kSlotTexture1, R_ImageDescriptor(builtinImages.fog));
    vk_bind_material_descriptors(material);
    // Batches drawn from the world buffer skip this, as their coordinates are not taken from the
    // tessellator.
    if (!tess.worldBufferMode) RB_ComputeStageTexCoords(size_t(bundle), stage.bundles[size_t(bundle)]);

    vk_set_pipeline(LightPipeline(light, fog));
    vk_upload_tess_indexes();
    vk_upload_light_geometry(stage, bundle);
    vk_draw_tess(vk_batch.draw_depth_range, true);
}

bool RB_ViewHasLitSurfaces() {
    return std::ranges::any_of(backEnd.view.lights, [](const DynamicLight& light) { return light.firstSurface; });
}

// Draws the chosen subset for every light that has surfaces. Spending empties the view's list of
// lights, after which RB_ViewHasLitSurfaces answers false; when the subsets are drawn in separate
// calls, only the last may spend.
void RB_DynamicLightPass(vk_surface_subset subset, bool spend) {
    tess.lightPass = true;
    for (DynamicLight& light : backEnd.view.lights) {
        if (!light.firstSurface) continue;
        tess.currentLight = &light;
        // Each light brings new uniforms, even when the next batch has the same shader as the
        // last.
        tess.lightParamsDirty = true;
        RB_DrawLightSurfaces(light, SubsetFilter(subset));
    }
    // Both must be reset before ordinary batches follow: the cel outline is suppressed while
    // lightPass is set, and RB_DrawLightStage would go on adding the last light.
    tess.lightPass = false;
    tess.currentLight = nullptr;
    vk_batch.draw_depth_range = vk_depth_range::kFull;
    if (spend) backEnd.view.lights = {};
}
