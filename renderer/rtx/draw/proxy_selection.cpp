/*
 * Chooses the surface-light proxies that the tracer lights a scene with. Each proxy is tested for
 * visibility, the visible ones are scored, and the picker takes as many as the limit allows;
 * copies of those go into the scene, where rtx_trace_view reads them. Proxies left out are added
 * to the promotion counters by reason: disabled, out of view or over budget.
 */
#include "renderer/rtx/draw/proxy_selection.h"

#include <array>

#include "renderer/common/lights/light_weights.h"
#include "renderer/common/lights/map_lights.h"
#include "renderer/common/scene/scene_state.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/rtx/draw/light_proxy_rules.h"
#include "renderer/rtx/settings/rt_setting.h"

// The picks here are sized by one constant and the light array in rtx_trace_view by the other, so
// a difference could let the selection overrun that array.
static_assert(kRtMaxSceneProxies == kMaxSelectedLightProxies);

namespace {

/// How far round the end of a large surface's beam it counts as seen, as a share of its reach.
constexpr float kBeamEndReachShare = 0.25f;

bool SelectionEnabled(const SceneState& scene) {
    return r_surfaceLightProxies && r_surfaceLightProxies->integer && scene.HasWorld() &&
           !rtx_setting_on("rtx_rt_raster_reference");
}

/// A missing setting allows the most.
int SelectionLimit() {
    return rtx_surface_light_limit(true, rtx_setting_float("rtx_rt_surface_light_max", float(kRtMaxSceneProxies)));
}

/// A large surface is also seen when only the far end of its light is.
bool ProxyVisible(const LightViewer& viewer, const SurfaceLightProxy& proxy) {
    if (R_DlightInView(viewer, proxy)) return true;
    if (!proxy.spot) return false;
    // A copy of the light is moved to the beam's far end with a quarter of the reach: a radius of
    // 400 is tested there as 100.
    MapLight beamEnd = proxy;
    beamEnd.origin = proxy.BeamEnd();
    beamEnd.radius = proxy.radius * kBeamEndReachShare;
    // The proxy's cluster and area belong to its origin, not to the beam's end, so they are not
    // carried over.
    beamEnd.cluster = beamEnd.area = -1;
    return R_DlightInView(viewer, beamEnd);
}

float ProxyScore(const LightViewer& viewer, const SurfaceLightProxy& proxy) {
    const ProxyWeights weights = R_WeighLightProxy(viewer, proxy, proxy.radius);
    return rtx_light_proxy_score({.brightest_channel = R_LargestChannel(proxy.color),
                                  .reach = proxy.radius,
                                  .intensity = proxy.lightValue,
                                  .scale = proxy.intensityScale,
                                  .facing = weights.facing,
                                  .in_view = weights.inView,
                                  .distance_squared = DistanceSquared(viewer.scene.viewOrigin, proxy.origin)});
}

}  // namespace

void R_SelectSurfaceLightProxies(SceneState& scene) {
    // Cleared before any early return, so a scene never keeps an older selection.
    scene.selectedProxies.clear();
    const auto& proxies = lightProxies.lights;
    if (!lightProxies.built || proxies.size() == 0) return;
    PromotionCounters& counters = lightProxies.promotion;
    const int count = int(proxies.size());
    if (!SelectionEnabled(scene)) {
        counters.disabled += count;
        return;
    }
    const int limit = SelectionLimit();
    if (limit < 1) {
        counters.overBudget += count;
        return;
    }

    const LightViewer viewer(scene);
    // Both arrays are indexed by a proxy's place in the list, so the list must not exceed
    // kMaxLightProxies.
    std::array<uint8_t, kMaxLightProxies> visible{};
    std::array<float, kMaxLightProxies> scores{};
    int visibleCount = 0;
    for (int i = 0; i < count; ++i) {
        visible[i] = ProxyVisible(viewer, proxies[i]);
        if (!visible[i]) {
            ++counters.outOfView;
            // The score stays 0, but the visibility array is what marks the proxy as left out.
            continue;
        }
        scores[i] = ProxyScore(viewer, proxies[i]);
        ++visibleCount;
    }
    if (visibleCount == 0) return;

    std::array<int, kRtMaxSceneProxies> picks{};
    const int picked =
        rtx_pick_light_proxies(std::span(scores).first(count), std::span(visible).first(count), limit, picks);
    for (int i = 0; i < picked; ++i) scene.selectedProxies.push_back(proxies[picks[i]]);
    // With 40 visible and 32 picked, 8 are counted as over budget.
    counters.overBudget += visibleCount - picked;
}
