/*
 * Supplies the steps that a node runs within one think: leave for a life state, set the travel
 * flags, move, shoot what is in the way, then choose a view. The move result ties the last three
 * together. BotMoveToGoal creates it, BotShootObstacles may write view angles, a weapon and their
 * flags into it, and BotLookWhileMoving copies what the flags announce into the bot. Looking must
 * therefore come last, or a shot's aim and weapon choice would not reach the bot in that think.
 */
#include "game/server/ai/nodes/node_steps.h"

#include "base/math/angles.h"
#include "base/math/random.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/core/bot_cvars.h"
#include "game/server/module/bot_calls.h"

namespace {

constexpr float kLookAhead = 300;
constexpr float kAirborneLookAhead = 2048;
constexpr float kAimingAttackSkill = 0.3f;
constexpr float kChaseAimSeconds = 2;
constexpr float kObeliskAimRaise = 16;
constexpr float kKamikazeBodyRaise = 8;
constexpr float kMineRaise = 2;
constexpr float kMineShootingRange = 300;
constexpr float kAvoidSpotBlockSeconds = 5;

constexpr int kViewFlags = MOVERESULTFLAG_MOVEMENTVIEW | MOVERESULTFLAG_SWIMVIEW;
// Serves both as a test and as a claim: ShootAt sets both bits, and BotShootObstacles leaves a
// result alone once either one is set.
constexpr int kViewOrWeaponFlags = MOVERESULTFLAG_MOVEMENTVIEW | MOVERESULTFLAG_MOVEMENTWEAPON;

bool AimsWithSkill(const BotState& bot) { return BotTraitShare(bot, kTraitAttackSkill) > kAimingAttackSkill; }

// With a chase time of 100 the bot aims until just before 102, then looks along the route again.
bool AimsWhileChaseIsFresh(const BotState& bot) { return floatTime - bot.chaseTime < kChaseAimSeconds; }

/// A weapon that can shoot a mine, with its ammunition; 0 for none.
struct MineBreaker {
    // Compared with the weapon in the player state, while the two slots below index the bot's
    // inventory; the numberings are not interchangeable.
    int weapon;
    int weaponSlot;
    int ammoSlot;
};
// The order is the preference: a bot with cells for its plasma gun and rockets for its launcher
// gets the plasma gun.
constexpr MineBreaker kMineBreakers[] = {
    {kWeaponPlasma, kInvPlasmaGun, kInvCells},
    {kWeaponRocketLauncher, kInvRocketLauncher, kInvRockets},
    {kWeaponVoz, kInvVoz, kInvVozAmmo},
};

int MineBreakingWeapon(const BotState& bot) {
    for (const MineBreaker& breaker : kMineBreakers) {
        if (bot.inventory[breaker.weaponSlot] > 0 && bot.inventory[breaker.ammoSlot] > 0) return breaker.weapon;
    }
    return kWeaponNone;
}

/// Points the move's view at the target with the weapon, and fires when the bot already holds it.
void ShootAt(BotState& bot, BotMoveResult& result, Vec3 target, int entity, int weapon) {
    result.idealViewAngles = B_VecToAngles(target - bot.eye);
    result.flags |= kViewOrWeaponFlags;
    result.weapon = weapon;
    // The weapon written above is only a request, which BotLookWhileMoving passes on later. A bot
    // that holds another weapon therefore just turns in this think and can fire in a later one,
    // once the player state shows the switch.
    if (weapon == bot.curPs.weapon) BotAttackIfClear(bot, target, entity, result.idealViewAngles);
}

void ShootKamikazeBody(BotState& bot, BotMoveResult& result) {
    AreaEntityInfo body;
    BotAreaEntityInfo(bot.kamikazeBody, body);
    const Vec3 target = body.origin + Vec3{0, 0, kKamikazeBodyRaise};
    result.idealViewAngles = B_VecToAngles(target - bot.eye);
    const int weapon = BotActivateWeapon(bot);
    // Leaving here sets no flags, so the result claims neither view nor weapon and
    // BotShootObstacles may still try a mine.
    if (weapon <= kWeaponNone) return;
    ShootAt(bot, result, target, bot.kamikazeBody, weapon);
}

void ShootNearestMine(BotState& bot, BotMoveResult& result) {
    // Starting at the range limit makes one comparison do both jobs. With mines at 350, 200 and
    // 120 units, the first fails against 300, the second is taken and the third replaces it; a
    // mine at exactly 300 is ignored.
    float bestDistance = kMineShootingRange;
    int mine = 0;
    Vec3 mineOrigin = {};
    for (int i = 0; i < bot.numProxMines; ++i) {
        AreaEntityInfo info;
        BotAreaEntityInfo(bot.proxMines[i], info);
        const float distance = Distance(info.origin, bot.origin);
        if (distance < bestDistance) {
            bestDistance = distance;
            mine = bot.proxMines[i];
            mineOrigin = info.origin;
        }
    }
    if (!mine) return;
    const Vec3 target = mineOrigin + Vec3{0, 0, kMineRaise};
    result.idealViewAngles = B_VecToAngles(target - bot.eye);
    const int weapon = MineBreakingWeapon(bot);
    if (weapon == kWeaponNone) return;
    ShootAt(bot, result, target, mine, weapon);
}

}  // namespace

