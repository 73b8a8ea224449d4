#include <algorithm>

#include "abi/game/powerups.h"
#include "base/math/scalar.h"
#include "game/server/ai/combat/combat_kit.h"
#include "game/server/ai/goals/game_type_goals.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/level/level.h"
#include "game/server/module/bot_calls.h"

// Whom a bot fights.

namespace {

/// How far a bot looks for enemies: this far, and this much more at full alertness.
constexpr float kBaseSightRange = 900;
constexpr float kAlertSightRange = 4000;
/// Players that came out of the last teleporter this close and this recently are not yet noticed.
constexpr float kTeleportBlindRange = 70;
constexpr float kTeleportBlindSeconds = 3;
/// Up close a bot sees 90 degrees; the field widens to 180 degrees at 810 units.
constexpr float kNarrowestView = 90;
constexpr float kWidestViewDistanceSquared = 656100;
constexpr float kViewWideningPerSquaredUnit = 7290;
/// A firing player farther than this is taken at once by a bot that has no enemy.
constexpr float kCloseRange = 100;
constexpr float kEnemyViewCone = 90;
/// An enemy taken in place of another was seen this much earlier, so that the bot reacts at once.
constexpr float kSwitchedEnemySightBonus = 2;
/// Only skilled bots hunt what they hear.
constexpr float kHearingSkill = 4;
constexpr int kFitToHunt = 50;
/// Worth finishing: a health or armor item of this quantity or more.
constexpr int kValuableQuantity = 25;

void TakeEnemy(BotState& bot, int enemy, bool hunted, float sightTime) {
    bot.enemy = enemy;
    bot.huntingEnemy = hunted;
    bot.enemySightTime = sightTime;
    bot.enemySuicide = false;
    bot.enemyDeathTime = 0;
    bot.enemyVisibleTime = floatTime;
}

/// In Overload the enemy's obelisk is the enemy whenever it is in sight.
enum class ObeliskSight { kNotInSight, kAlreadyEnemy, kTaken };

ObeliskSight SeekObelisk(BotState& bot) {
    const GoalRecord& obelisk = BotEnemyObeliskGoal(bot);
    BotTrace trace;
    BotWorldTrace(trace, bot.eye, kVecZero, kVecZero, obelisk.origin + kVecUp, bot.entityNum, kMaskSolid);
    if (trace.fraction < 1 && trace.entityNum != obelisk.entity) return ObeliskSight::kNotInSight;
    if (bot.enemy == obelisk.entity) return ObeliskSight::kAlreadyEnemy;
    TakeEnemy(bot, obelisk.entity, false, floatTime);
    return ObeliskSight::kTaken;
}

bool ChatsAndIsSpared(const AreaEntityInfo& info, float easyFragger) {
    return easyFragger < 0.5f && (info.flags & kEntityTalking);
}

bool CameOutOfTeleporter(const AreaEntityInfo& info) {
    const BotTeleportSighting& last = BotLastTeleport();
    return last.time > floatTime - kTeleportBlindSeconds &&
           DistanceSquared(info.origin, last.origin) < Square(kTeleportBlindRange);
}

float FieldOfViewFor(float distanceSquared) {
    return 180 - (kNarrowestView - std::min(distanceSquared, kWidestViewDistanceSquared) / kViewWideningPerSquaredUnit);
}

/// What a bot looking for enemies knows at the start.
struct EnemySearch {
    int current;
    float currentDistanceSquared;
    float rangeSquared;
    float easyFragger;
    bool hurt;
};

enum class Verdict { kSkip, kTake, kTakeHunted };

Verdict Judge(BotState& bot, const EnemySearch& search, int client) {
    const AreaEntityInfo info = BotEntityInfo(client);
    if (!info.valid || EntityDead(info) || info.number == bot.entityNum) return Verdict::kSkip;
    if (EntityInvisible(info) && !EntityFiring(info)) return Verdict::kSkip;
    if (gameEntities[client].entityFlags & kFlagNoTarget) return Verdict::kSkip;
    if (ChatsAndIsSpared(info, search.easyFragger) || CameOutOfTeleporter(info)) return Verdict::kSkip;
    const float distanceSquared = DistanceSquared(info.origin, bot.origin);
    if (search.current >= 0 && distanceSquared > search.currentDistanceSquared && !EntityHoldsFlag(info)) {
        return Verdict::kSkip;
    }
    if (distanceSquared > search.rangeSquared || BotOnSameTeam(bot, client)) return Verdict::kSkip;

    const bool alerted = search.current < 0 && (search.hurt || EntityFiring(info));
    const float fieldOfView = alerted ? kAllRound : FieldOfViewFor(distanceSquared);
    Verdict verdict = Verdict::kTake;
    if (BotVisibility(bot.entityNum, bot.eye, bot.viewAngles, fieldOfView, client) == 0) {
        if (!BotMayHuntHeard(bot, client)) return Verdict::kSkip;
        verdict = Verdict::kTakeHunted;
    }
    if (search.current < 0 && distanceSquared > Square(kCloseRange) && !search.hurt && !EntityFiring(info)) {
        // An enemy that does not look this way may be let go by a bot that would rather not fight.
        if (!InViewCone(info.angles, kEnemyViewCone, VectorToAngles(bot.origin - info.origin))) {
            BotUpdateEnemyInventory(bot, client);
            if (BotWantsRetreat(bot)) return Verdict::kSkip;
        }
    }
    return verdict;
}

}  // namespace

