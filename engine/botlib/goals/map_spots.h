#pragma once

#include "abi/bot/goals.h"

// The map's named locations and camp spots. The last in the map comes first.

void BotGoal_CollectMapSpots();
void BotGoal_FreeMapSpots();

/// 0 when the map has no location of that name.
int BotGoal_Location(const char* name, GoalRecord& goal);
/// The index of the spot after this one; 0 when there is no such spot.
int BotGoal_CampSpot(int index, GoalRecord& goal);