// Views that accept MOVEMENTVIEWSET copy the angles out of the result. The retreat and
// nearby-battle views leave that flag out, so for them BotLookWhileMoving keeps the bot's angles
// as the move left them.
const MoveView kSeekView = {kViewFlags | MOVERESULTFLAG_MOVEMENTVIEWSET, true, true, kLookAhead, nullptr};
const MoveView kSeekNearbyView = {kViewFlags | MOVERESULTFLAG_MOVEMENTVIEWSET, true, false, kLookAhead, nullptr};
const MoveView kChaseView = {kViewFlags | MOVERESULTFLAG_MOVEMENTVIEWSET, false, false, kAirborneLookAhead,
                             AimsWhileChaseIsFresh};
const MoveView kRetreatView = {kViewFlags, false, false, kAirborneLookAhead, AimsWithSkill};
const MoveView kBattleNearbyView = {kViewFlags, false, false, kLookAhead, AimsWithSkill};

bool BotLeftForLife(BotState& bot, const LifeReasons& reasons) {
    // The first match wins, so a spectating bot goes to the observer node even if it also counts
    // as dead. After true the node has been switched, and the caller must return without moving.
    if (BotSpectating(bot)) {
        BotEnterObserver(bot, reasons.observer);
    } else if (BotInIntermission(bot)) {
        BotEnterIntermission(bot, reasons.intermission);
    } else if (BotDead(bot)) {
        BotEnterRespawn(bot, reasons.dead);
    } else {
        return false;
    }
    return true;
}

void BotSetTravelFlags(BotState& bot, bool allowRocketJumps) {
    // Built from nothing on every call, so hazard or rocket-jump travel lapses as soon as its
    // condition does.
    int flags = kBotDefaultTravelFlags;
    if (bot_grapple.integer) flags |= kBotGrappleTravel;
    if (BotInHazard(bot)) flags |= kBotHazardTravel;
    if (allowRocketJumps && BotWantsRocketJump(bot)) flags |= kBotRocketJumpTravel;
    bot.travelFlags = flags;
    // Runs after the assignment, so that a change the map rules make to the travel flags is not
    // overwritten here.
    BotMapSpecifics(bot);
}

BotMoveResult BotMoveToGoal(BotState& bot, const GoalRecord& goal, float& timer, bool allowActivate) {
    BotPrepareMove(bot);
    BotMoveResult result;
    G_SysBotMoveTowardGoal(result, bot.moveState, &goal, bot.travelFlags);
    if (result.failure) {
        G_SysBotAvoidReachReset(bot.moveState);
        // The timer is the caller's own, passed by reference. Zero makes it count as run out at
        // the next check, as in BotNodeActivateEntity, which gives up a goal whose time lies
        // before floatTime.
        timer = 0;
    }
    BotHandleBlocked(bot, result, allowActivate);
    return result;
}

void BotLookAtPoint(BotState& bot, Vec3 point) {
    // Measured from the origin, whereas the shooting steps measure from the eye, where their shots
    // are traced from.
    bot.idealViewAngles = B_VecToAngles(point - bot.origin);
    bot.idealViewAngles[kPitch] *= 0.5f;
}

bool BotMaybeLookAround(BotState& bot, float chance) {
    if (BG_RandomFraction() >= chance) return false;
    BotLookAtPoint(bot, BotRandomRoamPoint(bot));
    return true;
}

