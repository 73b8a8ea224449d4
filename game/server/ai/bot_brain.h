#pragma once

#include <cstddef>
#include <initializer_list>

#include "abi/bot/botlib_host.h"
#include "abi/bot/entities.h"
#include "abi/bot/movement.h"
#include "abi/game/entity_state.h"
#include "abi/game/game_type.h"
#include "base/compiler.h"
#include "game/server/ai/bot_state.h"

// What each part of the bots' brains asks of the others. Results that the routines give as 1 or 0 are bools here.

// ---------------------------------------------------------------------------------------------------------------
// The frame, the nodes and perception (ai/core, ai/nodes, ai/perception).

/// The level time in seconds as the bot library's clock gives it, refreshed once per bot frame.
extern float floatTime;

/// The number of set-up bots.
int BotCount();
/// The brain of a client slot, or null when the slot holds no set-up bot.
BotState* BotStateOf(int client);
/// The map being played, as the server info names it.
const char* BotMapName();

/// Prints as the bot library does; kBotPrintExit raises the game's fatal error and does not return.
void BotPrintTyped(int type, const char* format, ...) ZARN_PRINTF(2, 3);
/// A box trace through the world and its entities.
void BotWorldTrace(BotTrace& trace, Vec3 start, Vec3 mins, Vec3 maxs, Vec3 end, int passEntity, int contentsMask);
/// False when the entity is not in use or has no client.
bool BotCopyPlayerState(int client, playerState& state);
/// False, and a zeroed state, unless the entity is in use, linked and not hidden from clients.
bool BotCopyEntityState(int entity, entityState& state);
/// The next place in the bot client's snapshot after `sequence` (start from 0), or -1 at the end.
int BotNextSnapshotEntity(int client, int sequence, entityState& state);
void BotAreaEntityInfo(int entity, AreaEntityInfo& info);
/// A trait of the bot's character as a share, from 0 to 1.
float BotTraitShare(const BotState& bot, int trait);
/// Prepares a chat line of the type with at most eight variables; a null ends them.
void BotBeginChat(BotState& bot, const char* type, std::initializer_list<const char*> variables = {});
void BotSetCvarIfDifferent(const char* name, const char* value);
/// Forgets all that a bot learned in this life, keeping who it is and its library states.
void BotClearState(BotState& bot);

// The nodes. Each entry records the switch in the node log and makes the node the bot's current one.
void BotEnterStand(BotState& bot, const char* reason);
void BotEnterRespawn(BotState& bot, const char* reason);
void BotEnterObserver(BotState& bot, const char* reason);
void BotEnterIntermission(BotState& bot, const char* reason);
void BotEnterSeekLongTermGoal(BotState& bot, const char* reason);
void BotEnterSeekNearbyGoal(BotState& bot, const char* reason);
void BotEnterActivateEntity(BotState& bot, const char* reason);
void BotEnterBattleFight(BotState& bot, const char* reason);
void BotEnterBattleChase(BotState& bot, const char* reason);
void BotEnterBattleRetreat(BotState& bot, const char* reason);
void BotEnterBattleNearbyGoal(BotState& bot, const char* reason);
void BotEnterInstaGib(BotState& bot);

bool BotNodeStand(BotState& bot);
bool BotNodeRespawn(BotState& bot);
bool BotNodeObserver(BotState& bot);
bool BotNodeIntermission(BotState& bot);
bool BotNodeSeekLongTermGoal(BotState& bot);
bool BotNodeSeekNearbyGoal(BotState& bot);
bool BotNodeActivateEntity(BotState& bot);
bool BotNodeBattleFight(BotState& bot);
bool BotNodeBattleChase(BotState& bot);
bool BotNodeBattleRetreat(BotState& bot);
bool BotNodeBattleNearbyGoal(BotState& bot);
bool BotNodeInstaGib(BotState& bot);

