#pragma once

#include "engine/botlib/routing/route_cache.h"

// Works out a route cache when a query needs one that is not there.

void AAS_SetupRouteSearch();
void AAS_ReleaseRouteSearch();

/// The times from the cluster's areas to a goal in it, without leaving it.
const AasRouteCache& AAS_AreaCacheFor(int cluster, int goalArea, int travelFlags);
/// The times from all portals to a goal in the cluster.
const AasRouteCache& AAS_PortalCacheFor(int cluster, int goalArea, int travelFlags);

/// How many caches of the type have been worked out since set-up.
int AAS_RouteSearchCount(RouteCacheType type);
