#pragma once

#include <cstdint>

#include "abi/bot/goals.h"
#include "abi/game/limits.h"
#include "abi/game/player_state.h"
#include "abi/game/usercmd.h"
#include "base/math/plane.h"
#include "base/math/vec3.h"
#include "game/server/ai/bot_ai.h"
#include "game/server/ai/bot_constants.h"

// The record that each bot's brain keeps. Times are level times in seconds, as the bot library's clock gives them,
// unless a field says otherwise; distances are game units and angles degrees.

struct BotState;

/// One node of a bot's state machine. True when the think's work is done; false after switching to another node,
/// which then runs at once.
using BotNodeRoutine = bool (*)(BotState& bot);

/// The most routing areas that an activate goal switches off.
constexpr int kActivateGoalAreas = 32;
/// The activate goals that a bot may stack.
constexpr int kActivateGoalHeap = 8;

/// Something to open a way: a button to press or shoot, a trigger to walk through, a door to shoot.
struct ActivateGoal {
    bool inUse;       ///< On the stack.
    GoalRecord goal;  ///< Where to go; its entity is the game entity to activate.
    float time;       ///< When the attempt ends; 0 before it is set.
    float startTime;
    float justUsedTime;             ///< When it was last popped.
    bool shoot;                     ///< The target must be shot.
    int weapon;                     ///< To shoot with.
    Vec3 target;                    ///< The point to aim at.
    Vec3 origin;                    ///< Of the goal entity when the attempt started.
    int areas[kActivateGoalAreas];  ///< Routing areas of the blocking mover.
    int numAreas;
    bool areasDisabled;  ///< The areas are switched off for routing.
    ActivateGoal* next;  ///< The entry below on the stack.
};

constexpr int kWaypointNameSize = 32;

/// A named point of a patrol route or a checkpoint, from the module's shared pool.
struct Waypoint {
    int flags;
    char name[kWaypointNameSize];
    GoalRecord goal;
    Waypoint* next;
    Waypoint* prev;
};

/// A trace as the bots read it.
struct BotTrace {
    bool allSolid;
    bool startSolid;
    float fraction;
    Vec3 endPos;
    ClipPlane plane;
    float expansionDistance;  ///< Always 0.
    int sideNumber;           ///< Always 0.
    char surfaceName[16];     ///< Not filled.
    int surfaceFlags;
    int surfaceValue;  ///< Always 0.
    int contents;
    int entityNum;
};

constexpr int kTeamLeaderNameSize = 40;
constexpr int kSubteamNameSize = 32;
constexpr int kFormationTeammateSize = 16;
/// The enemy proximity mines that a bot remembers at once.
constexpr int kMaxProxMines = 64;
/// Clients whose sounds a bot tells apart: one bit each in `heardClients`.
constexpr int kHeardClients = 32;

struct BotState {
    bool inUse;         ///< The slot holds a set-up bot.
    int thinkResidual;  ///< Milliseconds gathered toward the next think.
    int client;
    int entityNum;                          ///< The same as the client number.
    playerState curPs;                      ///< Copied at the start of each think.
    int lastEFlags;                         ///< The entity flags at the previous think.
    usercmd lastUcmd;                       ///< The command last submitted.
    int entityEventTime[kMaxGameEntities];  ///< By entity: the time of the last event the bot handled.
    int heardClients;                       ///< A bit for each client below kHeardClients heard during this think.
    BotSettings settings;
    BotNodeRoutine aiNode;  ///< Null before the first node is entered.
    float thinkTime;        ///< Of the current think, in seconds.
    Vec3 origin;
    Vec3 velocity;
    int presenceType;
    Vec3 eye;                          ///< The origin raised by the view height.
    int areaNum;                       ///< Of the origin; 0 when outside every area.
    int inventory[kBotInventorySize];  ///< By BotInventorySlot.
    int travelFlags;                   ///< For route finding, AasTravelFlag bits.
    int flags;                         ///< BotBehaviourFlag bits.
    bool respawnWait;                  ///< Respawn was asked for; waiting to come back.
    int lastHealth;                    ///< Health when enemies were last looked for.
    int lastKilledPlayer;              ///< Client number.
    int lastKilledBy;                  ///< Client number, or an entity number for the world.
    int botDeathType;                  ///< Means of death of the bot's last death.
    int enemyDeathType;                ///< Means of death of the bot's last kill.
    bool botSuicide;
    bool enemySuicide;
    int setupCount;  ///< Thinks left before the set-up completes.
    bool mapRestart;
    bool enterGameChat;  ///< The enter-game chat was tried.
    int numDeaths;       ///< In this match, for breeding.
    int numKills;
    int revengeEnemy;
    int revengeKills;
    int lastFrameHealth;  ///< Health at the previous think.
    int lastHitCount;     ///< The hits dealt, at the previous think.
    int chatTo;           ///< A ChatSendType: everyone or the own team.
    float walker;         ///< 0 to 1; above 0.5 the bot walks.
    float localTime;      ///< The sum of the think intervals.
    float enterGameTime;  ///< When the bot was set up; kept across map preparation.

