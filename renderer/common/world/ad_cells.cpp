/*
 * Loads the map's advertisement rectangles, queues the surfaces of those that a view can see, and
 * gathers the occlusion queries that measure them. Loading keeps only the records that pass a
 * check and gives each kept cell a pair of queries. In each view the cells are tested for
 * visibility, but only the main view of the first scene records how they were seen and asks for
 * queries. Sample counts come back later and are matched to their cell by query name. The queries
 * must be released while the graphics context still exists.
 */
#include "renderer/common/world/ad_cells.h"

#include <algorithm>

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "renderer/common/backend.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/scene/culling.h"
#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/world/ad_reports.h"
#include "renderer/common/world/visibility.h"

namespace {

/// Of a name like "*12"; -1 for any other.
int64_t BrushModelNumber(std::string_view name) {
    const auto number = name.starts_with('*') ? B_ParseUnsignedDecimal(name.substr(1)) : std::nullopt;
    return number ? int64_t{*number} : -1;
}

// ReportFault uses these values as indexes into its names, so the two lists must keep the same
// order.
enum class AdFault { kNone, kNonFinite, kNoModel, kMultipleSurfaces, kNoSurface };

/// What is wrong with a record.
AdFault FindFault(const WorldMap& map, const BspAdvertisement& record, int64_t model) {
    if (!IsFinite(record.normal) || !std::ranges::all_of(record.corners, [](Vec3 v) { return IsFinite(v); })) {
        return AdFault::kNonFinite;
    }
    // This must come before the model is looked up: a name that is not a brush model's arrives
    // here as -1.
    if (!B_InRange(model, std::ssize(map.models))) return AdFault::kNoModel;
    const size_t surfaces = map.models[static_cast<size_t>(model)].surfaces.size();
    if (surfaces > 1) return AdFault::kMultipleSurfaces;
    // A model without surfaces shows nothing, which the ray-traced rules refuse at once.
    return surfaces == 0 && R_RayTracedWorldRules() ? AdFault::kNoSurface : AdFault::kNone;
}

void ReportFault(AdFault fault, int32_t cellId) {
    if (R_RayTracedWorldRules()) {
        if (fault == AdFault::kNonFinite) {
            R_DeveloperPrint("cell ID %d has non-finite advertisement geometry; ignoring it\n", cellId);
        } else {
            R_DeveloperPrint("cell ID %d has no single-surface brush model; ignoring it\n", cellId);
        }
        return;
    }
    constexpr const char* kFaultNames[] = {"", "non-finite advertisement geometry", "no brush model",
                                           "multiple surfaces", "no surface"};
    R_DeveloperPrint("cell ID %d has %s. It has been ignored.\n", cellId, kFaultNames[static_cast<int>(fault)]);
}

// Tests run from the potentially visible set to the surface's mark, the facing side and the view's
// planes. The result tells R_UpdateAdCells whether there is a sighting to record.
CullResult QueueIfVisible(const AdvertisementCell& cell) {
    const ViewSetup& view = frontEnd.view;
    const std::span<WorldSurface> surfaces = world->models[cell.modelIndex].surfaces;
    if (surfaces.empty() || !RE_PointInVisibleSet(view.pvsOrigin, cell.center)) return kCullOutside;
    WorldSurface& surface = surfaces.front();
    int& seenInView = world->SightOf(surface).seenInView;
    if (seenInView == frontEnd.viewCount) return cell.sighting.cull;
    // A viewer behind the rectangle or exactly in its plane does not see it: with normal (1, 0,
    // 0), centre x = 100 and viewer x = 90, the product is -10.
    if (Dot(view.origin - cell.center, cell.normal) <= 0) return kCullOutside;

    // Marked before the planes are tested, so a surface found outside them is not tested again in
    // this view.
    seenInView = frontEnd.viewCount;
    // With r_nocull set, a cell is drawn but never counts as wholly inside, so RecordSighting asks
    // for no queries.
    const CullResult cull = r_nocull->integer ? kCullClipped : R_CullPoints(cell.corners, view.SidePlanes());
    if (cull != kCullOutside) R_QueueDrawSurface(*surface.data, *surface.shader, surface.fogIndex, false);
    return cull;
}

void RecordSighting(AdvertisementCell& cell, CullResult cull, AdQueryList& queries) {
    const SceneState& scene = frontEnd.scene;
    const Vec3 normal = B_VecRotate(cell.normal, scene.viewAxis);
    cell.sighting = {.cull = cull,
                     .sceneArea = B_FloatToInt(static_cast<double>(scene.width) * scene.height),
                     .projectedNormal = {normal[kAxisLeft], normal[kAxisUp]}};
    // Only a cell wholly inside the view is measured. The push comes last in the condition, so
    // that a cell that fails the other tests takes no place in the list; the first cell to pass
    // gets slot 0.
    if (cull == kCullInside && cell.queries.depthEqual && queries.push_back({cell.queries, cell.corners})) {
        cell.sighting.querySlot = static_cast<int>(queries.size()) - 1;
    }
}

}  // namespace

