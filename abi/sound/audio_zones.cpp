/*
 * Finds the zone that holds a point and the neighbour heard there through a portal. The index from
 * resolveZoneAt is what portalBlendAt takes as `zone`; it weighs that zone's portals and keeps the
 * strongest.
 */
#include "abi/sound/audio_zones.h"

#include <algorithm>

namespace {

// At closeness 0.5 linear and smooth give 0.5, ease-in 0.25 and ease-out 0.75.
float Shape(BlendCurve curve, float closeness) {
    switch (curve) {
        case kCurveLinear: return closeness;
        case kCurveEaseIn: return Square(closeness);
        case kCurveEaseOut: return 1 - Square(1 - closeness);
        case kCurveSmooth: break;
    }
    return (3 - 2 * closeness) * Square(closeness);
}

float PortalWeight(const AudioZonePortal& portal, Vec3 point) {
    const float distance = Distance(point, portal.bounds.NearestPoint(point));
    // The negated comparison also gives 0 for a distance that is NaN.
    if (portal.openness <= 0 || !(distance < portal.blendDistance)) return 0;

    const float closeness = B_ClampFloat(0, 1, 1 - distance / portal.blendDistance);
    const float weight = Shape(portal.blendCurve, closeness) * B_ClampFloat(0, 1, portal.openness);
    // At 96 of 192 units a fully open, smooth portal weighs 0.5, which the default maximum cuts to
    // 0.45.
    return weight > portal.minimumBlend ? std::min(weight, portal.maximumBlend) : 0;
}

bool Outranks(const AudioZone& a, const AudioZone& b) {
    if (a.priority != b.priority) return a.priority > b.priority;
    // Equal zones do not outrank each other, so the earlier one stays the owner.
    return AudioZone_Volume(a.bounds) < AudioZone_Volume(b.bounds);
}

}  // namespace

void AudioZone_NormalizePortal(AudioZonePortal& portal) {
    portal.openness = B_ClampFloat(0, 1, portal.openness);
    portal.blendDistance = B_ClampFloat(kMinPortalBlendDistance, kMaxPortalBlendDistance, portal.blendDistance);
    portal.minimumBlend = B_ClampFloat(0, 1, portal.minimumBlend);
    portal.maximumBlend = B_ClampFloat(0, 1, portal.maximumBlend);
    if (portal.minimumBlend > portal.maximumBlend) std::swap(portal.minimumBlend, portal.maximumBlend);
}

std::optional<size_t> resolveZoneAt(std::span<const AudioZone> zones, Vec3 point) {
    std::optional<size_t> owner;
    for (size_t i = 0; i < zones.size(); ++i) {
        if (zones[i].bounds.Contains(point) && (!owner || Outranks(zones[i], zones[*owner]))) owner = i;
    }
    return owner;
}

std::optional<PortalBlend> portalBlendAt(std::span<const AudioZone> zones, size_t zone, Vec3 point) {
    PortalBlend best = {0, 0};
    for (const AudioZonePortal& portal : zones[zone].portals) {
        if (portal.targetZone >= zones.size() || portal.targetZone == zone) continue;
        // Strictly greater, so the first of equal portals wins.
        if (const float weight = PortalWeight(portal, point); weight > best.weight) best = {portal.targetZone, weight};
    }
    if (best.weight > 0) return best;
    return std::nullopt;
}
