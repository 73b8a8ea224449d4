/*
 * Plans which spotlights of the view get a shadow map. Static map lights and light proxies are
 * gathered into one shared candidate list, each scored for the current viewer, and
 * R_SelectSpotShadows sorts that list and keeps as many as the budget allows. R_PlanSpotShadows
 * has to clear the list first, since it outlives the call, and both collectors have to run before
 * the selection. The counters filled on the way tell what became of the proxies.
 */
#include <algorithm>
#include <tuple>

#include "renderer/common/lights/light_weights.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shadows/planners.h"

namespace {

/// A proxy that falls short of the first in any respect gets a small tile, and one that reaches the second a large one.
struct Importance {
    float visibility;
    float intensityScale;
    float radius;
    float area;
    // An upper limit on the tile in kMinor, a lower limit in kMajor.
    int tileSize;
};
constexpr Importance kMinor = {0.45f, 0.75f, 384, Square(192), 128};
constexpr Importance kMajor = {0.85f, 1, 768, Square(384), 512};
/// A proxy that glows over less than this many square units casts no spot shadow.
constexpr float kLeastSpotArea = 1;

/// Too large for the stack.
FixedVector<SpotShadowRecord, kMaxStaticLights + kMaxLightProxies> candidates;

int Rounded(float value) { return B_FloatToInt(value + 0.5f); }

void R_AddSpotShadowCandidate(const SpotShadowRecord& candidate, SpotShadowCounters& counters) {
    candidates.push_back(candidate);
    // R_SelectSpotShadows later subtracts the planned records from these counts, so a candidate
    // has to enter the list through here.
    ++counters.candidates[static_cast<size_t>(candidate.source.kind)];
}

void R_CollectStaticSpotCandidates(const LightViewer& viewer, SpotShadowCounters& counters) {
    if (!r_staticLights->integer || !r_staticLightShadows->integer) return;
    for (int i = 0; i < std::ssize(staticLights.lights); ++i) {
        const StaticMapLight& light = staticLights.lights[i];
        if (!light.spot || !light.castsShadows || !R_StaticLightInView(viewer, light)) continue;
        const float score = R_StaticLightWeight(viewer, light);
        // The negated test drops a NaN weight along with zero and negative ones; NaN would upset
        // the sort.
        if (!(score > 0)) continue;
        R_AddSpotShadowCandidate({.source = {MapLightKind::kStatic, i},
                                  .requestedSize = light.shadowResolution,
                                  .score = score,
                                  .origin = light.origin,
                                  .direction = light.direction,
                                  .color = light.color,
                                  .range = light.radius,
                                  .intensity = light.intensity,
                                  .innerAngle = light.innerAngle,
                                  .outerAngle = light.outerAngle},
                                 counters);
    }
}

// Sizes the tile by how much the proxy matters in this view. With a usual size of 256, a minor
// proxy asks for 128, an ordinary one for 256 and a major one for 512. kMajor never lowers a
// larger usual size, nor does kMinor raise a smaller one.
int TileSizeFor(const SurfaceLightProxy& proxy, const ProxyWeights& weights) {
    const int usual = std::clamp(r_spotShadowResolution->integer, kMinShadowTile, kMaxShadowTile);
    const float visibility = weights.facing * weights.inView;
    // A radius of exactly 384 is still minor, while a visibility of exactly 0.45 is not.
    if (visibility < kMinor.visibility || proxy.intensityScale < kMinor.intensityScale ||
        proxy.radius <= kMinor.radius || proxy.emittingArea <= kMinor.area) {
        return std::min(usual, kMinor.tileSize);
    }
    // Either radius or area is enough to count as large, but visibility and intensity must both
    // reach their limits as well.
    const bool large = proxy.radius >= kMajor.radius || proxy.emittingArea >= kMajor.area;
    const bool major = large && visibility >= kMajor.visibility && proxy.intensityScale >= kMajor.intensityScale;
    return major ? std::max(usual, kMajor.tileSize) : usual;
}

void AddProxyCandidate(int index, const ProxyWeights& weights, SpotShadowCounters& counters) {
    const SurfaceLightProxy& proxy = lightProxies.lights[index];
    const SpotShadowRecord candidate = {.source = {MapLightKind::kProxy, index},
                                        .requestedSize = TileSizeFor(proxy, weights),
                                        .score = weights.total,
                                        .origin = proxy.origin,
                                        .direction = proxy.direction,
                                        .color = proxy.color,
                                        .range = proxy.spotRange,
                                        .intensity = proxy.lightValue,
                                        .outerAngle = proxy.coneAngle};
    R_AddSpotShadowCandidate(candidate, counters);
    counters.requestedSize.Include(candidate.requestedSize);
    counters.extent.Include(Rounded(proxy.extent));
    counters.range.Include(Rounded(candidate.range));
    counters.innerAngle.Include(Rounded(candidate.innerAngle));
    counters.outerAngle.Include(Rounded(candidate.outerAngle));
}

/// Whether the proxy has a beam at all: a place, a direction, a reach, a cone and a surface that glows.
bool HasBeam(const SurfaceLightProxy& proxy) {
    return IsFinite(proxy.origin) && proxy.direction != kVecZero && proxy.radius > 0 && proxy.spotRange > 0 &&
           proxy.coneAngle > 0 && proxy.emittingArea > kLeastSpotArea;
}

bool GivesLight(const SurfaceLightProxy& proxy) {
    return R_LargestChannel(proxy.color) > 0 && proxy.lightValue > 0 && proxy.intensityScale > 0;
}

/// Returns the counter for a proxy that gets no candidate, or null when it got one.
int* ConsiderProxy(const LightViewer& viewer, int index, SpotShadowCounters& counters) {
    const SurfaceLightProxy& proxy = lightProxies.lights[index];
    // The order decides which counter a proxy lands in when several tests fail, and the weights
    // are worked out just for proxies that passed the earlier tests.
    if (!HasBeam(proxy)) return &counters.invalid;
    if (!GivesLight(proxy)) return &counters.weak;
    if (!R_DlightInView(viewer, proxy)) return &counters.outOfView;
    const ProxyWeights weights = R_WeighLightProxy(viewer, proxy, proxy.spotRange);
    if (!weights.IsProminent()) return &counters.outOfView;
    if (!(weights.total > 0)) return &counters.weak;
    AddProxyCandidate(index, weights, counters);
    return nullptr;
}

void R_CollectProxySpotCandidates(const LightViewer& viewer, SpotShadowCounters& counters) {
    if (!r_surfaceLightProxies->integer || !r_surfaceLightProxyShadows->integer) return;
    for (int i = 0; i < std::ssize(lightProxies.lights); ++i) {
        if (!lightProxies.lights[i].spot) continue;
        if (int* counter = ConsiderProxy(viewer, i, counters)) ++*counter;
    }
}

/// A tile that is smaller than the atlas's cells sits in the middle of its cell.
PixelRect TileIn(const PixelRect& cell, int requestedSize) {
    // Rounding down to a power of two and capping at the cell keeps the tile inside it. A request
    // of 300 in a cell 512 wide becomes 256 with a margin of 128 on each side.
    const int size = std::min(R_FloorPowerOfTwo(requestedSize), cell.width);
    const int margin = (cell.width - size) / 2;
    return {cell.x + margin, cell.y + margin, size, size};
}

void R_SelectSpotShadows(SpotShadowPlan& plan, size_t budget) {
    // The negated score puts the highest first. Kind and index break ties, so equal scores come
    // out in the same order whatever the sort does with them.
    std::ranges::sort(candidates, {},
                      [](const SpotShadowRecord& r) { return std::tuple(-r.score, r.source.kind, r.source.index); });
    SpotShadowCounters& counters = plan.counters;
    for (SpotShadowRecord& record : std::span(candidates).first(std::min(budget, candidates.size()))) {
        // The number of records so far picks the cell, so the tile must be set before the record
        // is added. Without an atlas the record is planned all the same, but is given no tile.
        if (plan.atlas)
            record.tile = TileIn(plan.atlas.Tile(static_cast<int>(plan.records.size())), record.requestedSize);
        plan.records.push_back(record);
        ++counters.planned[static_cast<size_t>(record.source.kind)];
        if (record.source.kind != MapLightKind::kProxy) continue;
        counters.plannedRequestedSize.Include(record.requestedSize);
        if (plan.atlas) {
            ++counters.withTiles;
            counters.tileSize.Include(record.tile.width);
        }
    }
    constexpr auto kProxies = static_cast<size_t>(MapLightKind::kProxy);
    // A proxy candidate that wasn't planned can only have missed the budget, so the difference is
    // the count; static lights are left out of it.
    counters.overBudget = counters.candidates[kProxies] - counters.planned[kProxies];
}

}  // namespace

void R_PlanSpotShadows(SpotShadowPlan& plan) {
    const int budget = std::clamp(r_spotShadowMaxLights->integer, 0, kMaxSpotShadows);
    if (r_shadowCorrectness->integer || !r_spotShadows->integer || !frontEnd.scene.HasWorld() || budget == 0) return;
    plan.atlas = R_SpotShadowAtlasLayout(budget, r_spotShadowResolution->integer, display.config.maxTextureSize);

    const ViewSetup& view = frontEnd.view;
    const LightViewer viewer(frontEnd.scene, view.origin, view.axis, view.pvsOrigin);
    candidates.clear();
    R_CollectStaticSpotCandidates(viewer, plan.counters);
    R_CollectProxySpotCandidates(viewer, plan.counters);
    R_SelectSpotShadows(plan, static_cast<size_t>(budget));
}
