/*
 * Finds the leaves where points and boxes lie, and answers which clusters are visible and which
 * areas are connected. A walk starts at node 0 and goes down until the child number is negative,
 * which stands for a leaf. The cluster and area of that leaf then serve as keys to the visibility
 * rows and the area graph. All of it works on the map from CM_Map, where opening or closing
 * portals is the one change made here.
 */
#include "base/host.h"
#include "engine/common/collision/loaded_map.h"

namespace {

// Used as indexes into a node's children, so front must remain 0 and back 1.
enum ChildSide { kFront, kBack };

const BspLeaf& CheckedLeaf(int leaf, const char* caller) {
    if (!B_InRange(leaf, std::ssize(CM_Map().leaves))) B_HostError("%s: leaf %i out of range", caller, leaf);
    return CM_Map().leaves[leaf];
}

/// False when either stands for "inside a wall".
bool AreAreas(int first, int second, const char* caller) {
    if (first < 0 || second < 0) return false;
    const int count = CM_Map().areas.AreaCount();
    if (first >= count || second >= count) B_HostError("%s: area %i or %i out of range", caller, first, second);
    return true;
}

void CollectLeaves(const LoadedMap& map, int32_t child, const Bounds& box, std::span<int> list, BoxLeaves& found) {
    while (child >= 0) {
        const LeafTreeNode& node = map.nodes[child];
        const BoxSide side = B_BoxPlaneSide(box.mins, box.maxs, node.plane);
        // A box across the plane takes the front half by recursion, and the loop then goes on with
        // the back half.
        if (side == kBoxOnBothSides) CollectLeaves(map, node.children[kFront], box, list, found);
        child = node.children[side == kBoxInFront ? kFront : kBack];
    }
    const int leaf = BspLeafOfChild(child);
    // Noted even when the list is already full, because the walk does not stop there.
    if (map.leaves[leaf].cluster >= 0) found.lastLeaf = leaf;
    if (found.count < std::ssize(list)) list[found.count++] = leaf;
}

}  // namespace

int CM_LeafAtPoint(Vec3 point) {
    const std::vector<LeafTreeNode>& nodes = CM_Map().nodes;
    // Without a map, leaf 0 is the default leaf of LoadedMap, with cluster and area -1.
    if (nodes.empty()) return 0;
    int32_t child = 0;
    while (child >= 0) child = nodes[child].children[nodes[child].plane.DistanceTo(point) < 0 ? kBack : kFront];
    return BspLeafOfChild(child);
}

int CM_LeafCluster(int leaf) { return CheckedLeaf(leaf, "CM_LeafCluster").cluster; }

int CM_LeafArea(int leaf) { return CheckedLeaf(leaf, "CM_LeafArea").area; }

BoxLeaves CM_LeavesInBox(Vec3 mins, Vec3 maxs, std::span<int> leaves) {
    BoxLeaves found = {};
    if (!CM_Map().nodes.empty()) CollectLeaves(CM_Map(), 0, {mins, maxs}, leaves, found);
    return found;
}

int CM_ClusterCount() { return CM_Map().visibility.clusterCount; }

const uint8_t* CM_ClusterVisRow(int cluster) {
    const BspVisibility& visibility = CM_Map().visibility;
    if (visibility.rows.empty() || !B_InRange(cluster, visibility.clusterCount)) return CM_Map().allVisible.data();
    return &visibility.rows[cluster * visibility.rowBytes];
}

void CM_SetAreaPortalOpen(int firstArea, int secondArea, bool open) {
    if (AreAreas(firstArea, secondArea, "CM_SetAreaPortalOpen"))
        CM_Map().areas.SetPortalOpen(firstArea, secondArea, open);
}

bool CM_AreasConnected(int firstArea, int secondArea) {
    return AreAreas(firstArea, secondArea, "CM_AreasConnected") && CM_Map().areas.Connected(firstArea, secondArea);
}

int CM_AddConnectedAreas(std::span<uint8_t, kMaxAreaMaskBytes> mask, int area) {
    const int count = CM_Map().areas.AreaCount();
    for (int other = 0; other < count; ++other) {
        // Bits are only added, so the caller decides what the mask holds beforehand. A negative
        // area connects to everything; area 10 sets bit 2 of byte 1.
        if (area < 0 || CM_AreasConnected(area, other)) mask[other / 8] |= static_cast<uint8_t>(1 << other % 8);
    }
    return B_AlignUp(count, 8) / 8;
}
