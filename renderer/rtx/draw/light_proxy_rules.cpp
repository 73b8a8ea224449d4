/*
 * Turns a setting into a proxy limit, rates single proxies, and picks the best-rated by repeated
 * scans, without allocating or keeping state between calls.
 */
#include "renderer/rtx/draw/light_proxy_rules.h"

#include <algorithm>

#include "base/math/scalar.h"

int rtx_surface_light_limit(bool registered, float setting) {
    // An unregistered setting is ignored and gives the full 16.
    if (!registered) return kRtMaxSceneProxies;
    // Clamping comes before the conversion, so 40 gives 16 and -3 gives 0.
    return B_FloatToInt(std::clamp(setting, 0.0f, float(kRtMaxSceneProxies)));
}

float rtx_light_proxy_score(const RtProxyScoreTerms& terms) {
    if (terms.brightest_channel <= 0 || terms.reach <= 0 || terms.intensity <= 0 || terms.scale <= 0) return 0;
    if (terms.facing <= 0 || terms.in_view <= 0) return 0;
    const float reach_squared = terms.reach * terms.reach;
    // With reach 100 and the other factors 1, distance 0 scores about 1 and distance 100 about
    // 0.5.
    return terms.brightest_channel * terms.scale * terms.intensity * terms.facing * terms.in_view * reach_squared /
           (terms.distance_squared + reach_squared + 1.0f);
}

int rtx_pick_light_proxies(std::span<const float> scores, std::span<const uint8_t> visible, int limit,
                           std::span<int, kRtMaxSceneProxies> picks) {
    const size_t count = std::min(scores.size(), visible.size());
    const int most = std::min(limit, kRtMaxSceneProxies);
    int picked = 0;
    // One pick per pass: scores 2, 5, 5, all visible, with limit 2 give 1, then 2. A limit of 0 or
    // less picks nothing.
    while (picked < most) {
        int best = -1;
        for (size_t i = 0; i < count; ++i) {
            if (!visible[i] || std::find(picks.begin(), picks.begin() + picked, int(i)) != picks.begin() + picked)
                continue;
            if (best < 0 || scores[i] > scores[best]) best = int(i);
        }
        // The best one left scores 0 or less, so no later pass could find better.
        if (best < 0 || scores[best] <= 0) break;
        picks[picked++] = best;
    }
    return picked;
}
