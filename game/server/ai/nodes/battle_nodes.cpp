/*
 * Runs one think step of a bot that has an enemy, as four node routines that hand over to each
 * other through the BotEnter functions. A routine returns false when it left early for another
 * node, and true when it finished its step, even if the last act of that step was a switch to
 * retreat. The enemy number, its last recorded position, the goal stack and the timers in BotState
 * carry over from one node to the next, so what one leaves there affects the others.
 */
#include "base/math/random.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/nodes/node_log.h"
#include "game/server/ai/nodes/node_steps.h"
#include "game/server/module/bot_calls.h"

// The nodes of a bot with an enemy: fighting, chasing, retreating, and grabbing an item in the middle of it.

namespace {

constexpr float kEnemyDeathWait = 1;
constexpr float kInvisibleGiveUpChance = 0.2f;
constexpr float kChaseTimeout = 10;
constexpr float kChaseCheckInterval = 1;
constexpr float kChaseNearbySeconds = 16;
constexpr float kRetreatLoseSight = 4;
constexpr float kRetreatCheckInterval = 1;
/// A retreating bot gives a nearby goal a second, and one more for each stretch of this many units it may range.
constexpr float kRetreatNearbyBaseSeconds = 1;
constexpr float kRetreatNearbyUnitsPerSecond = 100;
constexpr float kChaseGoalHalfSize = 8;

constexpr LifeReasons kFightLife = {"battle fight: observer", "battle fight: intermission", "battle fight: bot dead"};
constexpr LifeReasons kChaseLife = {"battle chase: observer", "battle chase: intermission", "battle chase: bot dead"};
constexpr LifeReasons kRetreatLife = {"battle retreat: observer", "battle retreat: intermission",
                                      "battle retreat: bot dead"};
constexpr LifeReasons kNearbyLife = {"battle nbg: observer", "battle nbg: intermission", "battle nbg: bot dead"};

bool EnemyIsTeamMate(const BotState& bot) {
    return IsTeamGame(BotGameType()) && IsClientNumber(bot.enemy) && BotOnSameTeam(bot, bot.enemy);
}

/// The last kill is recorded by client number, and client 0 is a real player: a bot that has killed nobody since its
/// state was cleared has no kill time either.
bool KilledTheEnemy(const BotState& bot) { return bot.killedEnemyTime != 0 && bot.lastKilledPlayer == bot.enemy; }

/// True after leaving because the enemy has been dead for a while.
bool LeftAfterEnemyDeath(BotState& bot, const AreaEntityInfo& enemy) {
    // The time is stamped once, on the first think that finds the enemy dead, and then kept, so
    // the wait counts from there.
    if (bot.enemyDeathTime == 0 && EntityDead(enemy)) bot.enemyDeathTime = floatTime;
    // With a death stamped at 20.0 the bot stays in the fight through 21.0 and leaves on the first
    // think after that.
    if (bot.enemyDeathTime == 0 || bot.enemyDeathTime >= floatTime - kEnemyDeathWait) return false;
    bot.enemyDeathTime = 0;
    if (bot.enemySuicide) BotChatOnEnemySuicide(bot);
    if (KilledTheEnemy(bot) && BotChatOnKill(bot)) {
        bot.standTime = floatTime + BotChatDelay(bot);
        BotEnterStand(bot, "battle fight: enemy dead");
    } else {
        bot.ltgTime = 0;
        BotEnterSeekLongTermGoal(bot, "battle fight: enemy dead");
    }
    return true;
}

/// True after stopping to answer being hit, or having hit.
bool StoppedToChat(BotState& bot) {
    const char* reason = nullptr;
    // The chat is tried only if health has dropped since the last frame. If it is refused, the
    // test for a landed hit still gets its turn.
    if (bot.lastFrameHealth > bot.curPs.stats[kStatHealth] && BotChatOnHitSurvived(bot)) {
        reason = "battle fight: chat health decreased";
    } else if (bot.curPs.persistant[kPersistHits] > bot.lastHitCount && BotChatOnHitNoKill(bot)) {
        reason = "battle fight: chat hit someone";
    }
    if (!reason) return false;
    bot.standTime = floatTime + BotChatDelay(bot);
    BotEnterStand(bot, reason);
    return true;
}

void LeaveForLostSight(BotState& bot) {
    // An obelisk out of sight is chased without asking; for other enemies BotWantsChase decides.
    if (BotIsObeliskEntity(bot.enemy)) return BotEnterBattleChase(bot, "battle fight: obelisk out of sight");
    if (BotWantsChase(bot)) return BotEnterBattleChase(bot, "battle fight: enemy out of sight");
    BotEnterSeekLongTermGoal(bot, "battle fight: enemy out of sight");
}

void Fight(BotState& bot) {
    BotUseBattleItems(bot);
    // Set before the move, which takes these flags to choose its way.
    BotSetTravelFlags(bot);
    BotSelectWeapon(bot);
    BotMoveResult result = BotBattleMove(bot, bot.travelFlags);
    if (result.failure) {
        // After a failed move the avoided reachabilities are cleared, so that ways ruled out
        // earlier can be tried again.
        G_SysBotAvoidReachReset(bot.moveState);
        bot.ltgTime = 0;
    }
    BotHandleBlocked(bot, result, false);
    BotAimEnemy(bot);
    BotDecideFire(bot);
}

GoalRecord ChaseGoal(BotState& bot) {
    GoalRecord goal = {};
    goal.entity = bot.enemy;
    // While hunting, the goal follows the enemy's present position and bounds, and lastEnemyArea
    // is updated along with it. Otherwise the goal is a cube 16 units wide around the last
    // recorded position.
    if (bot.huntingEnemy) {
        AreaEntityInfo info;
        BotAreaEntityInfo(bot.enemy, info);
        goal.origin = info.origin;
        goal.area = bot.lastEnemyArea = G_SysNavAreaOfPoint(info.origin);
        goal.mins = info.mins;
        goal.maxs = info.maxs;
    } else {
        goal.origin = bot.lastEnemyOrigin;
        goal.area = bot.lastEnemyArea;
        goal.mins = Splat(-kChaseGoalHalfSize);
        goal.maxs = Splat(kChaseGoalHalfSize);
    }
    return goal;
}

float RetreatNearbyRange(const BotState& bot) {
    // The range chosen here also sets how long the bot may spend on the item, so a carrier's range
    // changes both.
    if (BotCarriesEnemyFlag(bot) || BotCarriesNeutralFlag(bot)) return kFlagCarrierNearbyRange;
    if (BotCarriesCubes(bot)) return kCubeCarrierNearbyRange;
    return kNearbyItemRange;
}

}  // namespace

