#pragma once

#include <algorithm>

#include "engine/botlib/world/world.h"

// The area world as the route searches see it. They run backwards, from the goal.

constexpr int kLongestTravelTime = UINT16_MAX;
constexpr int kNotInCluster = -1;

constexpr uint16_t AAS_CapTravelTime(int time) { return static_cast<uint16_t>(std::min(time, kLongestTravelTime)); }

/// A link, seen from the area that it leads into.
struct AasReverseLink {
    Vec3 end;
    int sourceArea;
    int travelFlags;  ///< Those that its type needs.
    uint16_t travelTime;
    uint8_t position;  ///< Among the links of its source area.
};

void AAS_BuildRouteGraph();
void AAS_ReleaseRouteGraph();

std::span<const AasReverseLink> AAS_LinksInto(int area);
/// The longest walk through a portal's area.
int AAS_PortalCrossingTime(int portal);

/// The portal that the area is, or null.
inline const AasPortal* AAS_PortalOfArea(int area) {
    const int cluster = aasWorld->areaSettings[area].cluster;
    return cluster < 0 ? &aasWorld->portals[-cluster] : nullptr;
}

/// The area's entry in the cluster's route tables; kNotInCluster when it has none there.
inline int AAS_ClusterLocalIndex(int cluster, int area) {
    if (cluster <= 0) return kNotInCluster;
    int index = kNotInCluster;
    if (const AasPortal* const portal = AAS_PortalOfArea(area)) {
        if (portal->backCluster == cluster) index = portal->clusterArea[1];
        if (portal->frontCluster == cluster) index = portal->clusterArea[0];
    } else if (aasWorld->areaSettings[area].cluster == cluster) {
        index = aasWorld->areaSettings[area].clusterArea;
    }
    return B_InRange(index, aasWorld->clusters[cluster].reachabilityAreaCount) ? index : kNotInCluster;
}
