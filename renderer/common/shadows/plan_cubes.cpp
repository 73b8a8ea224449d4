/*
 * Ranks the view's dynamic lights by brightness, priority and nearness and gives the best of them
 * a place in the plan for cube shadows. R_PlanDynamicLightShadows sends each light through
 * Consider, which either adds a candidate or picks the counter for its rejection. The candidates
 * are then sorted, and Select turns the leading ones into records until the budget is used up.
 * Tiles follow from a record's position, so the order of selection also fixes the atlas layout.
 */
#include <algorithm>

#include "renderer/common/lights/light_weights.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shadows/planners.h"

namespace {

/// When lights compete for shadows, one that scores below this share of the best gets none.
constexpr float kWeakShare = 1.0f / 16;

struct CubeShadowCandidate {
    int lightIndex;
    int receiverCount;
    float score;
};
using Candidates = FixedVector<CubeShadowCandidate, kMaxDynamicLights>;

// The light's list also holds entries that merely cast, which are passed over here; a light with
// no drawn entry would shade nothing visible.
int CountReceivers(const DynamicLight& light) {
    int count = 0;
    for (const LitSurface* entry = light.firstSurface; entry; entry = entry->next)
        count += entry->use == SurfaceUse::kDrawn;
    return count;
}

bool IsSound(const DynamicLight& light) {
    return light.radius > 0 && light.radius <= light.shadowRange && IsFinite(light.origin) && IsFinite(light.color);
}

float Score(const DynamicLight& light) {
    // A priority of zero or less counts as 1, so it can't cancel the score.
    const float priority = light.shadowPriority > 0 ? light.shadowPriority : 1;
    return R_LargestChannel(light.color) * priority * R_Nearness(light.origin, light.shadowRange, frontEnd.view.origin);
}

/// Returns the counter for what became of the light.
int& Consider(int index, Candidates& candidates, CubeShadowCounters& counters) {
    const DynamicLight& light = frontEnd.view.lights[index];
    if (!light.castsShadows) return counters.disabled;
    if (light.linear) return counters.linear;
    const int receivers = CountReceivers(light);
    if (receivers == 0) return counters.withoutReceivers;
    if (!IsSound(light)) return counters.invalid;
    const float score = Score(light);
    // Written as a negation so that a NaN score is refused too; the sort needs scores that can be
    // ordered.
    if (!(score > 0)) return counters.disabled;
    candidates.push_back({index, receivers, score});
    return counters.scored;
}

void Select(const CubeShadowCandidate& candidate, CubeShadowPlan& plan) {
    DlightShadowRecord record = {.lightIndex = candidate.lightIndex,
                                 .shadowNumber = static_cast<int>(plan.records.size()),
                                 .firstTile = -1,
                                 .range = frontEnd.view.lights[candidate.lightIndex].shadowRange,
                                 .score = candidate.score,
                                 .receiverCount = candidate.receiverCount};
    if (plan.atlas) {
        // Each shadow owns six tiles in a row: shadow 2 starts at tile 12.
        record.firstTile = record.shadowNumber * kCubeFaces;
        record.tileSize = plan.atlas.tileSize;
        for (int face = 0; face < kCubeFaces; ++face) record.tiles[face] = plan.atlas.Tile(record.firstTile + face);
    }
    plan.records.push_back(record);
}

}  // namespace

void R_PlanDynamicLightShadows(CubeShadowPlan& plan) {
    const int lightCount = static_cast<int>(frontEnd.view.lights.size());
    const bool wanted = r_dlightShadows->integer || r_shadowCorrectness->integer;
    if (!wanted || R_DlightMode() == kDlightsProjected || !frontEnd.scene.HasWorld()) {
        plan.counters.disabled = lightCount;
        return;
    }
    const int budget =
        r_shadowCorrectness->integer ? 1 : std::clamp(r_dlightShadowMaxLights->integer, 0, kMaxCubeShadows);
    plan.atlas = R_DlightShadowAtlasLayout(budget, r_dlightShadowResolution->integer, display.config.maxTextureSize);

    Candidates candidates;
    plan.counters.considered = lightCount;
    for (int i = 0; i < lightCount; ++i) ++Consider(i, candidates, plan.counters);
    std::ranges::sort(candidates, [](const CubeShadowCandidate& a, const CubeShadowCandidate& b) {
        // Equal scores fall back to the light index, which keeps the order repeatable.
        return a.score != b.score ? a.score > b.score : a.lightIndex < b.lightIndex;
    });

    // When this holds, scored exceeds a positive budget, so candidates[0] exists. With a budget of
    // 2, three candidates and a best score of 8, anything under 0.5 is weak, even if a place is
    // free.
    const bool contested = budget > 0 && budget < plan.counters.scored;
    const float threshold = contested ? candidates[0].score * kWeakShare : 0;
    for (const CubeShadowCandidate& candidate : candidates) {
        if (candidate.score < threshold) {
            ++plan.counters.weak;
        } else if (std::ssize(plan.records) == budget) {
            ++plan.counters.overBudget;
        } else {
            Select(candidate, plan);
        }
    }
}