bool BotNodeBattleFight(BotState& bot) {
    if (BotLeftForLife(bot, kFightLife)) return false;
    // The search can replace bot.enemy, so the checks below and the entity information have to
    // come after it.
    BotSeekEnemy(bot, bot.enemy);
    if (bot.enemy < 0 || EnemyIsTeamMate(bot)) {
        bot.enemy = -1;
        BotEnterSeekLongTermGoal(bot, "battle fight: no enemy");
        return false;
    }
    AreaEntityInfo enemy;
    BotAreaEntityInfo(bot.enemy, enemy);
    if (LeftAfterEnemyDeath(bot, enemy)) return false;
    // The draw is repeated on each think in which the enemy is invisible and holds its fire. At a
    // chance of 0.2 the bot loses such an enemy on the fifth think on average.
    if (EntityInvisible(enemy) && !EntityFiring(enemy) && BG_RandomFraction() < kInvisibleGiveUpChance) {
        BotEnterSeekLongTermGoal(bot, "battle fight: invisible");
        return false;
    }
    BotRecordEnemyPosition(bot);
    BotUpdateEnemyInventory(bot, bot.enemy);
    if (StoppedToChat(bot)) return false;
    if (!BotEnemyVisible(bot)) {
        LeaveForLostSight(bot);
        return false;
    }
    Fight(bot);
    // The flag is set when a retreat found nowhere to go. Without it the bot would switch back and
    // forth between fight and retreat.
    if (!(bot.flags & kBotNoRetreat) && BotWantsRetreat(bot))
        BotEnterBattleRetreat(bot, "battle fight: wants to retreat");
    return true;
}

