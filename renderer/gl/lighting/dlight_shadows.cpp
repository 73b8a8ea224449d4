/*
 * Works out whether a per-pixel light has a shadow to sample, and packs what the light programs
 * need into four vectors. R_DlightShadowParams tries the cube atlas first and a spot tile second,
 * and keeps the answer in lookup for repeated questions about the same light. Cube records name a
 * light by its place in backEnd.view.lights, so a light has to be passed as a reference to that
 * element and not as a copy. The last functions derive the colour, texture and highlight factors
 * from the settings.
 */
#include "renderer/gl/lighting/dlight_shadows.h"

#include <algorithm>
#include <cmath>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/gl/post/chain.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/shadows/atlases.h"

namespace {

constexpr float kMaxReceiverBias = 64;
constexpr float kShortestSpotRange = 64;
constexpr float kDefaultSpotCone = 75;
constexpr float kNarrowestSpot = 5;
constexpr float kWidestSpot = 170;
constexpr float kOverbrightScale = 2;

/// The last light that was looked up, in one view of one frame, for the world or for a model: only the world samples
/// the shadows, and a model lit before the world must not leave the world without them.
struct ShadowLookup {
    const DynamicLight* light = nullptr;
    int frameCount = -1;
    int viewCount = -1;
    uint32_t generation = 0;
    bool forWorld = false;
    bool shadowed = false;
    DlightShadowVectors vectors{};
} lookup;

uint32_t CubeAtlasGeneration() {
    const ShadowPlan& plan = backEnd.shadows;
    return plan.valid ? plan.cubes.published.generation : R_ShadowAtlasGeneration(ShadowAtlasKind::kDlight);
}

bool CubeAtlasReady() {
    const ShadowPlan& plan = backEnd.shadows;
    return r_shadowCorrectness->integer ? plan.correctness.published && plan.cubes.published.ready
                                        : R_DlightShadowAtlasReady();
}

bool ViewSamplesShadows() {
    return backEnd.DrawsWorldEntity() && backEnd.scene.HasWorld() && backEnd.view.farDistance > 0;
}

float Reciprocal(int size) { return size > 0 ? 1 / static_cast<float>(size) : 0; }

/// The depth terms of a projection from 1 to `far`.
Vec4 DepthTerms(float farDistance) {
    // A far distance of 101 gives 1.01, and 1.01 - 1.01 / d is 0 at a distance of 1 and 1 at a
    // distance of 101. The floor of 1 under the divisor keeps a far distance near 1 from blowing
    // the ratio up.
    const float ratio = farDistance / std::max(farDistance - 1, 1.0f);
    return {ratio, ratio, 1, farDistance};
}

bool CubeShadow(const DynamicLight& light, DlightShadowVectors& out) {
    const std::optional<CubeShadowParams> cube = R_DlightCubeShadowParams(light, R_DlightShadowRecord(light));
    if (!cube) return false;
    const auto [width, height] = R_DlightShadowAtlasSize();
    const float bias = cube->atlas.x > 0 ? R_DlightReceiverBias() : 0;
    const auto [first, second] = R_DlightShadowFilter();
    // The cube's atlas vector goes into the tile slot and its depth terms into the cone slot. The
    // zero in filter.z marks a cube.
    out = {
        {Reciprocal(width), Reciprocal(height), cube->strength, bias}, cube->atlas, cube->depth, {first, second, 0, 0}};
    return out.atlas.x > 0 && out.atlas.y > 0 && out.atlas.z > 0;
}

}  // namespace

const DlightShadowRecord* R_DlightShadowRecord(const DynamicLight& light) {
    const std::span<DynamicLight> lights = backEnd.view.lights;
    // Compared by address, because the records know a light by its index in this list.
    const auto found = std::find_if(lights.begin(), lights.end(), [&](const DynamicLight& l) { return &l == &light; });
    if (found == lights.end()) return nullptr;
    const int index = static_cast<int>(found - lights.begin());
    for (const DlightShadowRecord& record : backEnd.shadows.cubes.records) {
        if (record.lightIndex == index && record.HasTiles() && record.tileSize >= 1) return &record;
    }
    return nullptr;
}

std::pair<int, int> R_DlightShadowAtlasSize() {
    const ShadowPlan& plan = backEnd.shadows;
    if (plan.valid) return {plan.cubes.published.width, plan.cubes.published.height};
    const ShadowAtlasLayout& layout = R_ShadowAtlasLayout(ShadowAtlasKind::kDlight);
    return {layout.width, layout.height};
}

std::pair<float, float> R_DlightShadowFilter() {
    return R_ShadowFilterParams(r_shadowCorrectness->integer ? kShadowFilterHard : r_dlightShadowFilter->integer);
}

float R_DlightShadowStrength() { return B_ClampFloat(0, 1, r_dlightShadowStrength->value); }
float R_DlightReceiverBias() { return B_ClampFloat(0, kMaxReceiverBias, r_dlightShadowBias->value); }

