#pragma once

#include <initializer_list>

#include "abi/bot/chat.h"
#include "abi/bot/entities.h"
#include "base/math/random.h"
#include "game/server/ai/bot_brain.h"
#include "game/shared/import_call.h"

// Small pieces that the goal, activate and combat code of the bots share.

/// Half the side of the box of a goal that stands for a point.
constexpr float kPointGoalHalfSize = 8;

/// One draw, 0 to 1.
inline float BotRandom() { return BG_RandomFraction(); }
/// One draw, -1 to 1.
inline float BotCrandom() { return BG_RandomSigned(); }

/// A goal at a point, with a box of ±`halfSize` and nothing else set.
GoalRecord BotPointGoal(Vec3 origin, int area, int entity = 0, float halfSize = kPointGoalHalfSize);

/// Whether a player standing where the bot stands touches the goal.
bool BotTouchingGoal(const BotState& bot, const GoalRecord& goal);
/// From the bot's area and origin; 0 when there is no way.
int BotTravelTime(const BotState& bot, int goalArea, int travelFlags = kBotDefaultTravelFlags);

/// The entity as the bot library last saw it.
AreaEntityInfo BotEntityInfo(int entity);
/// The area of the point, when that area has reachabilities; else 0.
int BotReachableAreaAt(Vec3 point);
/// Whether the bot sees the entity anywhere around it.
bool BotSeesAround(const BotState& bot, int entity);

/// The start announcement of the task is due: its time is set and past.
bool BotAnnouncementDue(const BotState& bot);
/// Prepares a line of the chat type and tells it to one client.
void BotTell(BotState& bot, int client, const char* chatType, std::initializer_list<const char*> variables = {});
void BotTellTeam(BotState& bot, const char* chatType, std::initializer_list<const char*> variables = {});
/// Answers an order: a voice "yes" to who gave it, and the affirmative gesture.
void BotAcceptOrder(BotState& bot);

/// The label of a level item, by number.
EngineText BotItemName(int number);
EngineText BotShortName(int client);

/// The highest inline model number that a map entity uses, counted by the map preparation.
int BotMaxInlineModel();
/// Empties the waypoint pool, which the map preparation does.
void BotResetWaypointPool();

/// While the bot has a detour that it has not yet reached, the goal becomes the detour.
void BotAltRoute(BotState& bot, GoalRecord& goal);
/// Pushes air above the bot, or a dry item near it, when it has been under water too long.
bool BotSeekAir(BotState& bot, int travelFlags, const GoalRecord* longTermGoal, float range);
/// True while the kill goal holds; false when it must be chosen again.
bool BotUpdateKillGoal(BotState& bot);

// The bot cvars that the map preparation registers, read at their current values.
bool BotRocketJumpAllowed();
bool BotChallengeMode();
bool BotPredictsObstacles();