bool BotNodeBattleChase(BotState& bot) {
    if (BotLeftForLife(bot, kChaseLife)) return false;
    if (bot.enemy < 0) {
        BotEnterSeekLongTermGoal(bot, "battle chase: no enemy");
        return false;
    }
    if (BotEnemyVisible(bot)) {
        BotEnterBattleFight(bot, "battle chase");
        return false;
    }
    // Another enemy is looked for only while the chased one is out of sight, since seeing that one
    // has already led back to the fight.
    if (BotSeekEnemy(bot, -1)) {
        BotEnterBattleFight(bot, "battle chase: better enemy");
        return false;
    }
    if (!bot.lastEnemyArea) {
        BotEnterSeekLongTermGoal(bot, "battle chase: no enemy area");
        return false;
    }
    BotSetTravelFlags(bot);
    GoalRecord goal = ChaseGoal(bot);
    // A chaseTime of 0 marks the chase as over, and the next test then leaves at once. Otherwise
    // it holds the start: a chase begun at 30 runs out once the time is past 40.
    if (G_SysBotGoalReached(bot.origin, goal)) bot.chaseTime = 0;
    if (bot.chaseTime == 0 || bot.chaseTime < floatTime - kChaseTimeout) {
        BotEnterSeekLongTermGoal(bot, "battle chase: time out");
        return false;
    }
    // Limits the search for nearby items to one a second. The retreat uses the same checkTime, so
    // a switch between the two does not bring an extra search.
    if (bot.checkTime < floatTime) {
        bot.checkTime = floatTime + kChaseCheckInterval;
        if (BotChooseNearbyGoal(bot, bot.travelFlags, &goal, kNearbyItemRange)) {
            bot.nbgTime = floatTime + kChaseNearbySeconds;
            G_SysBotAvoidReachResetLast(bot.moveState);
            BotEnterBattleNearbyGoal(bot, "battle chase: nbg");
            return false;
        }
    }
    BotUpdateEnemyInventory(bot, bot.enemy);
    const BotMoveResult result = BotMoveToGoal(bot, goal, bot.ltgTime, false);
    BotLookWhileMoving(bot, result, goal, kChaseView);
    // The bot has arrived where the enemy was last recorded. The time test above has already
    // passed in this think, so the mark takes effect in the next run of this node.
    if (bot.areaNum == bot.lastEnemyArea) bot.chaseTime = 0;
    if (BotWantsRetreat(bot)) BotEnterBattleRetreat(bot, "battle chase: wants to retreat");
    return true;
}

