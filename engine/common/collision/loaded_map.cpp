/*
 * Keeps the one loaded map and gives the other collision code access to it. Loading empties the
 * current map first, builds the new one to the side from the file's bytes, and moves it into place
 * as the last step. Pointers and references handed out here lead into that single map, so they
 * must not be kept across a load or a reset.
 */
#include "engine/common/collision/loaded_map.h"

#include <algorithm>

#include "base/bytes/hash.h"
#include "base/host.h"

namespace {

constexpr unsigned kAllVisibleRowAlignment = 32;

LoadedMap current;
// Answers for the world handle when there are no models, as before the first load.
const HullModel emptyWorld = {};

std::vector<LeafTreeNode> LinkNodes(const BspFile& file) {
    std::vector<LeafTreeNode> nodes;
    for (const BspNode& node : file.nodes) {
        const BspPlane& plane = file.planes[node.plane];
        // Each node gets its own copy of the plane. The nodes keep their order, because children
        // refer to them by number.
        nodes.push_back({B_MakePlane(plane.normal, plane.dist), node.children});
    }
    return nodes;
}

int AreaCount(const BspFile& file) {
    int count = 0;
    // Areas -1, 0 and 2 give a count of 3; leaves with area -1 add nothing.
    for (const BspLeaf& leaf : file.leaves) count = std::max(count, leaf.area + 1);
    return count;
}

}  // namespace

LoadedMap& CM_Map() { return current; }

int CM_LoadMapFromMemory(const char* name, ByteSpan bytes) {
    // The name is copied before the reset below, since a caller may pass the very pointer that
    // CM_MapName returned.
    LoadedMap map = {.name = name, .checksum = static_cast<int>(B_Crc32(bytes))};
    CM_ResetMapState();

    BspFile file;
    const std::string fault = BSP_Read(bytes, "CM_LoadMap", map.name.c_str(), file);
    if (!fault.empty()) B_HostError("%s", fault.c_str());
    if (file.models.size() > kMaxInlineModels) {
        B_HostError("CM_LoadMap: %s has more than %i models", map.name.c_str(), kMaxInlineModels);
    }
    if (!CM_BuildHulls(file, map.shapes)) B_HostError("CM_LoadMap: %s is too complex", map.name.c_str());

    map.nodes = LinkNodes(file);
    map.areas = AreaGraph(AreaCount(file));
    if (file.visibility.rows.empty()) file.visibility.clusterCount = file.LeafClusterCount();
    // Also the answer for a point outside every cluster, so it is there whether or not the map has visibility.
    map.allVisible.assign(B_AlignUp(std::max(file.visibility.clusterCount, 1), kAllVisibleRowAlignment), UINT8_MAX);
    // These moves come last because the steps above still read the file's leaves and cluster
    // count.
    map.visibility = std::move(file.visibility);
    map.leaves = std::move(file.leaves);
    map.entities = std::move(file.entities);
    current = std::move(map);
    return current.checksum;
}

void CM_ResetMapState() { current = LoadedMap(); }

const char* CM_MapName() { return current.name.c_str(); }

int CM_MapChecksum() { return current.checksum; }

const char* CM_EntityText() { return current.entities.c_str(); }

int CM_InlineModelCount() { return static_cast<int>(current.shapes.models.size()); }

ClipHandle CM_InlineModel(int number) {
    if (!B_InRange(number, CM_InlineModelCount())) B_HostError("CM_InlineModel: the map has no model %i", number);
    return number;
}

ClipHandle CM_BoxClipHandle(Vec3 mins, Vec3 maxs, bool capsule) {
    // There is one temporary shape for all callers, so a handle means this box only until the next
    // call.
    current.temporaryShape = {mins, maxs};
    return capsule ? kClipCapsule : kClipBox;
}

const HullModel& CM_HullModel(ClipHandle model) {
    if (B_InRange(model, CM_InlineModelCount())) return current.shapes.models[model];
    if (model != kClipWorld) B_HostError("CM_HullModel: handle %i out of range", model);
    return emptyWorld;
}

Bounds CM_ModelBounds(ClipHandle model) {
    return CM_IsTemporary(model) ? current.temporaryShape : CM_HullModel(model).bounds;
}

void CM_DrawCollisionDebug(DebugPolygonDrawer draw) {
    constexpr int kRed = 1;
    constexpr int kBlue = 4;
    if (current.lastFacetHit == kNoFacet) return;
    const Facet& hit = current.shapes.facets[current.lastFacetHit];
    for (const Facet& facet : current.shapes.facets) {
        if (facet.surface != hit.surface) continue;
        // The loop refers to the stored facets themselves, so comparing addresses picks out the
        // one that was hit.
        draw(&facet == &hit ? kRed : kBlue, static_cast<int>(facet.corners.size()), facet.corners[0].data());
    }
}