// Perception.
/// Chooses the weapon for the fight and selects it.
void BotSelectWeapon(BotState& bot);
/// The weapon to shoot buttons and obstacles with, -1 when none has ammunition.
int BotActivateWeapon(const BotState& bot);
/// Tells the library's move state where the bot is.
void BotPrepareMove(BotState& bot);
bool BotDead(const BotState& bot);
bool BotInIntermission(const BotState& bot);
bool BotSpectating(const BotState& bot);
/// In lava or slime.
bool BotInHazard(const BotState& bot);
Vec3 BotRandomRoamPoint(const BotState& bot);
void BotMapSpecifics(BotState& bot);
/// Lets the bot go for the items of that name again.
void BotStopAvoidingItem(BotState& bot, const char* itemName);

/// Where and when the last player came out of a teleporter, for all bots.
struct BotTeleportSighting {
    Vec3 origin;
    float time;
};
const BotTeleportSighting& BotLastTeleport();

// ---------------------------------------------------------------------------------------------------------------
// Goals, game-type goals and activate goals (ai/goals).

bool BotCurrentLongTermGoal(BotState& bot, int travelFlags, bool retreat, GoalRecord& goal);
bool BotLongTermGoal(BotState& bot, int travelFlags, bool retreat, GoalRecord& goal);
bool BotItemLongTermGoal(BotState& bot, int travelFlags, GoalRecord& goal);
/// True when a nearby goal within the range was pushed on the goal stack.
bool BotChooseNearbyGoal(BotState& bot, int travelFlags, const GoalRecord* longTermGoal, float range);
bool BotGoalReached(BotState& bot, const GoalRecord& goal);
/// Ends the time of the goal on top of the stack when there is none or the bot has reached it (which has it choose its
/// weapon again), and pops the goal once its time is up. True when it was popped; `top` is the goal that was on top.
bool BotPopGoalWhenDone(BotState& bot, float& goalTime, GoalRecord& top);

/// The g_gametype value that the map preparation read.
int BotGameType();
/// The game types in which each team has a flag of its own to take and defend.
constexpr bool BotIsCaptureGame(int type) { return type == kGameCaptureTheFlag || type == kGameAttackDefend; }
extern GoalRecord redFlagGoal;
extern GoalRecord blueFlagGoal;
extern GoalRecord neutralFlagGoal;
extern GoalRecord redObeliskGoal;
extern GoalRecord blueObeliskGoal;
extern GoalRecord neutralObeliskGoal;

/// Finds the flags and obelisks, registers the bot cvars and readies the waypoint pool.
void BotDeathmatchSetup();
/// Only the first call while the module is loaded does any work.
void BotSetupAltRouteGoals();
/// Toward the base of the team (kTeamRed, else blue). False when that table is empty.
bool BotChooseAltRoute(BotState& bot, int team);
void BotGameTypeGoals(BotState& bot, bool retreat);
bool BotRestoreLastOrder(BotState& bot);
void BotRememberOrder(BotState& bot);
void BotDeclineOrder(BotState& bot);
void BotStartHarvest(BotState& bot);

/// A Team: red, blue, or kTeamFree for neither.
int BotTeamOf(const BotState& bot);
int BotEnemyTeamOf(const BotState& bot);
bool BotOnSameTeam(const BotState& bot, int client);
bool TeamGameActive();
/// kTeamRed or kTeamBlue by the flag's colour, 0 when not carrying one.
int BotCarriesEnemyFlag(const BotState& bot);
bool BotCarriesNeutralFlag(const BotState& bot);
bool BotCarriesCubes(const BotState& bot);
bool EntityHoldsCubes(const AreaEntityInfo& info);
/// Each gives a client number, or -1.
int BotFlagCarrierOfTeam(BotState& bot);
int BotSeesTeamFlagCarrier(BotState& bot);
int BotSeesEnemyFlagCarrier(BotState& bot);
int BotSeesTeamCubeCarrier(BotState& bot);
int BotSeesEnemyCubeCarrier(BotState& bot);

