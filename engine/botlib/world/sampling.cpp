/*
 * Finds the area that holds a point by walking down the tree of planes, and reads facts about
 * areas, faces and presence types from the world's tables. The presence and ordinal queries both
 * start from AAS_PointAreaNum and then look up the settings of the area found. Nothing here
 * changes the world.
 */
#include "engine/botlib/world/sampling.h"

#include "engine/botlib/support/host.h"
#include "engine/botlib/world/world.h"

namespace {

int LinkedAreasBeforeCluster(int cluster) {
    int count = 0;
    // For clusters with 0, 5 and 3 linked areas, the count before cluster 2 is 5.
    for (const AasCluster& earlier : aasWorld->clusters.Slice(0, cluster))
        count = B_WrappingAdd(count, earlier.reachabilityAreaCount);
    return count;
}

}  // namespace

int AAS_PointAreaNum(const Vec3& point) {
    if (!AAS_WorldLoaded()) {
        BotLib_Error("AAS_PointAreaNum: aas not loaded\n");
        return 0;
    }
    int child = kAasRootNode;
    // A positive child is another node, and anything else ends the walk: -7 means area 7, and 0
    // means solid. A point exactly on a plane goes to the second child.
    while (child > 0) {
        const AasNode& node = aasWorld->nodes[child];
        child = node.children[aasWorld->planes[node.plane].DistanceTo(point) > 0 ? 0 : 1];
    }
    return -child;
}

int AAS_PresenceAtPoint(Vec3 point) {
    if (!AAS_WorldLoaded()) return 0;
    const int area = AAS_PointAreaNum(point);
    return area ? aasWorld->areaSettings[area].presenceType : AAS_PRESENCE_NONE;
}

int AAS_PointAreaOrdinal(const Vec3* point) {
    if (!AAS_DataReady()) return 0;
    // The cluster count as the limit makes the sum run over all clusters.
    if (!point) return LinkedAreasBeforeCluster(aasWorld->clusters.size());
    const AasAreaSettings& area = aasWorld->areaSettings[AAS_PointAreaNum(*point)];
    if (area.reachabilityCount == 0) return 0;
    if (area.cluster >= 0) return B_WrappingAdd(LinkedAreasBeforeCluster(area.cluster), area.clusterArea);
    // A negative cluster is a portal number with its sign turned. Such an area belongs to two
    // clusters, and it takes its place from the front one.
    const AasPortal& portal = aasWorld->portals[-area.cluster];
    return B_WrappingAdd(LinkedAreasBeforeCluster(portal.frontCluster), portal.clusterArea[0]);
}

int AAS_AreaPresenceType(int area) {
    if (!AAS_WorldLoaded()) return 0;
    if (aasWorld->IsArea(area)) return aasWorld->areaSettings[area].presenceType;
    BotLib_Error("AAS_AreaPresenceType: invalid area number\n");
    return 0;
}

int AAS_AreaInfo(int area, AasAreaInfo* info) {
    if (!info) return 0;
    if (!aasWorld->IsArea(area)) {
        BotLib_Error("AAS_AreaInfo: areanum %d out of range\n", area);
        return 0;
    }
    const AasAreaSettings& settings = aasWorld->areaSettings[area];
    const AasArea& shape = aasWorld->areas[area];
    *info = {settings.contents, settings.flags, settings.presenceType, settings.cluster,
             shape.mins,        shape.maxs,     shape.center};
    return sizeof(AasAreaInfo);
}

int AAS_AreaReachability(int area) {
    if (aasWorld->areaSettings.Holds(area)) return aasWorld->areaSettings[area].reachabilityCount;
    AAS_ReportWorldError("AAS_AreaReachability: areanum %d out of range\n", area);
    return 0;
}

Bounds AAS_PresenceBox(int presenceType) {
    if (presenceType == AAS_PRESENCE_NORMAL) return kNormalPresenceBox;
    // The code goes on if BotLib_Fatal returns, and then the crouching box stands in for the
    // unknown type.
    if (presenceType != AAS_PRESENCE_CROUCH) BotLib_Fatal("AAS_PresenceTypeBoundingBox: unknown presence type\n");
    return kCrouchPresenceBox;
}

void AAS_PresenceTypeBoundingBox(int presenceType, Vec3& mins, Vec3& maxs) {
    const Bounds box = AAS_PresenceBox(presenceType);
    mins = box.mins;
    maxs = box.maxs;
}

bool AAS_FaceContainsPoint(int face, Vec3 point, float epsilon) {
    if (!AAS_WorldLoaded()) return false;
    const AasFace& record = aasWorld->Face(face);
    const Vec3 normal = aasWorld->planes[record.plane].normal;
    for (const int edge : aasWorld->EdgesOf(record)) {
        const Vec3 start = aasWorld->EdgeStart(edge);
        // With the edges running around the face, this points into it and is as long as the edge.
        // The tolerance therefore shrinks with length: an epsilon of 1 allows 1/64 unit outside an
        // edge of 64.
        const Vec3 inward = Cross(aasWorld->EdgeEnd(edge) - start, normal);
        // Only the position across the face is tested; the point's height above or below the plane
        // does not matter.
        if (Dot(point - start, inward) < -epsilon) return false;
    }
    return true;
}

const AasPlane* AAS_PlaneRecord(int plane) {
    return aasWorld->planes.Holds(plane) ? &aasWorld->planes[plane] : nullptr;
}
