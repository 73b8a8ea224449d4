#pragma once

#include <set>

#include "abi/bot/goals.h"
#include "tools/datagen/map/source/map_source.h"

struct Journey {
    bool arrived = false;
    float seconds = 0;
    Vec3 end = {};
    std::set<int> travelTypes;  ///< Of the links that were followed.
};

/// Lets the bot library steer a player, whom the game's own code moves through the collision model. Of the map's
/// entities only jump pads and teleporters work: no mover carries the player, and every door is open.
Journey SteerPlayer(const datagen::MapSource& map, Vec3 start, const GoalRecord& goal, int travelFlags,
                    float timeLimit);
