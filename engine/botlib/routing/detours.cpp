/*
 * Finds places to pass through on the way from a start to a goal. Each query first measures the
 * areas of the wanted kinds and marks those whose travel times suit. It then floods from each mark
 * still standing through shared faces, which gathers touching areas into a group and clears their
 * marks, and reports the group's most central area. Both tables are shared by all queries and
 * overwritten by each, so they must be set up for the loaded world first and two queries must not
 * overlap.
 */
#include "engine/botlib/routing/detours.h"

#include <algorithm>

#include "engine/botlib/routing/routing.h"
#include "engine/botlib/support/log.h"
#include "engine/botlib/world/world.h"

namespace {

// An area is midway when its times are within these shares of the direct route's.
constexpr double kFurthestFromStart = 1.1;
// With a direct time of 1000, an area may be up to 1100 from the start and up to 800 from the
// goal.
constexpr double kFurthestFromGoal = 0.8;

struct MidwayEntry {
    bool ungrouped;  ///< It is midway, and no group has taken it yet.
    uint16_t timeFromStart;
    uint16_t timeToGoal;
};

struct DetourTables {
    BotArray<MidwayEntry> midway;  ///< By area.
    // Scratch space for one group at a time. The span from GatherGroup points into it and holds
    // only until the next group is gathered.
    BotArray<int> group;
};

Immortal<DetourTables> tables;

struct Journey {
    Vec3 start;
    int startArea;
    int goalArea;
    int travelFlags;
    int directTime;
};

bool IsOfKind(int area, int kinds) {
    return kinds & kDetourAnyArea ||
           (kinds & kDetourClusterPortals && AAS_AreaHasContents(area, AAS_CONTENTS_CLUSTERPORTAL)) ||
           (kinds & kDetourMarkedAreas && AAS_AreaHasContents(area, AAS_CONTENTS_DETOURMARK));
}

MidwayEntry Measure(const Journey& journey, int area) {
    const int fromStart = AAS_GoalTravelTime(journey.startArea, &journey.start, area, journey.travelFlags);
    // A time of 0 means that there is no route. The empty entry returned then counts as not
    // midway.
    if (fromStart == 0 || fromStart > kFurthestFromStart * journey.directTime) return {};
    const int toGoal = AAS_GoalTravelTime(area, nullptr, journey.goalArea, journey.travelFlags);
    if (toGoal == 0 || toGoal > kFurthestFromGoal * journey.directTime) return {};
    return {true, static_cast<uint16_t>(fromStart), static_cast<uint16_t>(toGoal)};
}

void MarkMidwayAreas(const Journey& journey, int kinds) {
    int count = 0;
    for (int area = 1; area < tables->midway.size(); ++area) {
        const bool candidate = IsOfKind(area, kinds) && !aasWorld->LinksOf(area).empty();
        // Areas that do not qualify are written as well, which wipes the marks of the previous
        // query.
        tables->midway[area] = candidate ? Measure(journey, area) : MidwayEntry{};
        if (tables->midway[area].ungrouped) BotLib_LogWrite("%d midrange area %d", count++, area);
    }
}

/// The midway areas that touch the first, or each other. The list of the group is also the flood's queue.
std::span<const int> GatherGroup(int first) {
    int count = 0;
    const auto join = [&count](int area) {
        // Clearing the mark on joining lets an area in only once, so the list cannot outgrow the
        // number of areas. The times in the entry stay for the caller.
        if (std::exchange(tables->midway[area].ungrouped, false)) tables->group[count++] = area;
    };
    join(first);
    for (int visited = 0; visited < count; ++visited) {
        const int area = tables->group[visited];
        for (const int face : aasWorld->FacesOf(area)) join(aasWorld->Face(face).AreaBeyond(area));
    }
    return tables->group.Slice(0, count);
}

int MostCentralArea(std::span<const int> group) {
    // The mean may lie outside the group, so the member nearest to it is taken. Centres at x = 0,
    // 100 and 500 have their mean at 200, and the one at 100 wins. The group must not be empty.
    Vec3 mean = kVecZero;
    for (const int area : group) mean += aasWorld->areas[area].center;
    mean /= static_cast<float>(group.size());
    const auto offCentre = [mean](int area) { return DistanceSquared(aasWorld->areas[area].center, mean); };
    return *std::min_element(group.begin(), group.end(), [&](int a, int b) { return offCentre(a) < offCentre(b); });
}

}  // namespace

void AAS_SetupDetourTables() {
    tables->midway = BotArray<MidwayEntry>::FromZone(aasWorld->areas.size());
    tables->group = BotArray<int>::FromZone(aasWorld->areas.size());
}

void AAS_ReleaseDetourTables() { tables.Reset(); }

int AAS_DetourGoals(const Vec3& start, int startArea, const Vec3&, int goalArea, int travelFlags, AasDetourGoal* goals,
                    int maxGoals, int kinds) {
    if (!startArea || !goalArea) return 0;
    const int directTime = AAS_GoalTravelTime(startArea, &start, goalArea, travelFlags);
    if (directTime == 0) return 0;
    MarkMidwayAreas({start, startArea, goalArea, travelFlags, directTime}, kinds);

    int count = 0;
    // Groups come in the order of their lowest area number, not by quality; once the output is
    // full, the rest are dropped.
    for (int area = 1; area < tables->midway.size() && count < maxGoals; ++area) {
        if (!tables->midway[area].ungrouped) continue;
        const int chosen = MostCentralArea(GatherGroup(area));
        const MidwayEntry& entry = tables->midway[chosen];
        const auto extraTime = static_cast<uint16_t>(entry.timeFromStart + entry.timeToGoal - directTime);
        goals[count++] = {aasWorld->areas[chosen].center, chosen, entry.timeFromStart, entry.timeToGoal, extraTime};
    }
    return count;
}
