#pragma once

#include "abi/bot/movement.h"
#include "game/server/ai/bot_state.h"

// The steps that several nodes share.

/// How far a moving bot turns aside for an item, and less far while it carries a flag or cubes home.
constexpr float kNearbyItemRange = 150;
constexpr float kFlagCarrierNearbyRange = 50;
constexpr float kCubeCarrierNearbyRange = 80;

/// Reasons for leaving a node when the bot watches, the level ends, or it dies.
struct LifeReasons {
    const char* observer;
    const char* intermission;
    const char* dead;
};

/// Switches to the observer, intermission or respawn node when the bot's life calls for it. True after a switch.
bool BotLeftForLife(BotState& bot, const LifeReasons& reasons);

/// The travel that the bot may use this think, then the map's own rules.
void BotSetTravelFlags(BotState& bot, bool allowRocketJumps = true);

/// How a node looks about while it moves.
struct MoveView {
    int acceptedFlags;          ///< The move-result flags whose view angles the node takes.
    bool roamWhileWaiting;      ///< Looks about while the move waits.
    bool roamWithoutDirection;  ///< Looks about when the move has no direction.
    float airborneLookAhead;    ///< How far ahead to look along the route while in the air.
    /// Whether to aim at the enemy instead of looking along the route.
    bool (*aimsAtEnemy)(const BotState& bot);
};

extern const MoveView kSeekView;
extern const MoveView kSeekNearbyView;
extern const MoveView kChaseView;
extern const MoveView kRetreatView;
extern const MoveView kBattleNearbyView;

/// Moves toward the goal and handles a block. A failed move clears the avoided links and the node's timer.
BotMoveResult BotMoveToGoal(BotState& bot, const GoalRecord& goal, float& timer, bool allowActivate);
/// Chooses where to look after a move toward the goal, and takes the move's weapon.
void BotLookWhileMoving(BotState& bot, const BotMoveResult& result, const GoalRecord& viewGoal, const MoveView& view);
/// Shoots kamikaze bodies and enemy mines in the way.
void BotShootObstacles(BotState& bot, BotMoveResult& result);

/// Looks toward a point, with the pitch halved.
void BotLookAtPoint(BotState& bot, Vec3 point);
/// With the given chance, looks at a random place about the bot.
bool BotMaybeLookAround(BotState& bot, float chance);

/// One of the two obelisks that Overload bots attack.
bool BotIsObeliskEntity(int entity);
/// Remembers where the enemy is, when that point lies in an area with links.
void BotRecordEnemyPosition(BotState& bot);
/// True when the enemy is in plain view, whichever way the bot looks.
bool BotEnemyVisible(const BotState& bot);
/// True when the bot's enemy is dead, or gone.
bool BotEnemyIsDead(const BotState& bot);

/// Attacks when the target lies within the bot's aim and nothing else stands in the way.
void BotAttackIfClear(BotState& bot, Vec3 target, int targetEntity, Vec3 viewAngles);