bool BotNodeBattleRetreat(BotState& bot) {
    if (BotLeftForLife(bot, kRetreatLife)) return false;
    if (bot.enemy < 0) {
        BotEnterSeekLongTermGoal(bot, "battle retreat: no enemy");
        return false;
    }
    // Unlike the fight, the retreat does not wait after the enemy's death but leaves at once.
    if (BotEnemyIsDead(bot)) {
        BotEnterSeekLongTermGoal(bot, "battle retreat: enemy dead");
        return false;
    }
    BotSeekEnemy(bot, bot.enemy);
    BotSetTravelFlags(bot, false);
    BotUpdateEnemyInventory(bot, bot.enemy);
    if (BotWantsChase(bot)) {
        // The chase steers by a goal it builds itself. A goal left over from the retreat would
        // also send the bot back to retreating, not fighting, after it fetched an item during the
        // chase.
        G_SysBotGoalStackClear(bot.goalState);
        BotEnterBattleChase(bot, "battle retreat: wants to chase");
        return false;
    }
    const bool seen = BotEnemyVisible(bot);
    if (seen) {
        bot.enemyVisibleTime = floatTime;
        BotRecordEnemyPosition(bot);
    }
    // An enemy last seen at 50.0 keeps the retreat going through 54.0; after that the bot returns
    // to its long-term goal.
    if (bot.enemyVisibleTime < floatTime - kRetreatLoseSight) {
        BotEnterSeekLongTermGoal(bot, "battle retreat: lost enemy");
        return false;
    }
    if (!seen && BotSeekEnemy(bot, -1)) {
        BotEnterBattleFight(bot, "battle retreat: another enemy");
        return false;
    }
    BotGameTypeGoals(bot, true);
    BotUseBattleItems(bot);

    GoalRecord goal = {};
    if (!BotCurrentLongTermGoal(bot, bot.travelFlags, true, goal)) {
        // The switch is made by hand because BotEnterBattleFight clears kBotNoRetreat, and the
        // fight could then turn straight back into a retreat that has no goal.
        BotRecordNodeSwitch(bot, "battle fight", "battle retreat: no way out", false);
        G_SysBotAvoidReachResetLast(bot.moveState);
        bot.flags |= kBotNoRetreat;
        bot.aiNode = BotNodeBattleFight;
        return false;
    }
    if (bot.checkTime < floatTime) {
        bot.checkTime = floatTime + kRetreatCheckInterval;
        const float range = RetreatNearbyRange(bot);
        if (BotChooseNearbyGoal(bot, bot.travelFlags, &goal, range)) {
            G_SysBotAvoidReachResetLast(bot.moveState);
            // A range of 300 units, for example, allows 300 / 100 + 1 = 4 seconds.
            bot.nbgTime = floatTime + range / kRetreatNearbyUnitsPerSecond + kRetreatNearbyBaseSeconds;
            BotEnterBattleNearbyGoal(bot, "battle retreat: nbg");
            return false;
        }
    }
    const BotMoveResult result = BotMoveToGoal(bot, goal, bot.ltgTime, false);
    BotLookWhileMoving(bot, result, goal, kRetreatView);
    BotSelectWeapon(bot);
    BotDecideFire(bot);
    return true;
}

bool BotNodeBattleNearbyGoal(BotState& bot) {
    if (BotLeftForLife(bot, kNearbyLife)) return false;
    // Without a living enemy the trip to the item goes on in the peaceful node; the goal stack and
    // nbgTime are left as they are for it.
    if (bot.enemy < 0) {
        BotEnterSeekNearbyGoal(bot, "battle nbg: no enemy");
        return false;
    }
    if (BotEnemyIsDead(bot)) {
        BotEnterSeekNearbyGoal(bot, "battle nbg: enemy dead");
        return false;
    }
    BotSetTravelFlags(bot);
    if (BotEnemyVisible(bot)) {
        bot.enemyVisibleTime = floatTime;
        BotRecordEnemyPosition(bot);
    }
    GoalRecord goal = {};
    // An empty stack or a reached goal zeroes the timer, so that the test below deals with
    // arrival, a lost goal and a timeout in one place.
    if (!G_SysBotGoalTop(bot.goalState, goal) || BotGoalReached(bot, goal)) bot.nbgTime = 0;
    if (bot.nbgTime < floatTime) {
        // Once the item's goal is off the stack, what lies beneath picks the next node: a
        // remaining goal means there is still somewhere to retreat to, an empty stack means fight.
        G_SysBotGoalPop(bot.goalState);
        GoalRecord next;
        if (G_SysBotGoalTop(bot.goalState, next)) {
            BotEnterBattleRetreat(bot, "battle nbg: time out");
        } else {
            BotEnterBattleFight(bot, "battle nbg: time out");
        }
        return false;
    }
    const BotMoveResult result = BotMoveToGoal(bot, goal, bot.nbgTime, false);
    BotUpdateEnemyInventory(bot, bot.enemy);
    BotSelectWeapon(bot);
    BotLookWhileMoving(bot, result, goal, kBattleNearbyView);
    BotDecideFire(bot);
    return true;
}
