#include "renderer/common/backend.h"
#include "renderer/common/world/ad_cells.h"

// What the front end tells a back end about lights and queries that this one has no use for.

// Projected lights reach the static world through the tessellator: the front end draws a lit surface from its own
// vertices, never from the world buffer, so the buffer needs to know nothing of them.
void Backend_SetProjectedLights(std::span<const PackedLight>) {}
void Backend_NoteSurfaceLights(int, uint32_t) {}

// This back end makes no occlusion queries.
OcclusionQueryPair Backend_CreateOcclusionQueries() { return {}; }
void Backend_DeleteOcclusionQueries(const OcclusionQueryPair&) {}
