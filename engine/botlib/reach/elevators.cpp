#include <array>

#include "engine/botlib/reach/rule_helpers.h"
#include "engine/botlib/reach/rules.h"
#include "engine/botlib/world/map_entities.h"

namespace {

constexpr const char* kClassName = "func_plat";
constexpr float kDefaultLip = 8;
constexpr float kDefaultSpeed = 200;
constexpr float kHundredthsPerSecond = 100;

/// The heights of the samples are reckoned from this far above the platform.
constexpr float kDeckClearance = 2;
constexpr float kSampleHeight = 16;
constexpr int kSampleTries = 16;
constexpr float kSampleSpacing = 4;
constexpr float kRiderHeight = 32;

constexpr float kBoardingMargin = 1;
/// The way off is looked for in this many rings around the platform.
constexpr int kExitRings = 3;
constexpr float kRingSpacing = 4;
constexpr float kWaitingDistance = 24;

struct Elevator {
    int model;
    Bounds box;  ///< At the top of its way.
    float height;
    int travelType;
    float time;

    Vec3 Top() const { return Horizontal(box.Center()) + kVecUp * (box.maxs.z + kDeckClearance); }
    Vec3 Bottom() const { return Top() - kVecUp * height; }
};

/// The middles of the sides of a box and then its corners, at a height.
std::array<Vec3, 8> PointsAround(const Bounds& box, float z) {
    const auto [west, south, bottom] = box.mins;
    const auto [east, north, top] = box.maxs;
    const Vec3 middle = box.Center();
    return {{{west, middle.y, z},
             {middle.x, north, z},
             {east, middle.y, z},
             {middle.x, south, z},
             {west, north, z},
             {east, north, z},
             {east, south, z},
             {west, south, z}}};
}

/// Raises the point into an area that holds a player and where it passes the test. 0 when there is none.
int RaiseIntoArea(Vec3& point, auto test) {
    for (int i = 0; i < kSampleTries; ++i, point.z += kSampleSpacing) {
        const int area = AAS_PointAreaNum(point);
        if (AAS_AreaHoldsPlayer(area) && test(point)) return area;
    }
    return 0;
}

/// True when a link was made to one of the places around `ring`.
bool LinkToExits(const Elevator& elevator, int from, Vec3 start, const Bounds& ring) {
    const auto isFreeFromDeck = [rider = elevator.Top() + kVecUp * kRiderHeight](Vec3 point) {
        return AAS_TraceBoundingBox(rider, point + kVecUp, AAS_PRESENCE_CROUCH, kIgnoreAllEntities).fraction >= 1;
    };
    bool linked = false;
    for (Vec3 exit : PointsAround(ring, elevator.Top().z + kSampleHeight)) {
        const int to = RaiseIntoArea(exit, isFreeFromDeck);
        if (to == from || !AAS_AreaIsGrounded(to) || AAS_LinkExists(from, to) || ring.Contains(start)) continue;
        linked |= AAS_AddLink(
            {from, to, elevator.travelType, elevator.time, start, exit, elevator.model, B_FloatToInt(elevator.height)});
    }
    return linked;
}

void LinkFrom(const Elevator& elevator, int area, Vec3 boarding) {
    if (!area) return;
    const Vec3 start = boarding + Horizontal(Normalized(boarding - elevator.Bottom())) * kWaitingDistance;
    for (float ring = 1; ring <= kExitRings; ++ring) {
        if (LinkToExits(elevator, area, start, elevator.box.Grown(kBoardingMargin + ring * kRingSpacing))) return;
    }
}

void LinkElevator(int entity, const PlacedModel& model) {
    const float lip = AAS_BSPEntityFloatOr(entity, "lip", kDefaultLip);
    const float height = AAS_BSPEntityFloatOr(entity, "height", model.box.Size().z - lip);
    const float speed = AAS_BSPEntityFloatOr(entity, "speed", kDefaultSpeed);
    const Elevator elevator = {model.number, model.box, height, AAS_TRAVEL_ELEVATOR | AAS_NotTeamBits(entity),
                               AAS_LinkCosts().startElevator + height * kHundredthsPerSecond / speed};

    for (Vec3 boarding : PointsAround(model.box.Grown(kBoardingMargin), elevator.Bottom().z + kSampleHeight)) {
        const int area = RaiseIntoArea(boarding, [](Vec3) { return true; });
        LinkFrom(elevator, area, boarding);
    }
    // For a player who already rides it.
    LinkFrom(elevator, AAS_PointAreaNum(elevator.Top() + kVecUp * kOriginHeight),
             elevator.Bottom() + kVecUp * kOriginHeight);
}

}  // namespace

void AAS_LinkElevators() {
    for (int entity = 0; (entity = AAS_FindBSPEntity("classname", kClassName, entity));) {
        if (const std::optional<PlacedModel> model = AAS_MoverModel(entity, kClassName)) LinkElevator(entity, *model);
    }
}