void BotLookWhileMoving(BotState& bot, const BotMoveResult& result, const GoalRecord& viewGoal, const MoveView& view) {
    // Scaling by the think time keeps the rate per second the same however often the bot thinks: a
    // think of 0.1 seconds gets a tenth of the chance per second.
    const float lookAroundChance = bot.thinkTime * kLookAroundChancePerSecond;
    // The first matching branch decides the view. The move's own wishes come first, then waiting,
    // and only then the enemy or the route.
    if (result.flags & view.acceptedFlags) {
        bot.idealViewAngles = result.idealViewAngles;
    } else if (result.flags & MOVERESULTFLAG_MOVEMENTVIEWSET) {
        // The move has turned the view itself.
    } else if (view.roamWhileWaiting && (result.flags & MOVERESULTFLAG_WAITING)) {
        BotMaybeLookAround(bot, lookAroundChance);
    } else if (!(bot.flags & kBotIdealViewSet)) {
        if (view.aimsAtEnemy && view.aimsAtEnemy(bot)) {
            BotAimEnemy(bot);
        } else {
            const bool airborne = bot.curPs.groundEntityNum == kEntityNone;
            // On the ground the distance is 300 for each view; only the airborne distance differs,
            // and it reaches 2048 for chasing and retreating.
            const float lookAhead = airborne ? view.airborneLookAhead : kLookAhead;
            Vec3 target;
            if (G_SysBotMoveViewTarget(bot.moveState, &viewGoal, bot.travelFlags, lookAhead, target)) {
                BotLookAtPoint(bot, target);
            } else if (LengthSquared(result.moveDirection) > 0) {
                bot.idealViewAngles = B_VecToAngles(result.moveDirection);
                bot.idealViewAngles[kPitch] *= 0.5f;
            } else if (view.roamWithoutDirection) {
                BotMaybeLookAround(bot, lookAroundChance);
            }
        }
    }
    // Stands outside the chain above because the weapon counts whichever branch chose the view.
    if (result.flags & MOVERESULTFLAG_MOVEMENTWEAPON) bot.weaponNum = result.weapon;
}

void BotAttackIfClear(BotState& bot, Vec3 target, int targetEntity, Vec3 viewAngles) {
    // Compares the angles the bot has now with those it wants, so it holds its fire while it is
    // still turning.
    if (!InViewCone(bot.viewAngles, kShootConeDegrees, viewAngles)) return;
    BotTrace trace;
    BotWorldTrace(trace, bot.eye, kVecZero, kVecZero, target, bot.client, kBotShotMask);
    // A fraction of 1 means that the trace reached the target point unhindered. At 0.6 something
    // was hit on the way, and the bot fires only if that was the target itself.
    if (trace.fraction >= 1 || trace.entityNum == targetEntity) G_SysBotInputAttack(bot.client);
}

void BotShootObstacles(BotState& bot, BotMoveResult& result) {
    // The body goes first: once ShootAt has claimed the view and weapon, the mine test below fails
    // for this think.
    if (bot.kamikazeBody && !(result.flags & kViewOrWeaponFlags)) ShootKamikazeBody(bot, result);
    if (result.flags & MOVERESULTFLAG_BLOCKEDBYAVOIDSPOT)
        bot.blockedByAvoidSpotTime = floatTime + kAvoidSpotBlockSeconds;
    // The block is remembered beyond the result that reported it: blocked at 100, the bot looks
    // for mines until 105, and each new report extends that.
    if (bot.blockedByAvoidSpotTime > floatTime && !(result.flags & kViewOrWeaponFlags)) ShootNearestMine(bot, result);
}

bool BotIsObeliskEntity(int entity) {
    // The lower bound rules out client numbers and the -1 of a bot without an enemy before the
    // goals are compared.
    return BotGameType() == kGameOverload && entity >= kMaxClients &&
           (entity == redObeliskGoal.entity || entity == blueObeliskGoal.entity);
}

void BotRecordEnemyPosition(BotState& bot) {
    AreaEntityInfo info;
    BotAreaEntityInfo(bot.enemy, info);
    Vec3 point = info.origin;
    if (BotIsObeliskEntity(bot.enemy)) point.z += kObeliskAimRaise;
    const int area = G_SysNavAreaOfPoint(point);
    // Area 0 means that the point lies in none. Then both fields keep their old values, so the
    // stored area and origin belong to the same sighting.
    if (area && G_SysNavAreaHasReach(area)) {
        bot.lastEnemyArea = area;
        bot.lastEnemyOrigin = point;
    }
}

bool BotEnemyVisible(const BotState& bot) {
    return BotVisibility(bot.entityNum, bot.eye, bot.viewAngles, 360, bot.enemy) > 0;
}

bool BotEnemyIsDead(const BotState& bot) {
    AreaEntityInfo info;
    BotAreaEntityInfo(bot.enemy, info);
    return EntityDead(info);
}