void R_LoadAdvertisements(WorldMap& map, std::span<const BspAdvertisement> records) {
    // Counts all records, even those ignored below. At most 29 pass, so one pass over the cells
    // cannot fill the query list.
    if (records.size() >= kMaxOcclusionQueries) {
        R_Drop("R_LoadAdvertisements: number of advertisements exceeds level limit.\n");
    }
    const std::span<AdvertisementCell> cells = R_HunkArray<AdvertisementCell>(records.size());
    size_t count = 0;
    for (int i = 0; i < std::ssize(records); ++i) {
        const BspAdvertisement& record = records[i];
        const int64_t model = BrushModelNumber(B_FieldText(record.model));
        if (const AdFault fault = FindFault(map, record, model); fault != AdFault::kNone) {
            ReportFault(fault, record.cellId);
            continue;
        }
        // Kept cells are packed together while sourceIndex remembers the place in the lump: if
        // record 1 of 0..2 is faulty, cells 0 and 1 have source indexes 0 and 2. Queries are
        // created only for cells that are kept.
        cells[count++] = {.id = record.cellId,
                          .sourceIndex = i,
                          .modelIndex = static_cast<int>(model),
                          .center = map.models[static_cast<size_t>(model)].bounds.Center(),
                          .normal = record.normal,
                          .corners = record.corners,
                          .queries = Backend_CreateOcclusionQueries()};
    }
    map.adCells = cells.first(count);
}

AdQueryList R_UpdateAdCells() {
    AdQueryList queries;
    if (!world || world->adCells.empty() || (frontEnd.scene.flags & (RDF_NOWORLDMODEL | kSceneHyperspace)))
        return queries;
    R_MakeWorldCurrent();
    const bool mainView = frontEnd.view.sceneNumber == 1 && !frontEnd.view.IsThroughPortal();
    for (AdvertisementCell& cell : world->adCells) {
        // Cleared before the test, so that a cell out of sight does not keep the sighting of an
        // earlier frame. Other views queue cells too but leave the sightings alone.
        if (mainView) cell.sighting = {};
        const CullResult cull = QueueIfVisible(cell);
        if (mainView && cull != kCullOutside) RecordSighting(cell, cull, queries);
    }
    if (mainView) R_DebugAdsDump();
    return queries;
}

void R_NoteAdCellSamples(const OcclusionQueryPair& queries, const AdCellSamples& samples) {
    for (AdvertisementCell& cell : world->adCells) {
        // The first name alone identifies the pair. This needs a loaded world.
        if (cell.queries.depthEqual == queries.depthEqual) cell.samples = samples;
    }
}

void R_ReleaseAdCellQueries() {
    if (!world) return;
    for (AdvertisementCell& cell : world->adCells) {
        if (cell.queries.depthEqual) Backend_DeleteOcclusionQueries(cell.queries);
        // Zeroed names keep a second call from deleting them again, and keep RecordSighting from
        // asking for queries on this cell.
        cell.queries = {};
        cell.sighting = {};
    }
}

void RE_RefreshAdCells() {
    if (services.AdsFrameUpdate) services.AdsFrameUpdate();
}
