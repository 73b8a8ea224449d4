/*
 * Records where each entity is, for collision searches and for sight. SV_LinkEntity stores an
 * entity's grown bounds and files its number in the sectors, which SV_EntitiesInBox searches.
 * Clusters and areas are worked out from the same bounds when a Viewpoint or an area portal first
 * asks for them. An entity must be linked again after it moves or changes shape, or the searches
 * go on using its old bounds. SV_ClearWorld has to fit the sectors to a map before anything is
 * linked in it.
 */
#include "engine/server/world/world.h"

#include <algorithm>
#include <vector>

#include "base/fixed_vector.h"
#include "base/text/numbers.h"
#include "engine/common/collision/collision.h"
#include "engine/common/error.h"
#include "engine/server/game/game_module.h"
#include "engine/server/world/sectors.h"

namespace {

/// A sweep stops a little short of a surface, so an entity's bounds reach a little further than it does.
constexpr float kLinkMargin = 1;
constexpr size_t kMaxEntityLeaves = 128;
constexpr size_t kMaxEntityClusters = 16;
constexpr int kNoArea = -1;

using AreaPair = std::array<int, 2>;

/// Where an entity is for the purposes of sight.
struct Placement {
    FixedVector<int, kMaxEntityClusters> clusters;
    bool everywhere = false;              ///< It touches more clusters than can be listed.
    AreaPair areas = {kNoArea, kNoArea};  ///< A door stands in two.
};

// The box and placement outlast an unlink, so that linking again in the same place can reuse them.
struct Link {
    bool linked = false;
    Bounds box{};
    /// A player is linked for each command but looked at once a frame, so the placement is found only when asked for.
    bool placed = false;
    Placement placement;
};

WorldSectors sectors;
std::array<Link, kMaxGameEntities> links;
/// Once for each time that it was opened.
std::vector<AreaPair> openPortals;

Placement FindPlacement(const Bounds& box) {
    int leaves[kMaxEntityLeaves];
    const auto count = static_cast<size_t>(CM_LeavesInBox(box.mins, box.maxs, leaves).count);
    Placement found;
    // A full list can't be told from one that was cut short, so it counts as too many.
    found.everywhere = count == kMaxEntityLeaves;
    for (const int leaf : std::span(leaves, count)) {
        // The first area takes slot 0 and a different one slot 1. Leaves in areas 2, 2 and 5 give
        // {2, 5}; a further leaf in area 7 would replace the 5.
        if (const int area = CM_LeafArea(leaf); area >= 0 && area != found.areas[0]) {
            found.areas[found.areas[0] == kNoArea ? 0 : 1] = area;
        }
        const int cluster = CM_LeafCluster(leaf);
        if (cluster < 0 || std::find(found.clusters.begin(), found.clusters.end(), cluster) != found.clusters.end())
            continue;
        // The loop goes on after the list is full, because later leaves can still add an area.
        if (!found.clusters.push_back(cluster)) found.everywhere = true;
    }
    return found;
}

const Placement& PlacementOf(int number) {
    Link& link = links[static_cast<size_t>(number)];
    if (!link.placed) link.placement = FindPlacement(link.box);
    link.placed = true;
    return link.placement;
}

/// The shape that clients predict collisions with.
int32_t PackSolid(const SharedEntity& entity) {
    if (entity.isBrushModel) return kSolidBrushModel;
    if (!(entity.contents & (kContentsSolid | kContentsBody))) return 0;
    const auto byte = [](float size) { return static_cast<int32_t>(B_ClampFloat(1, UINT8_MAX, size)); };
    // One byte each for half width, depth below the origin and biased height. Only maxs.x is sent
    // for the width. A box with maxs.x 15 and mins.z -24 puts 15 and 24 in the first two.
    const int32_t packed = byte(entity.maxs.x) | byte(-entity.mins.z) << kSolidDepthShift |
                           byte(entity.maxs.z + kSolidHeightBias) << kSolidHeightShift;
    // Keeps a very large box from packing to the value that marks a brush model.
    return std::min(packed, kSolidBrushModel - 1);
}

Bounds WorldBoundsOf(const SharedEntity& entity) {
    if (entity.isBrushModel && entity.currentAngles != kVecZero) {
        // A sphere's bounds around the origin hold the model at whatever angle it has turned to.
        return Bounds::Around(entity.currentOrigin, B_BoundsRadius(entity.mins, entity.maxs));
    }
    return Bounds{entity.mins, entity.maxs}.Moved(entity.currentOrigin);
}

}  // namespace

void SV_ClearWorld() {
    sectors = WorldSectors(CM_ModelBounds(kClipWorld));
    links.fill({});
    openPortals.clear();
}

void SV_ResetWorld() {
    // A pair is listed once for each opening, so it is closed as many times as it was opened. This
    // must come before the list is cleared.
    for (const AreaPair& areas : openPortals) CM_SetAreaPortalOpen(areas[0], areas[1], false);
    SV_ClearWorld();
}

