/*
 * Answers what can be seen from a point, using the tree's clusters, their visibility rows and the
 * scene's area mask. For a view, the leaves that its eye may see are stamped together with their
 * ancestors, so a walk from the root can skip a node without the current stamp. The stamps stay
 * valid until the vantage changes. Single queries use the same rows but keep their own small cache
 * of the last eye.
 */
#include "renderer/common/world/visibility.h"

#include <optional>
#include <utility>

#include "renderer/common/engine/services.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/settings/cvars.h"

namespace {

/// All that the visible set depends on.
struct Vantage {
    int cluster;
    // Part of the comparison so that switching r_novis marks the leaves anew.
    bool seesEverything;
    decltype(SceneDef::areaMask) areaMask;

    friend bool operator==(const Vantage&, const Vantage&) = default;
};
std::optional<Vantage> markedVantage;
// Raising this number unmarks all nodes at once, without a visit to them.
int visibleStamp;

/// Light after light is tested from the same eye.
struct PointCluster {
    Vec3 point;
    int cluster;
};
std::optional<PointCluster> lastEye;

// Index 10 is bit 2 of byte 1.
bool TestBit(const uint8_t* bits, int index) { return bits[index / 8] >> (index % 8) & 1; }

bool IsCluster(int cluster) { return B_InRange(cluster, world->clusterCount); }

/// `to` is the cluster of a leaf.
bool ClusterSees(const SceneDef& scene, int from, int to, int toArea) {
    // A set bit hides the area. An area outside the mask, such as -1, is not hidden by it.
    if (B_InRange(toArea, kSceneAreaMaskBytes * 8) && TestBit(scene.areaMask.data(), toArea)) return false;
    if (!world->visibility || !IsCluster(from)) return true;
    return TestBit(world->visibility + static_cast<size_t>(from) * world->visibilityRowBytes, to);
}

void MarkWithAncestors(WorldNode& leaf) {
    // A stamped node has stamped ancestors already, so the climb can stop at the first one it
    // meets.
    for (WorldNode* node = &leaf; node && node->visibleStamp != visibleStamp; node = node->parent) {
        node->visibleStamp = visibleStamp;
    }
}

}  // namespace

const WorldNode& R_PointInLeaf(Vec3 point) {
    if (!world) R_Drop("R_PointInLeaf: bad model");
    // The first node is the root. A point exactly on a plane goes to the back.
    const WorldNode* node = &world->nodes.front();
    while (!node->IsLeaf()) node = node->plane->DistanceTo(point) > 0 ? node->front : node->back;
    return *node;
}

bool R_PointClusterArea(Vec3 point, int& cluster, int& area) {
    cluster = area = -1;
    if (!world) return false;
    const WorldNode& leaf = R_PointInLeaf(point);
    cluster = leaf.cluster;
    area = leaf.area;
    return IsCluster(cluster);
}

bool R_ClusterVisibleFromPoint(const SceneDef& scene, Vec3 point, int cluster, int area) {
    if (!world || r_novis->integer) return true;
    if (!lastEye || lastEye->point != point) lastEye = {point, R_PointInLeaf(point).cluster};
    // An eye or a target outside the clusters has no row or bit to look up, so it counts as
    // visible.
    return !IsCluster(lastEye->cluster) || !IsCluster(cluster) || ClusterSees(scene, lastEye->cluster, cluster, area);
}

bool R_PointsMutuallyVisible(const SceneDef& scene, Vec3 from, Vec3 to) {
    int cluster, area;
    return !R_PointClusterArea(to, cluster, area) || R_ClusterVisibleFromPoint(scene, from, cluster, area);
}

bool RE_PointInVisibleSet(Vec3 from, Vec3 to) {
    const uint8_t* row = services.ClusterVisibility(R_PointInLeaf(from).cluster);
    const int cluster = R_PointInLeaf(to).cluster;
    // A null row lets every cluster through, but a target outside the clusters is refused, unlike
    // in the queries above.
    return IsCluster(cluster) && (!row || TestBit(row, cluster));
}

int R_MarkVisibleLeaves() {
    // The lock holds only once something has been marked, so the first view still gets its leaves.
    if (r_lockpvs->integer && markedVantage) return visibleStamp;
    const WorldNode& eyeLeaf = R_PointInLeaf(frontEnd.view.pvsOrigin);
    const Vantage vantage = {eyeLeaf.cluster, r_novis->integer || eyeLeaf.cluster < 0, frontEnd.scene.areaMask};
    // A change of r_showcluster forces one pass past the early return, so that the report appears
    // even if the eye has not moved.
    const bool reportAsked = std::exchange(r_showcluster->modified, false);
    if (vantage == markedVantage && !reportAsked) return visibleStamp;
    if (r_showcluster->integer) R_Print("cluster:%i  area:%i\n", eyeLeaf.cluster, eyeLeaf.area);

    markedVantage = vantage;
    ++visibleStamp;
    if (vantage.seesEverything) {
        // The node array contains the leaves as well, and the area mask plays no part here.
        for (WorldNode& node : world->nodes) node.visibleStamp = visibleStamp;
        return visibleStamp;
    }
    for (WorldNode& leaf : world->leaves) {
        if (IsCluster(leaf.cluster) && ClusterSees(frontEnd.scene, vantage.cluster, leaf.cluster, leaf.area)) {
            MarkWithAncestors(leaf);
        }
    }
    return visibleStamp;
}

int R_ViewCluster() { return markedVantage ? markedVantage->cluster : -1; }

void R_ForgetViewCluster() {
    // Both caches hold clusters of the old tree. The stamp is kept, so the next marking still gets
    // a new number.
    markedVantage.reset();
    lastEye.reset();
}
