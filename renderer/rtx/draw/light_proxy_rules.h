#pragma once

#include <cstdint>
#include <span>

// How a scene chooses the few surface-light proxies that the ray tracer turns into lights: each visible proxy is
// scored by brightness, reach, facing and place in view, and the best are taken.

/// The most proxies a scene carries to the back end.
constexpr int kRtMaxSceneProxies = 16;

/// How many proxies a scene may take, from rtx_rt_surface_light_max.
int rtx_surface_light_limit(bool registered, float setting);

/// What a proxy's score is made of.
struct RtProxyScoreTerms {
    /// The largest channel of its colour.
    float brightest_channel;
    float reach, intensity, scale;
    /// How much it faces the view, and how central it is in view (0 or less: not at all).
    float facing, in_view;
    /// From the view origin, squared.
    float distance_squared;
};
/// 0 for a proxy that gives no light or is not seen; else its brightness weighted by how much of its reach the view
/// is within.
float rtx_light_proxy_score(const RtProxyScoreTerms& terms);

/// The proxies chosen among `scores`, best first; a proxy whose `visible` flag is clear is never taken, nor one that
/// scores 0. A tie goes to the earlier proxy. Returns how many were taken.
int rtx_pick_light_proxies(std::span<const float> scores, std::span<const uint8_t> visible, int limit,
                           std::span<int, kRtMaxSceneProxies> picks);