void SV_UnlinkEntity(SharedEntity& entity) {
    const int number = SV_NumberOfGameEntity(&entity);
    Link& link = links[static_cast<size_t>(number)];
    // Removal uses the box that the entity was filed under, since its present bounds may already
    // differ.
    if (link.linked) sectors.Remove(number, link.box);
    link.linked = false;
    entity.linked = false;
}

void SV_LinkEntity(SharedEntity& entity) {
    // Has to come first, while link.box still holds the old box that the sectors know.
    SV_UnlinkEntity(entity);
    const int number = SV_NumberOfGameEntity(&entity);
    const Bounds box = WorldBoundsOf(entity).Grown(kLinkMargin);
    Link& link = links[static_cast<size_t>(number)];
    // An entity that is linked again with equal bounds keeps its placement; any change of the box
    // makes it stale.
    link.placed = link.placed && link.box == box;
    link.box = box;
    link.linked = true;
    sectors.Add(number, box);

    entity.state.solid = PackSolid(entity);
    entity.absMin = box.mins;
    entity.absMax = box.maxs;
    entity.linked = true;
    entity.linkCount = B_WrappingAdd(entity.linkCount, 1);
}

void SV_SetBrushModel(SharedEntity& entity, const char* name) {
    if (!name) Com_RaiseError(kErrorDrop, "SV_SetBrushModel: NULL");
    if (name[0] != '*') Com_RaiseError(kErrorDrop, "SV_SetBrushModel: %s isn't a brush model", name);
    // The name "*3" gives model index 3.
    entity.state.modelindex = B_TextToInt(name + 1);
    const Bounds bounds = CM_ModelBounds(CM_InlineModel(entity.state.modelindex));
    entity.mins = bounds.mins;
    entity.maxs = bounds.maxs;
    entity.isBrushModel = true;
    // Lets the entity pass every test against a sweep's mask, so that the model's own brushes
    // decide what is hit.
    entity.contents = kMaskAll;
    SV_LinkEntity(entity);
}

void SV_SetAreaPortalOpen(const SharedEntity& entity, bool open) {
    AreaPair areas = PlacementOf(SV_NumberOfGameEntity(&entity)).areas;
    // A portal joins two areas, so an entity that touches fewer has none to change.
    if (areas[1] == kNoArea) return;
    // Sorted, so that a close finds the pair whichever area was found first: {5, 2} and {2, 5}
    // both become {2, 5}.
    if (areas[0] > areas[1]) std::swap(areas[0], areas[1]);
    if (open) {
        openPortals.push_back(areas);
    } else {
        const auto opened = std::find(openPortals.begin(), openPortals.end(), areas);
        // A close without an opening on record changes nothing. Otherwise it takes back exactly
        // one.
        if (opened == openPortals.end()) return;
        openPortals.erase(opened);
    }
    CM_SetAreaPortalOpen(areas[0], areas[1], open);
}

std::span<int> SV_EntitiesInBox(const Bounds& box, std::span<int> numbers) {
    size_t count = 0;
    sectors.Near(box).ForEach([&](int number) {
        // The sectors only give candidates; the stored box decides. Once `numbers` is full,
        // further entities are dropped without notice.
        if (count < numbers.size() && links[static_cast<size_t>(number)].box.Overlaps(box)) numbers[count++] = number;
    });
    return numbers.first(count);
}

Viewpoint::Viewpoint(Vec3 eye) {
    const int leaf = CM_LeafAtPoint(eye);
    const int cluster = CM_LeafCluster(leaf);
    visible_ = cluster < 0 ? nullptr : CM_ClusterVisRow(cluster);
    area_ = CM_LeafArea(leaf);
}

bool Viewpoint::Reaches(int area) const {
    // A negative area is never reached. From a viewpoint without an area, every other one is.
    return area >= 0 && (area_ < 0 || area == area_ || CM_AreasConnected(area_, area));
}

bool Viewpoint::SeesPoint(Vec3 point) const {
    const int leaf = CM_LeafAtPoint(point);
    // Unlike SeesEntity, this sees nothing from a viewpoint without an area.
    return area_ >= 0 && SeesCluster(CM_LeafCluster(leaf)) && Reaches(CM_LeafArea(leaf));
}

bool Viewpoint::SeesEntity(int number) const {
    const Placement& placement = PlacementOf(number);
    const auto sees = [this](int cluster) { return SeesCluster(cluster); };
    // Too many clusters to list counts as visible here, but the areas must still connect.
    if (!placement.everywhere && std::none_of(placement.clusters.begin(), placement.clusters.end(), sees)) return false;
    // Either side is enough for an entity that stands in two areas. An empty slot is negative and
    // reaches nothing.
    return Reaches(placement.areas[0]) || Reaches(placement.areas[1]);
}
