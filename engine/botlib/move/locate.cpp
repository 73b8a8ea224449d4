/*
 * Finds the area from which routing can start for a point or a player. BotMove_FuzzyArea prefers
 * the point's own area, then probes a little upward, then a grid of lines around it.
 * BotMove_AreaUnderOrigin first asks what the player stands on: a mover used by routes answers
 * with its destination, and otherwise the fuzzy search runs, if need be again from the floor
 * below.
 */
#include "engine/botlib/move/locate.h"

#include "abi/world/contents.h"
#include "engine/botlib/move/movers.h"
#include "engine/botlib/move/probes.h"
#include "engine/botlib/physics/queries.h"
#include "engine/botlib/routing/routing.h"
#include "engine/botlib/world/entities.h"
#include "engine/botlib/world/host_collision.h"
#include "engine/botlib/world/sampling.h"

namespace {

constexpr int kMaxAreasOnLine = 10;
constexpr float kRiseToArea = 4;
constexpr float kSearchHeights[] = {12, 0, -12};
constexpr float kSearchOffsets[] = {8, 0, -8};

constexpr float kUnderfootDepth = 3;
constexpr float kDeepestFloor = 800;

bool HasLinks(int area) { return area && AAS_AreaReachability(area); }

/// Looks along short lines from one point for the nearest area that has links.
class AreaSearch {
public:
    // The own area has no links here, but stays the fallback when no better one turns up.
    AreaSearch(Vec3 origin, int ownArea) : origin_(origin), anyArea_(ownArea) {}

    void LookAlong(Vec3 offset) {
        int areas[kMaxAreasOnLine];
        Vec3 entries[kMaxAreasOnLine];
        const int count = AAS_TraceAreas(origin_, origin_ + offset, areas, entries, kMaxAreasOnLine);
        for (int i = 0; i < count; ++i) {
            if (!anyArea_) anyArea_ = areas[i];
            // Distance is measured to where the line enters the area, so at equal distance the
            // area found first is kept.
            const float distance = DistanceSquared(origin_, entries[i]);
            if (HasLinks(areas[i]) && (!nearest_ || distance < nearestDistance_)) {
                nearest_ = areas[i];
                nearestDistance_ = distance;
            }
        }
    }

    bool Succeeded() const { return nearest_ != 0; }
    int Result() const { return Succeeded() ? nearest_ : anyArea_; }

private:
    Vec3 origin_;
    int anyArea_;
    int nearest_ = 0;
    float nearestDistance_ = 0;
};

/// Where the mover under a player is going to; 0 when it is no mover that routes use.
int DestinationOfMover(int moverEntity) {
    const int model = AAS_EntityModelindex(moverEntity);
    const std::optional<MoverKind> kind = BotMove_KindOfModel(model);
    // An empty kind, from a model number out of range, differs from both values and so gives 0
    // too.
    if (kind != MoverKind::kElevator && kind != MoverKind::kBobbingPlatform) return 0;
    return AAS_ReachabilityRecord(AAS_NextMoverReachability(0, model)).area;
}

}  // namespace

int BotMove_FuzzyArea(Vec3 origin) {
    const int ownArea = AAS_PointAreaNum(origin);
    if (HasLinks(ownArea)) return ownArea;

    AreaSearch search(origin, ownArea);
    search.LookAlong(kVecUp * kRiseToArea);
    for (const float z : kSearchHeights) {
        // Tested between heights, not between lines: the nine lines of one height are compared
        // with each other, but a hit at 12 ends the search even if an area at 0 would be nearer.
        if (search.Succeeded()) break;
        for (const float x : kSearchOffsets) {
            for (const float y : kSearchOffsets) search.LookAlong({x, y, z});
        }
    }
    return search.Result();
}

int BotMove_AreaUnderOrigin(const Vec3& origin, int entity) {
    const std::optional<int> support = BotMove_EntityUnderfoot(origin, AAS_PRESENCE_CROUCH, entity);
    if (!support) return BotMove_FuzzyArea(origin);
    // A 0 here means an ordinary entity, and the search goes on as if on the floor.
    if (const int destination = DestinationOfMover(*support)) return destination;

    const int area = BotMove_FuzzyArea(origin);
    if (AAS_InLiquid(origin) || HasLinks(area)) return area;
    // Something without links may hold the player up, so the floor is sought through entities, up
    // to 800 units down. If the box starts in solid there is no drop to follow, and the first area
    // stands.
    const AasTrace drop =
        AAS_TraceBoundingBox(origin, origin - kVecUp * kDeepestFloor, AAS_PRESENCE_CROUCH, kIgnoreAllEntities);
    return drop.startsInSolid ? area : BotMove_FuzzyArea(drop.endPosition);
}

std::optional<int> BotMove_EntityUnderfoot(Vec3 origin, int presenceType, int entity) {
    const Vec3 below = origin - kVecUp * kUnderfootDepth;
    return BotMove_EntityHit(AAS_HostTrace(origin, AAS_PresenceBox(presenceType), below, entity, kMaskDeadSolid));
}
