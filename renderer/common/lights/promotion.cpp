/*
 * Picks the map lights that matter most to a scene and submits them as dynamic lights. One
 * template serves both tables, and a rules struct tells it what is in view, how much a light
 * weighs and how many may be lit or cast shadows. Lights are filtered, weighed, sorted and then
 * submitted heaviest first until the budget is spent. The counters of each run replace those of
 * the last in the table.
 */
#include <algorithm>

#include "renderer/common/lights/light_submission.h"
#include "renderer/common/lights/light_weights.h"
#include "renderer/common/lights/map_lights.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/settings/cvars.h"

namespace {

constexpr int kMaxPromotedLights = 32;
/// The limits of the factors that make up a shadow priority.
constexpr float kLeastPriority = 0.25f;
constexpr float kGreatestPriority = 4;
/// The surface light value that has a priority of 1.
constexpr float kOrdinaryLightValue = 400;

// A negative setting gives 0 and a setting of 100 gives 32.
int Limit(const CvarRecord& cvar) { return std::clamp(cvar.integer, 0, kMaxPromotedLights); }

struct Candidate {
    int index;
    float weight;
};

/// The rules for static lights.
struct StaticRules {
    static constexpr MapLightKind kKind = MapLightKind::kStatic;
    const LightViewer viewer;
    // The cvars are read as the rules are built, once for each promotion, so the budgets hold
    // still while it runs.
    const bool enabled = r_staticLights->integer;
    const int budget = Limit(*r_staticLightMaxLights);
    const int shadowBudget = r_staticLightShadows->integer ? Limit(*r_staticLightShadowMaxLights) : 0;

    bool InView(const StaticMapLight& light) const { return R_StaticLightInView(viewer, light); }
    float Weight(const StaticMapLight& light) const { return R_StaticLightWeight(viewer, light); }
    bool WantsShadows(const StaticMapLight& light) const { return light.castsShadows && !light.spot; }
    float ShadowPriority(const StaticMapLight& light) const {
        // Only the ratio is clamped, not the product. Intensity 600 at radius 300 gives 2, and a
        // priority of 1.5 makes it 3. The side file's reader keeps the radius at 1 or more, so the
        // division holds.
        return B_ClampFloat(kLeastPriority, kGreatestPriority, light.intensity / light.radius) * light.priority;
    }
};

/// The rules for the stand-ins of glowing surfaces.
struct ProxyRules {
    static constexpr MapLightKind kKind = MapLightKind::kProxy;
    const LightViewer viewer;
    const bool enabled = r_surfaceLightProxies->integer;
    const int budget = Limit(*r_surfaceLightProxyMaxLights);
    const int shadowBudget = r_surfaceLightProxyShadows->integer ? Limit(*r_surfaceLightProxyShadowMaxLights) : 0;

    ProxyWeights Weights(const SurfaceLightProxy& proxy) const {
        return R_WeighLightProxy(viewer, proxy, proxy.radius);
    }
    bool InView(const SurfaceLightProxy& proxy) const { return R_DlightInView(viewer, proxy); }
    float Weight(const SurfaceLightProxy& proxy) const { return Weights(proxy).total; }
    bool WantsShadows(const SurfaceLightProxy& proxy) const { return Weights(proxy).IsProminent(); }
    float ShadowPriority(const SurfaceLightProxy& proxy) const {
        const ProxyWeights weights = Weights(proxy);
        // The floors keep a poorly placed light from losing its priority altogether. A light value
        // of 800 gives 2; with a scale of 1, a facing of 0.1 raised to 0.25 and an inView of 1,
        // the result is 0.5.
        return B_ClampFloat(kLeastPriority, kGreatestPriority, proxy.lightValue / kOrdinaryLightValue) *
               proxy.intensityScale * std::max(weights.facing, kLeastPriority) *
               std::max(weights.inView, kLeastPriority);
    }
};

/// A spot light becomes a linear light along its beam, which has no cube shadows but may get a spot shadow.
DynamicLight* AddToScene(const MapLight& source, MapLightId id) {
    // A point light passes its origin as both ends. The radius goes in as the intensity; a static
    // light's own intensity counts only in its weight and shadow priority.
    DynamicLight* light = R_AddLinearLightRecord(source.origin, source.spot ? source.BeamEnd() : source.origin,
                                                 source.radius, source.color);
    if (!light) return nullptr;
    if (!light->linear) light->shadowRange = B_ClampFloat(kMinShadowRange, kMaxShadowRange, light->radius);
    if (source.spot) light->spotSource = id;
    return light;
}

template <typename Rules, typename Light>
void PromoteOne(const Rules& rules, const Light& source, int index, PromotionCounters& counters) {
    DynamicLight* light = AddToScene(source, {Rules::kKind, index});
    if (!light) return;
    // Lights arrive heaviest first, so those get the shadows while the budget lasts. A spot light
    // that is granted one is counted as deferred and spends nothing.
    const bool granted = counters.shadows < rules.shadowBudget && rules.WantsShadows(source);
    light->castsShadows = granted && !source.spot;
    light->shadowPriority = rules.ShadowPriority(source);
    ++counters.promoted;
    counters.shadows += light->castsShadows;
    counters.spotShadowsDeferred += granted && source.spot;
}

template <typename Rules, typename Light, size_t Capacity>
PromotionCounters Promote(const Rules& rules, const FixedVector<Light, Capacity>& lights) {
    const int count = static_cast<int>(lights.size());
    if (!rules.enabled || (rules.viewer.scene.flags & RDF_NOWORLDMODEL)) return {.disabled = count};
    // The frame's list is shared, so the room left in it can cut the budget further.
    const size_t budget = std::min<size_t>(rules.budget, frameData.lights.Room());
    if (budget == 0) return {.overBudget = count};

    PromotionCounters counters{};
    FixedVector<Candidate, Capacity> candidates;
    for (int i = 0; i < count; ++i) {
        if (!rules.InView(lights[i])) {
            ++counters.outOfView;
        } else if (const float weight = rules.Weight(lights[i]); weight > 0) {
            candidates.push_back({i, weight});
        }
    }
    std::ranges::sort(candidates, [](const Candidate& a, const Candidate& b) {
        // Equal weights fall back on the index, since the sort alone promises no order among
        // equals and the choice could change between frames.
        return a.weight != b.weight ? a.weight > b.weight : a.index < b.index;
    });
    for (const Candidate& chosen : std::span(candidates).first(std::min(budget, candidates.size()))) {
        PromoteOne(rules, lights[chosen.index], chosen.index, counters);
    }
    // Also takes in lights that weighed nothing and those the scene refused. Of 40 lights with 10
    // out of view and 16 promoted, 14 are counted here.
    counters.overBudget = count - counters.outOfView - counters.promoted;
    return counters;
}

}  // namespace

void R_PromoteStaticLights(const SceneDef& scene) {
    staticLights.promotion = Promote(StaticRules{LightViewer(scene)}, staticLights.lights);
}

void R_PromoteSurfaceLightProxies(const SceneDef& scene) {
    lightProxies.promotion = Promote(ProxyRules{LightViewer(scene)}, lightProxies.lights);
}
