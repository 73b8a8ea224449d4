#pragma once

#include "abi/bot/botlib_error.h"
#include "abi/bot/goals.h"

// Each bot's stack of goals, the goals that it keeps away from for a while, and its taste in items.

BotLibError BotGoal_Setup();
void BotGoal_Shutdown();

/// A handle, or 0.
int BotGoal_NewState(int client);
void BotGoal_ReleaseState(int handle);
/// Empties the stack and the avoid list.
void BotGoal_ClearState(int handle);

void BotGoal_Push(int handle, const GoalRecord& goal);
void BotGoal_Pop(int handle);
void BotGoal_EmptyStack(int handle);
/// These two are 0 when the stack is not that high.
int BotGoal_Top(int handle, GoalRecord& goal);
int BotGoal_Second(int handle, GoalRecord& goal);

/// A negative time stands for the item's time to respawn.
void BotGoal_SetAvoidTime(int handle, int number, float seconds);
float BotGoal_AvoidTimeLeft(int handle, int number);
void BotGoal_DropAvoidGoal(int handle, int number);
void BotGoal_ClearAvoidGoals(int handle);

/// These two write to the log.
void BotGoal_PrintStack(int handle);
void BotGoal_PrintAvoidGoals(int handle);

BotLibError BotGoal_LoadItemWeights(int handle, const char* fileName);
void BotGoal_FreeItemWeights(int handle);
void BotGoal_InterbreedWeights(int firstParent, int secondParent, int child);
void BotGoal_MutateWeights(int handle);

/// Pushes the item that is worth most for the time it takes to get there. 0 when there is none.
int BotGoal_ChooseLongTermItem(int handle, const Vec3& origin, const int* inventory, int travelFlags);
/// The same among the items that are near, and do not lead away from the long-term goal if there is one.
int BotGoal_ChooseNearbyItem(int handle, const Vec3& origin, const int* inventory, int travelFlags,
                             const GoalRecord* longTermGoal, float maxTravelTime);

/// Whether a player who stands at the origin touches the goal's box.
int BotGoal_Touching(const Vec3& origin, const GoalRecord& goal);
/// Whether an item's place is in sight and the item is not there.
int BotGoal_ItemVisibleButGone(int viewer, const Vec3& eye, const Vec3& viewAngles, const GoalRecord& goal);
