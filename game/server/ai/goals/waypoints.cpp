/*
 * Hands out named points from a fixed pool, takes them back, and finds the navigation area of a
 * position. Free points are chained through next, the same field that links points into a caller's
 * list, so a point can be in just one of the two. BotResetWaypointPool has to run before the first
 * BotCreateWayPoint, because until then the free list is empty.
 */
#include "base/text/text.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/module/bot_calls.h"

// The named points of patrol routes and checkpoints: one pool for all bots.

namespace {

constexpr int kWaypointPoolSize = 128;
/// An area is looked for this far above a point that lies in none.
constexpr float kAreaSearchHeight = 10;

Waypoint waypointPool[kWaypointPoolSize];
Waypoint* freeWaypoints;

}  // namespace

void BotResetWaypointPool() {
    // Each slot links to the one below and slot 0 ends the chain, so points are handed out from
    // slot 127 down. Points still in use are taken back too, so lists held elsewhere must be
    // dropped.
    for (int i = 0; i < kWaypointPoolSize; ++i) waypointPool[i].next = i > 0 ? &waypointPool[i - 1] : nullptr;
    freeWaypoints = &waypointPool[kWaypointPoolSize - 1];
}

Waypoint* BotCreateWayPoint(const char* name, Vec3 origin, int area) {
    Waypoint* const point = freeWaypoints;
    if (!point) {
        BotPrintTyped(kBotPrintWarning, "BotCreateWayPoint: Out of waypoints\n");
        return nullptr;
    }
    freeWaypoints = point->next;
    B_strncpyz(point->name, name, kWaypointNameSize);
    point->goal.origin = origin;
    point->goal.area = area;
    point->goal.mins = Splat(-kPointGoalHalfSize);
    point->goal.maxs = Splat(kPointGoalHalfSize);
    // The point comes back unlinked; the caller chains it into its own list.
    point->next = nullptr;
    point->prev = nullptr;
    return point;
}

Waypoint* BotWaypointByName(Waypoint* list, const char* name) {
    for (Waypoint* point = list; point; point = point->next) {
        if (B_SameTextNoCase(point->name, name)) return point;
    }
    return nullptr;
}

void BotReleaseWaypoints(Waypoint* list) {
    while (list) {
        // Saved first, because the next line overwrites the link with the free list.
        Waypoint* const next = list->next;
        list->next = freeWaypoints;
        freeWaypoints = list;
        list = next;
    }
}

int BotAreaAt(Vec3 point) {
    const int area = G_SysNavAreaOfPoint(point);
    if (area) return area;
    int found = 0;
    const int count = G_SysNavAreasAlongLine(point, point + kVecUp * kAreaSearchHeight, &found, nullptr, 1);
    return count > 0 ? found : 0;
}