std::optional<CubeShadowParams> R_DlightCubeShadowParams(const DynamicLight& light, const DlightShadowRecord* record) {
    // Linear lights are left to the spot tiles. A null record is accepted, so the result of
    // R_DlightShadowRecord can be passed straight in.
    if (light.linear || !record || record->tileSize <= 0 || record->firstTile < 0) return std::nullopt;
    if (!RB_ARBStatus().dlightShadowProgramsReady || !CubeAtlasReady() || !ViewSamplesShadows()) return std::nullopt;
    const auto [width, height] = R_DlightShadowAtlasSize();
    // Integer division gives the tiles per row: 2048 over 256 is 8, while a tile wider than the
    // atlas gives 0 and is refused.
    if (width <= 0 || height <= 0 || width / record->tileSize < 1) return std::nullopt;
    const float strength = R_DlightShadowStrength();
    const float farDistance = record->range;
    if (strength <= 0 || farDistance <= 1) return std::nullopt;
    return CubeShadowParams{{static_cast<float>(record->tileSize), static_cast<float>(record->firstTile),
                             static_cast<float>(width / record->tileSize), static_cast<float>(height)},
                            DepthTerms(farDistance),
                            strength};
}

// Tells that the plan holds a tile for the light, and not that the atlas can be sampled, which
// R_SpotShadowParams checks.
const SpotShadowRecord* R_FindSpotShadowPlan(const ShadowPlan& plan, const DynamicLight& light) {
    if (!plan.valid || !light.linear || light.spotSource.index < 0) return nullptr;
    for (const SpotShadowRecord& record : plan.spots.records) {
        if (record.source == light.spotSource && record.tile.width > 0) return &record;
    }
    return nullptr;
}

// Leaves out untouched when it returns false.
bool R_SpotShadowParams(const DynamicLight& light, const SpotShadowRecord& record, DlightShadowVectors& out) {
    const ShadowPlan& plan = backEnd.shadows;
    const PublishedAtlas& atlas = plan.spots.published;
    if (display.config.textureUnitCount < kDlightShadowUnits || !light.linear || record.tile.width <= 0) return false;
    if (record.range <= 0 || !r_spotShadows->integer || !plan.valid || !atlas.ready || !ViewSamplesShadows()) {
        return false;
    }
    if (atlas.width <= 0 || atlas.height <= 0) return false;
    const float strength = R_DlightShadowStrength();
    if (strength <= 0) return false;
    const float range = std::max(record.range, kShortestSpotRange);
    const float ratio = range / std::max(range - 1, 1.0f);
    // outerAngle is half the cone, in degrees. An angle of 30 gives a cone of 60 and, through kPi
    // / 360, the tangent of 30 degrees, about 0.577. The limit of 170 keeps that tangent finite,
    // at about 11.4 or less.
    const float cone =
        B_ClampFloat(kNarrowestSpot, kWidestSpot, 2 * (record.outerAngle > 0 ? record.outerAngle : kDefaultSpotCone));
    const auto [first, second] = R_DlightShadowFilter();
    out = {{Reciprocal(atlas.width), Reciprocal(atlas.height), strength, R_DlightReceiverBias()},
           {static_cast<float>(record.tile.x), static_cast<float>(record.tile.y), static_cast<float>(record.tile.width),
            static_cast<float>(atlas.height)},
           {ratio, ratio, 1, std::tan(cone * kPi / 360)},
           {first, second, 1, 0}};
    return true;
}

bool R_DlightShadowParams(const DynamicLight& light, DlightShadowVectors& out) {
    const ShadowPlan& plan = backEnd.shadows;
    // A later light can occupy the same address, so the counters are part of the key along with
    // the pointer.
    const ShadowLookup key = {&light, backEnd.view.frameCount, plan.viewCount, CubeAtlasGeneration(),
                              backEnd.DrawsWorldEntity()};
    if (lookup.light == key.light && lookup.frameCount == key.frameCount && lookup.viewCount == key.viewCount &&
        lookup.generation == key.generation && lookup.forWorld == key.forWorld) {
        out = lookup.vectors;
        return lookup.shadowed;
    }
    out = {};
    bool shadowed = display.config.textureUnitCount >= kDlightShadowUnits && CubeShadow(light, out);
    if (!shadowed) {
        // CubeShadow may have filled out before declining, and a light without a shadow has to
        // report zeros.
        out = {};
        const SpotShadowRecord* record = R_FindSpotShadowPlan(plan, light);
        shadowed = record && R_SpotShadowParams(light, *record, out);
    }
    // A negative answer is kept too, so an unshadowed light does not repeat the search.
    lookup = key;
    lookup.shadowed = shadowed;
    lookup.vectors = out;
    return shadowed;
}

Vec3 R_DlightProgramColor(const DynamicLight& light) {
    if (display.config.deviceGamma || RE_FramebufferChainActive()) return light.color;
    // With an intensity of 2 and a gamma of 1 the colour is multiplied by 2 * 2 = 4; an intensity
    // of 1 gives 2 at any gamma.
    return light.color * (kOverbrightScale * std::pow(r_intensity->value, r_gamma->value));
}

float R_DlightTextureScale(const Image* image) {
    if (!image || r_intensity->value <= 1 || (image->flags & kImageNoLightScale)) return 1;
    const bool resized = image->uploadWidth != image->width || image->uploadHeight != image->height;
    // At an intensity of 1.5, a mipmapped image gives 1.5, and so does a 300 by 200 one uploaded
    // as 256 by 256. An image without mipmaps at its own size gives 1.
    return (image->flags & kImageMipmapped) || resized ? r_intensity->value : 1;
}

Vec2 R_DlightSpecularPair(DlightProgramFamily family) {
    const float setting = r_dlightSpecColor->value;
    // A setting of 0.5 gives {0, 0.5} here and {0.5, 0} below; -0.5 gives {0.5, 0} here and {0,
    // 0.5} below.
    if (family == DlightProgramFamily::kGLx) return setting > 0 ? Vec2{0, setting} : Vec2{-setting, 0};
    return setting > 0 ? Vec2{setting, 0} : Vec2{0, -setting};
}
