#pragma once

#include "renderer/common/scene/front_end.h"
#include "renderer/common/world/world.h"

/// The back end's names of two occlusion queries over one rectangle; 0 for none.
struct OcclusionQueryPair {
    uint32_t depthEqual;
    uint32_t depthLessOrEqual;
};

struct OcclusionQueryRecord {
    OcclusionQueryPair queries;
    std::array<Vec3, 4> corners;
};

/// In one frame. A map has fewer cells than this.
constexpr int kMaxOcclusionQueries = 30;
using AdQueryList = FixedVector<OcclusionQueryRecord, kMaxOcclusionQueries>;

/// How the first scene of a frame saw a cell.
struct AdCellSighting {
    CullResult cull = kCullOutside;
    int querySlot = -1;
    int sceneArea = 0;       ///< In pixels.
    Vec2 projectedNormal{};  ///< Along the view's left and up axes.
};

/// What the two queries over a cell last counted.
struct AdCellSamples {
    uint32_t depthEqual;
    uint32_t depthLessOrEqual;
};

/// A rectangle on a brush model where the game shows an advertisement.
struct AdvertisementCell {
    int id = 0;
    int sourceIndex = 0;  ///< In the map's lump.
    int modelIndex = 0;
    Vec3 center{};
    Vec3 normal{};
    std::array<Vec3, 4> corners{};
    OcclusionQueryPair queries{};
    AdCellSighting sighting;
    AdCellSamples samples{};
};

void R_LoadAdvertisements(WorldMap& map, std::span<const BspAdvertisement> records);
/// Queues the cells that the current view sees, and returns the queries to run after it is drawn.
AdQueryList R_UpdateAdCells();
/// The back end has read the results of a pair of queries.
void R_NoteAdCellSamples(const OcclusionQueryPair& queries, const AdCellSamples& samples);
/// RE_Shutdown calls this while the graphics context still exists.
void R_ReleaseAdCellQueries();

void RE_RefreshAdCells();
/// The command "advertlist".
void R_AdvertList_f();