    float ltgTime;  ///< When the long-term goal is chosen again.
    float nbgTime;  ///< When the nearby goal is given up.
    float respawnTime;
    float respawnChatTime;  ///< When the death chat was prepared; 0 for none.
    float chaseTime;
    float enemyVisibleTime;
    float checkTime;  ///< When nearby goals are next looked for.
    float standTime;  ///< When standing (chatting) ends.
    float lastChatTime;
    float kamikazeTime;
    float invulnerabilityTime;
    float standFindEnemyTime;
    float attackStrafeTime;  ///< Seconds since the strafe direction last changed.
    float attackCrouchTime;
    float attackChaseTime;
    float attackJumpTime;
    float enemySightTime;
    float enemyDeathTime;
    float enemyPositionTime;
    float defendAwayTime;
    float defendAwayRange;  ///< In hundredths of a second of travel.
    float rushBaseAwayTime;
    float attackAwayTime;
    float harvestAwayTime;
    float ctfRoamTime;
    float killedEnemyTime;
    float arriveTime;
    float lastAirTime;
    float teleportTime;
    float campTime;
    float campRange;
    float weaponChangeTime;
    float fireThrottleWaitTime;
    float fireThrottleShootTime;
    float notBlockedTime;
    float blockedByAvoidSpotTime;
    float predictObstaclesTime;
    int predictObstaclesGoalArea;

    Vec3 aimTarget;
    Vec3 enemyVelocity;            ///< Stored every half second, in units per second.
    Vec3 enemyOrigin;              ///< Stored with the velocity.
    int kamikazeBody;              ///< Entity number of a kamikaze carrier's body; 0 for none.
    int proxMines[kMaxProxMines];  ///< Entity numbers of nearby enemy proximity mines.
    int numProxMines;

    // Handles of the library's states.
    int character;
    int moveState;
    int goalState;
    int chatState;
    int weaponState;

    int enemy;          ///< Entity number, -1 for none.
    bool huntingEnemy;  ///< The enemy was taken while out of sight; a chase heads for where it is now.
    int lastEnemyArea;
    Vec3 lastEnemyOrigin;
    int weaponNum;  ///< The weapon that the bot selects, sent every think.
    Vec3 viewAngles;
    Vec3 idealViewAngles;
    Vec3 viewAngleSpeed;  ///< Degrees per second of the overreacting turn.

    // The task, and who gave it.
    int ltgType;        ///< A BotGoalKind.
    int teammate;       ///< Client number.
    int decisionMaker;  ///< Client number.
    bool ordered;       ///< A team mate gave the goal.
    float orderTime;
    int32_t ownDecisionTime;  ///< Whole seconds.
    GoalRecord teamGoal;
    GoalRecord altRouteGoal;  ///< A detour on the way to the goal; area 0 for none.
    float reachedAltRouteGoalTime;
    float teamMessageTime;  ///< When non-zero and past, the start announcement is due.
    float teamGoalTime;     ///< When the task ends.
    float teammateVisibleTime;
    int teamTaskPreference;  ///< BotTaskPreference bits.

    // The last ordered goal, which a map restart keeps.
    int lastGoalDecisionMaker;
    int lastGoalLtgType;
    int lastGoalTeammate;
    GoalRecord lastGoalTeamGoal;

    // Leading a team mate.
    int leadTeammate;
    GoalRecord leadTeamGoal;
    float leadTime;  ///< When leading ends; 0 when not leading.
    float leadVisibleTime;
    float leadMessageTime;  ///< Negative while the first message is still due at minus its value.
    float leadBackupTime;

    // The team.
    char teamLeader[kTeamLeaderNameSize];  ///< Empty when none.
    float askTeamLeaderTime;
    float becomeTeamLeaderTime;
    float teamGiveOrdersTime;
    float lastFlagCaptureTime;
    int numTeammates;
    int redFlagStatus;  ///< A BotFlagStatus.
    int blueFlagStatus;
    int neutralFlagStatus;
    bool flagStatusChanged;
    bool forceOrders;
    int flagCarrier;  ///< Client number of the team mate carrying a flag, -1 for none.
    int ctfStrategy;  ///< BotTeamStrategy bits.
    char subteam[kSubteamNameSize];
    float formationDist;
    char formationTeammate[kFormationTeammateSize];
    float formationAngle;
    Vec3 formationDir;
    Vec3 formationOrigin;
    GoalRecord formationGoal;

    ActivateGoal* activateStack;  ///< The top, into activateGoalHeap; null when empty.
    ActivateGoal activateGoalHeap[kActivateGoalHeap];

    Waypoint* checkpoints;
    Waypoint* patrolPoints;
    Waypoint* curPatrolPoint;
    int patrolFlags;  ///< BotPatrolFlag bits.
};
