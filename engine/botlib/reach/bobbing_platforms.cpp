/*
 * Creates the links for riding "func_bobbing" platforms. For each one it works out the two ends of
 * the swing, collects the ways from nearby floors onto the platform at one end and off it at the
 * other, and links every usable pair. A way on starts from a waiting spot set back from the edge.
 * The ride's own data travels in the link's face and edge numbers, as packed by AasBobbingPath.
 */
#include "engine/botlib/physics/queries.h"
#include "engine/botlib/reach/nearest_edges.h"
#include "engine/botlib/reach/rule_helpers.h"
#include "engine/botlib/reach/rules.h"
#include "engine/botlib/support/log.h"
#include "engine/botlib/world/debug_draw.h"
#include "engine/botlib/world/map_entities.h"

namespace {

constexpr const char* kClassName = "func_bobbing";
constexpr float kDefaultSwing = 32;
constexpr size_t kVerticalAxis = 2;

// The limits of the way between a floor and the platform.
constexpr float kFurthestFloor = 192;
constexpr float kHighestClimb = 32;
constexpr float kHighestClimbOverGap = 16;
constexpr float kDeepestDescent = 128;
constexpr float kWidestStride = 32;
constexpr float kFaceEpsilon = 0.1f;
constexpr int kBoardingColor = 1;
constexpr int kLeavingColor = 2;

/// How far back from the edge a player waits.
constexpr float kWaitingDistance = 16;
constexpr int kMaxAreasBehindEdge = 10;

/// A way between an area and a platform.
struct Gangway {
    int area;
    Vec3 start;
    Vec3 end;
};

// A stride of up to 32 units may also climb. Anything wider has to be a fall without a jump: with
// the default settings, 100 units across and 100 down takes 0.5 seconds at 200 units per second
// and passes, while only 4 down would need 1000 and fails.
bool CanBeCrossed(Vec3 start, Vec3 end) {
    const float width = Length(Horizontal(end - start));
    const float rise = end.z - start.z;
    if (width > AAS_MaxJumpDistance() || rise > kHighestClimb || -rise > kDeepestDescent) return false;
    return width <= kWidestStride || AAS_JumpHorizontalSpeed(0, start, end);
}

/// The floor face of the area that comes nearest to the polygon; 0 when it has none.
int NearestFloor(int area, std::span<const Vec3> polygon, const AasPlane& plane, NearestPoints& nearest) {
    int best = 0;
    for (const int face : FacesWith(AAS_FACE_GROUND, area)) {
        const AasFace& floor = aasWorld->Face(face);
        const float formerDistance = nearest.distance;
        for (const int edge : aasWorld->EdgesOf(floor)) {
            // The remainder joins the last corner to the first, which closes the polygon.
            for (size_t i = 0; i < polygon.size(); ++i) {
                AAS_NearestEdgePoints(AAS_FloorEdge(floor, edge),
                                      {{polygon[i], polygon[(i + 1) % polygon.size()]}, plane}, nearest);
            }
        }
        // `nearest` is carried from face to face, so a face becomes the best one only if it
        // brought the distance down further.
        if (nearest.distance < formerDistance) best = face;
    }
    return best;
}

/// The ways from all floors onto a polygon, or from it onto them.
BotVector<Gangway> AAS_FaceLinksFromPoints(std::span<const Vec3> polygon, const AasPlane& plane, bool toward) {
    BotVector<Gangway> ways;
    // Area 0 stands for no area, so the search begins at 1.
    for (int area = 1; area < aasWorld->areas.size(); ++area) {
        NearestPoints nearest;
        const int face = NearestFloor(area, polygon, plane, nearest);
        if (nearest.distance > kFurthestFloor) continue;
        // The nearest points run from the floor to the polygon; leaving the platform swaps them.
        const Vec3 start = toward ? nearest.Start() : nearest.End();
        const Vec3 end = toward ? nearest.End() : nearest.Start();
        if (!CanBeCrossed(start, end)) continue;

        // A climb of more than 16 units is allowed only if the polygon's nearest point lies over
        // or under this very floor face, that is, with no gap to cross as well.
        const Vec3 underPolygon = AAS_PointOnFloor(aasWorld->InwardPlane(face), nearest.End());
        if (end.z - start.z > kHighestClimbOverGap && !AAS_FaceContainsPoint(face, underPolygon, kFaceEpsilon))
            continue;
        ways.push_back({area, start + kVecUp, end + kVecUp});
        AAS_ShowOneShotLine(ways.back().start, ways.back().end, toward ? kBoardingColor : kLeavingColor);
    }
    return ways;
}

/// Where the origin of a player is who stands in the middle of the platform.
Vec3 RiderOn(const Bounds& platform) {
    return Horizontal(platform.Center()) + kVecUp * (platform.maxs.z + kOriginHeight);
}

BotVector<Gangway> GangwaysOf(const Bounds& platform, bool toward) {
    const auto [west, south, bottom] = platform.mins;
    const auto [east, north, top] = platform.maxs;
    const float z = RiderOn(platform).z;
    // The deck is laid at the height of a rider's origin, not at the platform's top. The corners
    // go round in order, since NearestFloor takes neighbours in the list as the ends of a side.
    const Vec3 deck[] = {{east, north, z}, {east, south, z}, {west, south, z}, {west, north, z}};
    return AAS_FaceLinksFromPoints(deck, {kVecUp, z}, toward);
}

// Looks from one unit behind the edge to 16 units behind it. If a second area begins on that way,
// the spot is where it is entered, otherwise the far end. There is none when the way crosses no
// area or the spot lies in none.
std::optional<Vec3> WaitingSpot(Vec3 edge, Vec3 rider) {
    const Vec3 away = Normalized(Horizontal(edge - rider));
    const Vec3 furthest = edge + away * kWaitingDistance + kVecUp;
    int areas[kMaxAreasBehindEdge];
    Vec3 entries[kMaxAreasBehindEdge];
    const int count = AAS_TraceAreas(edge + away + kVecUp, furthest, areas, entries, kMaxAreasBehindEdge);
    const Vec3 spot = count > 1 ? entries[1] : furthest;
    return count > 0 && AAS_PointAreaNum(spot) ? std::optional(spot) : std::nullopt;
}

// `path` is a copy, so filling in this ride's ends does not disturb the ride in the other
// direction. Of each end only the centre along the axis of movement is kept.
void LinkRide(int entity, AasBobbingPath path, const Bounds& departure, const Bounds& arrival) {
    path.departure = static_cast<int16_t>(B_FloatToInt(departure.Center()[path.Axis()]));
    path.arrival = static_cast<int16_t>(B_FloatToInt(arrival.Center()[path.Axis()]));
    const int travelType = AAS_TRAVEL_FUNCBOB | AAS_NotTeamBits(entity);
    const BotVector<Gangway> waysOn = GangwaysOf(departure, true);
    const BotVector<Gangway> waysOff = GangwaysOf(arrival, false);
    for (const Gangway& on : waysOn) {
        const std::optional<Vec3> start = WaitingSpot(on.start, RiderOn(departure));
        for (const Gangway& off : waysOff) {
            // Written before the pair is tested, so a line in the log does not mean that a link
            // was added.
            BotLib_LogWrite("funcbob reach from area %d to %d\n", on.area, off.area);
            if (!start || !AAS_PointAreaNum(off.end)) continue;
            AAS_AddLink({on.area, off.area, travelType, AAS_LinkCosts().funcBob, *start, off.end, path.PackedFace(),
                         path.PackedEdge()});
        }
    }
}

void LinkPlatform(int entity, const PlacedModel& model) {
    AasBobbingPath path = {.model = model.number};
    AAS_BSPEntityInt(entity, "spawnflags", path.spawnFlags);
    Vec3 swing = kVecZero;
    // The swing goes both ways from the model's placed position: the default of 32 puts the two
    // ends 64 units apart.
    swing[path.Axis()] = AAS_BSPEntityFloatOr(entity, "height", kDefaultSwing);
    const Bounds first = model.box.Moved(-swing);
    const Bounds last = model.box.Moved(swing);

    const Vec3 start = first.Center();
    const Vec3 end = last.Center();
    BotLib_LogWrite("funcbob model %d, start = {%1.1f, %1.1f, %1.1f} end = {%1.1f, %1.1f, %1.1f}\n", model.number,
                    start.x, start.y, start.z, end.x, end.y, end.z);
    // A platform is left out entirely unless a rider at its middle would be inside an area at both
    // ends.
    if (!AAS_PointAreaNum(RiderOn(first)) || !AAS_PointAreaNum(RiderOn(last))) return;
    LinkRide(entity, path, first, last);
    // A sideways platform is worth riding both ways; a vertical one is linked only from `first` to
    // `last`, which is upwards for a positive height.
    if (path.Axis() != kVerticalAxis) LinkRide(entity, path, last, first);
}

}  // namespace

void AAS_LinkBobbingPlatforms() {
    // Each search continues from the entity found before, and a result of 0 ends the loop.
    for (int entity = 0; (entity = AAS_FindBSPEntity("classname", kClassName, entity));) {
        if (const std::optional<PlacedModel> model = AAS_MoverModel(entity, kClassName)) LinkPlatform(entity, *model);
    }
}
