/*
 * Follows a route ahead of the bot without moving it, by letting a LinkQuery step from link to
 * link. BotMove_ViewTarget starts with the link already being followed and spends a look-ahead
 * distance along the way; BotMove_FirstGoalSighting chooses from the first link on and tests for
 * sight of the goal. Neither query carries avoid spots.
 */
#include "abi/world/contents.h"
#include "engine/botlib/move/link_choice.h"
#include "engine/botlib/move/move.h"
#include "engine/botlib/move/probes.h"
#include "engine/botlib/move/travel.h"
#include "engine/botlib/routing/routing.h"
#include "engine/botlib/world/host_collision.h"
#include "engine/botlib/world/world.h"

namespace {

constexpr int kMaxSightingLinks = 20;

/// Moves the target along a stretch of the route. True when the distance that was left ends on it.
bool Advance(Vec3 from, Vec3 to, float& distanceLeft, Vec3& target) {
    // With 100 left, a stretch of 60 puts the target at its end and leaves 40; a next stretch of
    // 80 then ends the search 40 units along. The target is written even when the result is false.
    const Heading stretch = Heading::Along(to - from);
    const bool endsHere = stretch.distance >= distanceLeft;
    target = endsHere ? from + stretch.direction * distanceLeft : to;
    distanceLeft -= stretch.distance;
    return endsHere;
}

bool SeesGoal(Vec3 point, const GoalRecord& goal) {
    return AAS_HostTrace(goal.origin, kPointBox, point, goal.entity, kMaskDeadSolid).fraction >= 1;
}

}  // namespace

int BotMove_ViewTarget(int handle, const GoalRecord* goal, int travelFlags, float lookAhead, Vec3& target) {
    const BotMoveState* const state = BotMove_RequireState(handle);
    if (!state || !goal) return false;

    LinkQuery query = {state->origin, state->lastArea, goal->area, travelFlags, 0, state->avoided};
    int next = state->lastReachability;
    // A route cannot usefully have more links than there are areas, so the bound ends one that
    // runs in circles.
    for (int step = 0; next && step < aasWorld->areas.size(); ++step) {
        const AasReachability& link = AAS_ReachabilityRecord(next);
        const TravelRule* const rule = BotMove_TravelRule(link);
        const TravelPath path = rule ? rule->path : TravelPath::kDirect;
        // An abrupt link ends the look at its start, where Advance has just put the target.
        if (Advance(query.origin, link.start, lookAhead, target) || path == TravelPath::kAbrupt) return true;
        // A ride costs no look-ahead distance: the next stretch begins at the link's end.
        if (path != TravelPath::kCarried && Advance(link.start, link.end, lookAhead, target)) return true;
        if (link.area == goal->area) {
            // The result does not matter: a route shorter than the look-ahead leaves the target on
            // the goal itself.
            Advance(link.end, goal->origin, lookAhead, target);
            return true;
        }
        query.MoveAlong(link);
        next = BotMove_ChooseReachability(query).reachability;
    }
    return false;
}

int BotMove_FirstGoalSighting(const Vec3& origin, int area, const GoalRecord* goal, int travelFlags, Vec3& target) {
    if (!goal) return false;
    LinkQuery query = {origin, area, goal->area, travelFlags};
    for (int step = 0; step < kMaxSightingLinks; ++step) {
        const int next = BotMove_ChooseReachability(query).reachability;
        if (!next) break;
        const AasReachability& link = AAS_ReachabilityRecord(next);
        const bool seenFromStart = SeesGoal(link.start, *goal);
        // Reaching the goal's area counts as a sighting, so the link's end can be returned without
        // a clear trace from it.
        if (seenFromStart || link.area == goal->area || SeesGoal(link.end, *goal)) {
            target = seenFromStart ? link.start : link.end;
            return true;
        }
        query.MoveAlong(link);
    }
    return false;
}
