#pragma once

#include <cstdint>

#include "base/math/vec3.h"

/// The number of integers in a bot's inventory, which the weight files read by index.
constexpr int kBotInventorySize = 256;

enum GoalFlag : int32_t { kGoalItem = 0x1, kGoalRoam = 0x2, kGoalDropped = 0x4 };

/// A place that a bot wants to get to.
struct GoalRecord {
    Vec3 origin;
    int32_t area;
    Vec3 mins;  ///< About the origin.
    Vec3 maxs;
    int32_t entity;    ///< 0 for none.
    int32_t number;    ///< Of the level item, or 0.
    int32_t flags;     ///< GoalFlag bits.
    int32_t itemInfo;  ///< The item's place in the item configuration.
};
static_assert(sizeof(GoalRecord) == 56);
