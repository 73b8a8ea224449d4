/*
 * Gathers the target_location and info_camp entities of the loaded map into two lists and hands
 * them out as goals, locations by name and camp spots by index. Collecting empties both lists
 * before it walks the entities, so it can run again for the next map. Finds go in at the front, so
 * of two locations with the same name the lookup returns the later one in the map.
 */
#include "engine/botlib/goals/map_spots.h"

#include <algorithm>

#include "base/text/text.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/support/variables.h"
#include "engine/botlib/world/map_entities.h"
#include "engine/botlib/world/sampling.h"

namespace {

constexpr int kSpotNameSize = 128;
constexpr float kSpotReach = 8;

struct MapLocation {
    Vec3 origin;
    int area;
    char name[kSpotNameSize];

    // The box is relative to the origin and reaches 8 units to either side, so it is 16 units wide
    // on each axis.
    GoalRecord AsGoal() const { return {origin, area, Splat(-kSpotReach), Splat(kSpotReach)}; }
};

struct CampSpot {
    MapLocation place;
    float range;
    float weight;
    float wait;
    float random;
};

Immortal<BotVector<MapLocation>> locations;
Immortal<BotVector<CampSpot>> campSpots;

MapLocation ReadLocation(int mapEntity) {
    MapLocation location{};
    AAS_BSPEntityVector(mapEntity, "origin", location.origin);
    AAS_BSPEntityValue(mapEntity, "message", location.name, kSpotNameSize);
    location.area = AAS_PointAreaNum(location.origin);
    return location;
}

void AddCampSpot(int mapEntity) {
    CampSpot spot = {ReadLocation(mapEntity)};
    // A camp spot without an area is dropped with a message, whereas a location is kept even when
    // its area is 0.
    if (!spot.place.area) {
        const Vec3 origin = spot.place.origin;
        return BotLib_Message("camp spot at %1.1f %1.1f %1.1f in solid\n", origin.x, origin.y, origin.z);
    }
    AAS_BSPEntityFloat(mapEntity, "range", spot.range);
    AAS_BSPEntityFloat(mapEntity, "weight", spot.weight);
    AAS_BSPEntityFloat(mapEntity, "wait", spot.wait);
    AAS_BSPEntityFloat(mapEntity, "random", spot.random);
    campSpots->insert(campSpots->begin(), spot);
}

}  // namespace

void BotGoal_CollectMapSpots() {
    BotGoal_FreeMapSpots();
    for (int mapEntity = AAS_BSPEntityAfter(0); mapEntity; mapEntity = AAS_BSPEntityAfter(mapEntity)) {
        const std::string_view className = B_TextOrEmpty(AAS_BSPEntityText(mapEntity, "classname"));
        if (className == "target_location") locations->insert(locations->begin(), ReadLocation(mapEntity));
        if (className == "info_camp") AddCampSpot(mapEntity);
    }
    if (botLibSettings.developer) {
        BotLib_Message("%zu map locations\n", locations->size());
        BotLib_Message("%zu camp spots\n", campSpots->size());
    }
}

void BotGoal_FreeMapSpots() {
    locations.Reset();
    campSpots.Reset();
}

int BotGoal_Location(const char* name, GoalRecord& goal) {
    for (const MapLocation& location : *locations) {
        if (!B_SameTextNoCase(location.name, B_TextOrEmpty(name))) continue;
        goal = location.AsGoal();
        return true;
    }
    return false;
}

// Made for iteration: with two spots, index 0 returns 1, index 1 returns 2, and index 2 returns 0
// and leaves the goal untouched. A negative index counts as 0.
int BotGoal_CampSpot(int index, GoalRecord& goal) {
    index = std::max(index, 0);
    if (index >= std::ssize(*campSpots)) return 0;
    goal = (*campSpots)[static_cast<size_t>(index)].place.AsGoal();
    return index + 1;
}
