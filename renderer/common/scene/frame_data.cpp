/*
 * Owns the storage that the scenes of a frame fill, taken from the hunk once and then reused by
 * resetting counts. The lists never grow, so their capacities are fixed at allocation.
 */
#include "renderer/common/scene/frame_data.h"

#include <algorithm>

#include "renderer/common/commands/command_list.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/settings/cvars.h"

FrameDataBlock frameData;

namespace {

/// Keeps a mistyped limit from exhausting the hunk at every start.
constexpr int kMaxPolygonLimit = 1 << 20;

template <typename Record>
FrameList<Record> HunkList(int capacity) {
    return FrameList<Record>(R_HunkArray<Record>(static_cast<size_t>(capacity)));
}

// A negative setting gives an empty list, and 2000000 is cut to 1048576.
int PolygonLimit(const CvarRecord& cvar) { return std::clamp(cvar.integer, 0, kMaxPolygonLimit); }

}  // namespace

void R_AllocFrameData() {
    // Replaces the whole block, so counts, limit and overflow flag start afresh along with the
    // storage.
    frameData = {.drawSurfaces = HunkList<DrawSurface>(kMaxDrawSurfaces),
                 .litSurfaces = HunkList<LitSurface>(kMaxDrawSurfaces),
                 .lights = HunkList<DynamicLight>(kMaxDynamicLights),
                 .entities = HunkList<SceneEntity>(MAX_REFENTITIES),
                 .polygons = HunkList<ScenePoly>(PolygonLimit(*r_maxpolys)),
                 .polygonVertices = HunkList<PolyVertex>(PolygonLimit(*r_maxpolyverts)),
                 .sortScratch = R_HunkArray<DrawSurface>(kMaxDrawSurfaces)};
}

void R_ResetFrameLists() {
    // The commands point into the lists below, so they are dropped together with them.
    R_ClearCommandList();
    frameData.drawSurfaces.Clear();
    frameData.litSurfaces.Clear();
    frameData.lights.Clear();
    frameData.entities.Clear();
    frameData.polygons.Clear();
    frameData.polygonVertices.Clear();
    frameData.drawSurfaceLimit = kMaxDrawSurfaces;
    frameData.overflowed = false;
}
