#pragma once

#include "abi/bot/botlib_error.h"
#include "abi/bot/goals.h"
#include "abi/bot/movement.h"

// Turns a bot's wish to get somewhere into elementary actions, think by think.

BotLibError BotMove_Setup();
void BotMove_Shutdown();

/// A handle, or 0.
int BotMove_NewState();
void BotMove_ReleaseState(int handle);
void BotMove_ClearState(int handle);
/// Tells where the bot is. It comes before each move.
void BotMove_SetupState(int handle, const BotMoveInit& init);

/// Forgets the link that the bot has tried too often, or only its last try.
void BotMove_ClearAvoidReach(int handle);
void BotMove_ClearLastAvoidReach(int handle);
/// Keeps routes away from a sphere. The type is a BotAvoidSpotType.
void BotMove_MarkAvoidSpot(int handle, const Vec3& origin, float radius, int type);
/// Draws the avoid spots in the host's debug view.
void BotMove_DebugShow(int handle);

/// Takes the next step on the route.
void BotMove_TowardGoal(BotMoveResult& result, int handle, const GoalRecord* goal, int travelFlags);
/// Moves in a BotMoveType way, unless that looks dangerous or gets nowhere; then it is 0.
int BotMove_InDirection(int handle, const Vec3& direction, float speed, int moveType);

/// The point that lies some way ahead on the route being followed. 0 when there is none.
int BotMove_ViewTarget(int handle, const GoalRecord* goal, int travelFlags, float lookAhead, Vec3& target);
/// The first point on a route from which the goal can be seen. 0 when there is none.
int BotMove_FirstGoalSighting(const Vec3& origin, int area, const GoalRecord* goal, int travelFlags, Vec3& target);