bool BotSeekEnemy(BotState& bot, int currentEnemy) {
    const float alertness = BotTraitShare(bot, kTraitAlertness);
    EnemySearch search{};
    search.current = currentEnemy;
    search.easyFragger = bot.settings.skill > 1 ? BotTraitShare(bot, kTraitEasyFragger) : 0;
    search.rangeSquared = Square(kBaseSightRange + kAlertSightRange * alertness);
    const int health = bot.inventory[kInvHealth];
    search.hurt = bot.lastHealth > health;
    bot.lastHealth = health;

    if (currentEnemy >= 0) {
        const AreaEntityInfo enemy = BotEntityInfo(currentEnemy);
        if (EntityHoldsFlag(enemy)) return false;
        search.currentDistanceSquared = DistanceSquared(enemy.origin, bot.origin);
    }
    if (BotGameType() == kGameOverload) {
        const ObeliskSight sight = SeekObelisk(bot);
        if (sight != ObeliskSight::kNotInSight) return sight == ObeliskSight::kTaken;
    }
    for (int client = 0; client < level.maxClients; ++client) {
        if (client == bot.client || client == currentEnemy) continue;
        const Verdict verdict = Judge(bot, search, client);
        if (verdict == Verdict::kSkip) continue;
        const float sightTime = bot.enemy >= 0 ? floatTime - kSwitchedEnemySightBonus : floatTime;
        TakeEnemy(bot, client, verdict == Verdict::kTakeHunted, sightTime);
        return true;
    }
    return false;
}

bool BotMayHuntHeard(BotState& bot, int client) {
    if (bot.enemy >= 0 || BotWantsRetreat(bot)) return false;
    if (BotCarriesEnemyFlag(bot) || BotCarriesNeutralFlag(bot) || BotCarriesCubes(bot)) return false;
    if (BotGameType() == kGameOverload && bot.ltgType == kLtgAttackEnemyBase) return false;
    if (bot.ltgType == kLtgGetFlag || BotFightReadiness(bot) <= kFitToHunt) return false;
    GoalRecord goal;
    if (G_SysBotGoalTop(bot.goalState, goal) && BotGoalIsValuable(goal)) return false;
    if (G_SysBotGoalSecond(bot.goalState, goal) && BotGoalIsValuable(goal)) return false;
    if (bot.settings.skill < kHearingSkill) return false;
    return client >= 0 && client < kHeardClients && (bot.heardClients & (1 << client));
}

bool BotGoalIsValuable(const GoalRecord& goal) {
    if (goal.entity <= 0) return false;
    const BotEntityExtension item = BotEntityInfo(goal.entity).extension;
    if (item.itemType == kItemHealth || item.itemType == kItemArmor) return item.itemQuantity >= kValuableQuantity;
    return item.itemType == kItemPowerup;
}

void BotUpdateEnemyInventory(BotState& bot, int entity) {
    const Vec3 toward = BotEntityInfo(entity).origin - bot.origin;
    bot.inventory[kInvEnemyHeight] = static_cast<int>(toward.z);
    bot.inventory[kInvEnemyHorizontalDistance] = static_cast<int>(Length(Horizontal(toward)));
}

bool EntityDead(const AreaEntityInfo& info) {
    if (!IsClientNumber(info.number)) return false;
    playerState state;
    if (!BotCopyPlayerState(info.number, state)) return false;
    return state.pm_type != kPlayerNormal;
}

bool EntityInvisible(const AreaEntityInfo& info) {
    return (info.details.powerups & PowerupBit(kPowerupInvisibility)) && !EntityHoldsFlag(info);
}

bool EntityFiring(const AreaEntityInfo& info) { return info.flags & kEntityFiring; }

bool EntityHoldsFlag(const AreaEntityInfo& info) {
    constexpr int32_t kFlags =
        PowerupBit(kPowerupRedFlag) | PowerupBit(kPowerupBlueFlag) | PowerupBit(kPowerupNeutralFlag);
    return info.details.powerups & kFlags;
}