/// Pops the top of the activate-goal stack. False when it was empty.
bool BotPopActivateGoal(BotState& bot);
void BotClearActivateStack(BotState& bot);
/// After each move; with `activate` a blocking mover may start an activate goal.
void BotHandleBlocked(BotState& bot, BotMoveResult& result, bool activate);
/// True when an activate goal was started for a mover on the route to the goal.
bool BotCheckObstaclesAhead(BotState& bot, const GoalRecord& goal);
/// Null when the pool is used up.
Waypoint* BotCreateWayPoint(const char* name, Vec3 origin, int area);
Waypoint* BotWaypointByName(Waypoint* list, const char* name);
/// Gives every waypoint of the list back to the pool.
void BotReleaseWaypoints(Waypoint* list);
int BotAreaAt(Vec3 point);

// ---------------------------------------------------------------------------------------------------------------
// Enemies, aim and fighting (ai/combat).

/// True when the bot took a new enemy.
bool BotSeekEnemy(BotState& bot, int currentEnemy);
/// 0 (hidden) to 1 (in plain sight).
float BotVisibility(int viewer, Vec3 eye, Vec3 viewAngles, float fieldOfView, int entity);
bool InViewCone(Vec3 viewAngles, float fieldOfView, Vec3 angles);
Vec3 VectorToAngles(Vec3 vector);
float BotVecLength(Vec3 vector);
void BotAimEnemy(BotState& bot);
void BotUpdateEnemyInventory(BotState& bot, int entity);
bool EntityDead(const AreaEntityInfo& info);
bool EntityInvisible(const AreaEntityInfo& info);
bool EntityFiring(const AreaEntityInfo& info);
bool EntityHoldsFlag(const AreaEntityInfo& info);

void BotDecideFire(BotState& bot);
/// Cleared when no goal movement was made.
BotMoveResult BotBattleMove(BotState& bot, int travelFlags);
/// 0 to 100.
int BotFightReadiness(const BotState& bot);
int BotNeedsSupplies(const BotState& bot);
bool BotPowerupArmed(const BotState& bot);
bool BotWantsRetreat(BotState& bot);
bool BotWantsChase(BotState& bot);
bool BotWantsRocketJump(const BotState& bot);
void BotUseBattleItems(BotState& bot);
/// True when the bot just decided to camp.
bool BotConsiderCamping(BotState& bot);

// ---------------------------------------------------------------------------------------------------------------
// Team orders, console messages and chat events (ai/team, ai/chat).

/// Once per think, unless the bot is spectating or in the intermission.
void BotTeamThink(BotState& bot);
/// A BotVoiceMode and the voice command's text. True when a command was carried out.
bool BotVoiceCommand(BotState& bot, int mode, const char* text);
/// To one client, or to the team when the client is -1.
void BotVoiceOrder(BotState& bot, int client, const char* voiceChat);
void BotVoiceToClient(BotState& bot, int client, const char* voiceChat);
/// `teamLeader` names a slot that holds a set-up bot.
bool BotLeaderIsBot(const BotState& bot);

/// Reads and consumes the bot's queued console lines.
void BotCheckConsoleMessages(BotState& bot);
/// The chat context bits for the bot's team and game type.
int BotChatContext(const BotState& bot);
/// Without colours. The buffer's text is returned.
const char* ClientName(int client, char* buffer, size_t size);
/// Without a clan tag.
const char* ClientShortName(int client, char* buffer, size_t size);
/// -1 when no client has the name.
int ClientNumberFromName(const char* name);

bool BotChatOnEnter(BotState& bot);
bool BotChatOnExit(BotState& bot);
bool BotChatOnLevelStart(BotState& bot);
bool BotChatOnLevelEnd(BotState& bot);
bool BotChatOnDeath(BotState& bot);
bool BotChatOnKill(BotState& bot);
bool BotChatOnEnemySuicide(BotState& bot);
bool BotChatOnHitSurvived(BotState& bot);
bool BotChatOnHitNoKill(BotState& bot);
bool BotChatOnHitWhileTalking(BotState& bot);
bool BotChatRandom(BotState& bot);
/// The seconds that a chat line takes.
float BotChatDelay(const BotState& bot);
/// Sends every line of every chat type once, with bot_testichat.
void BotChatSelfTest(BotState& bot);
