#pragma once

#include <span>

#include "abi/bot/area_file.h"
#include "engine/botlib/move/move_state.h"

/// What the choice of the next link depends on.
struct LinkQuery {
    Vec3 origin;
    int area;
    int goalArea;
    int travelFlags;
    int cameFrom = 0;  ///< The area not to turn back into, or 0.
    AvoidedReachability avoided = {};
    std::span<const BotAvoidSpot> avoidSpots = {};

    /// Makes it the query of the step after this link.
    void MoveAlong(const AasReachability& link) {
        origin = link.end;
        cameFrom = area;
        area = link.area;
    }
};

struct LinkChoice {
    int reachability = 0;  ///< 0 when no link leads to the goal.
    bool metAvoidSpot = false;
};

/// The link of the area that gets to the goal soonest.
LinkChoice BotMove_ChooseReachability(const LinkQuery& query);
/// Whether the way to the link, or along it, comes nearer to one of the spots and within its radius.
bool BotMove_AvoidSpotsInWay(Vec3 origin, const AasReachability& link, std::span<const BotAvoidSpot> spots);
/// The seconds after which a bot gives the link up.
float BotMove_ReachabilityTime(const AasReachability& link);
