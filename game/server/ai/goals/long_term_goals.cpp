/*
 * Picks the goal a bot moves to while it seeks its long-term goal. BotCurrentLongTermGoal lets
 * Lead answer first when the bot leads a team mate and does not retreat; after that
 * BotLongTermGoal asks TeamTask, BotObjectiveLongTermGoal and finally BotItemLongTermGoal, except
 * in two game types where Hunt alone decides. An answer without a value passes the choice on, true
 * means that goal was filled in, and false means that the bot has nowhere to go for now. The tasks
 * share their state through BotState: ltgType selects the task, teamGoal holds its place and
 * teamGoalTime its end. Clearing ltgType takes effect on the next call, so the call that ends a
 * task can still hand out its goal.
 */
#include "game/server/ai/goals/long_term_goals.h"

#include "base/math/angles.h"
#include "base/text/text.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/level/level.h"
#include "game/server/module/bot_calls.h"
#include "game/server/module/engine_calls.h"

// Where a bot goes while it seeks its long-term goal: the tasks that team mates give it, and roaming.

namespace {

/// Distances that the tasks compare, squared as they are compared.
constexpr float kHelpWaitDistance = 100;
constexpr float kDefendArrivalDistance = 70;
constexpr float kCampArrivalDistance = 60;
constexpr float kLeadWaitDistance = 500;
constexpr float kLeadBackupReached = 100;

constexpr float kHelpLostSightSeconds = 10;
constexpr float kAccompanyLostSeconds = 60;
constexpr float kLeadLostSightSeconds = 1;
constexpr float kLeadBackupSeconds = 2;
constexpr float kFollowMeRepeatSeconds = 20;

/// Two boxes closer than this touch.
constexpr float kBoxTouchSlack = 4;
/// Standing in front of a team mate: the cosine of the widest angle from its view.
constexpr float kInFrontCosine = 0.7f;
constexpr float kCrouchPauseSeconds = 5;
constexpr float kCrouchBaseSeconds = 5;
constexpr float kCrouchSecondsPerTrait = 15;
constexpr float kArrivalLookSeconds = 2;
constexpr float kArrivalGestureChance = 0.05f;
constexpr float kRoamLookChance = 0.8f;
constexpr float kAirRange = 400;
constexpr float kAirGoalSeconds = 8;

// A defender that reached its spot may roam for 3 to 6 seconds, the base plus a random part of the
// spread.
constexpr float kDefendAwayBase = 3;
constexpr float kDefendAwaySpread = 3;
/// Travel time from the defended spot, in hundredths of a second, beyond which the bot goes back.
constexpr float kArmedDefendRange = 100;
constexpr float kDefendRange = 350;

/// A kill counts for the kill task when it falls this many seconds before the task's end, or later.
constexpr float kKillTaskSeconds = 180;

constexpr float kHuntSeconds = 5;
constexpr float kHuntTaskSeconds = 60;

// Compares squares, which spares the square root; a point at exactly the distance is not within
// it.
bool Within(Vec3 a, Vec3 b, float distance) { return DistanceSquared(a, b) < distance * distance; }

/// Follows a team mate whose position is known: the team goal moves to it.
void TrackTeammate(int teammate, GoalRecord& goal) {
    // Without a valid entity or a reachable area the goal keeps its old value, so the bot goes on
    // to the last place where the team mate could be reached.
    const AreaEntityInfo info = BotEntityInfo(teammate);
    if (!info.valid) return;
    const int area = BotReachableAreaAt(info.origin);
    if (area) goal = BotPointGoal(info.origin, area, teammate);
}

void LookAt(BotState& bot, Vec3 point) { bot.idealViewAngles = VectorToAngles(point - bot.eye); }

void LookAround(BotState& bot) {
    LookAt(bot, BotRandomRoamPoint(bot));
    bot.idealViewAngles[kPitch] *= 0.5f;
}

/// Decides now and then to crouch for a while; never while swimming.
void ChooseCrouching(BotState& bot) {
    // attackCrouchTime is the moment the crouch ends, so a new one is considered 5 seconds after
    // the last ended at the earliest. Scaling the chance by the think time keeps the rate the same
    // however often the bot thinks.
    if (bot.attackCrouchTime < floatTime - kCrouchPauseSeconds) {
        const float croucher = BotTraitShare(bot, kTraitCroucher);
        if (BotRandom() < bot.thinkTime * croucher) {
            bot.attackCrouchTime = floatTime + kCrouchBaseSeconds + croucher * kCrouchSecondsPerTrait;
        }
    }
    // Comes last so that it also cancels a crouch chosen just above. The time lies one second
    // back, so the pause still holds for about 4 seconds after the bot leaves the water.
    if (G_SysNavInWater(bot.origin)) bot.attackCrouchTime = floatTime - 1;
}

bool BoxesTouch(Vec3 aMin, Vec3 aMax, Vec3 bMin, Vec3 bMax) {
    for (size_t axis = 0; axis < 3; ++axis) {
        // One axis with a gap wider than the slack is enough to part the boxes. With a ending at
        // 30 and b starting at 33, 30 + 4 is not below 33, so they touch on that axis.
        if (aMin[axis] - kBoxTouchSlack > bMax[axis] || aMax[axis] + kBoxTouchSlack < bMin[axis]) return false;
    }
    return true;
}

/// Steps out of the way of a team mate that it stands right in front of.
void StepAside(BotState& bot, const AreaEntityInfo& mate) {
    const GameEntity& self = gameEntities[bot.entityNum];
    if (!BoxesTouch(bot.origin + self.mins, bot.origin + self.maxs, mate.origin + mate.mins, mate.origin + mate.maxs)) {
        return;
    }
    // Pitch and roll are left out, so a team mate that looks up or down still counts as facing the
    // bot. The 0.7 limit is an angle of about 45 degrees to either side.
    const Vec3 mateView = B_AnglesToForward({0, mate.angles[kYaw], 0});
    const Vec3 away = Normalized(bot.origin - mate.origin);
    if (Dot(mateView, away) <= kInFrontCosine) return;
    BotPrepareMove(bot);
    G_SysBotMoveDirection(bot.moveState, away, kBotFullSpeed, kBotMoveWalk);
}

/// Stays beside the team mate. Always without a goal to move to.
bool KeepCompany(BotState& bot, int travelFlags, const AreaEntityInfo& mate) {
    // The bot may have to move although KeepCompany gives no goal, so the step is ordered directly
    // from the move state here.
    StepAside(bot, mate);
    ChooseCrouching(bot);
    if (bot.arriveTime < floatTime - kArrivalLookSeconds) {
        // An arriveTime of 0 means that the arrival was not reported yet. Setting it to now makes
        // the greeting happen once and starts the two seconds in which the bot looks at its mate.
        if (bot.arriveTime == 0) {
            G_SysBotInputAction(bot.client, BOTACT_AFFIRMATIVE);
            BotTell(bot, bot.teammate, "accompany_arrive", {BotShortName(bot.teammate).text});
            bot.arriveTime = floatTime;
        } else if (bot.attackCrouchTime > floatTime) {
            // Crouching takes precedence over the occasional gesture, which at 0.05 per second
            // comes about once in 20 seconds of standing upright.
            G_SysBotInputCrouch(bot.client);
        } else if (BotRandom() < bot.thinkTime * kArrivalGestureChance) {
            G_SysBotInputAction(bot.client, BOTACT_AFFIRMATIVE);
        }
    }
    // Tested after the block above, so the call that reports the arrival already turns the bot to
    // its mate.
    if (bot.arriveTime > floatTime - kArrivalLookSeconds) {
        LookAt(bot, mate.origin);
    } else if (BotRandom() < bot.thinkTime * kRoamLookChance) {
        LookAround(bot);
    }
    // BotSeekAir has pushed its goal on the goal stack when it returns true. The bot then gets 8
    // seconds for that detour, and the answer here stays false because the air goal is not a
    // long-term goal.
    if (BotSeekAir(bot, travelFlags, &bot.teamGoal, kAirRange)) {
        G_SysBotAvoidReachResetLast(bot.moveState);
        bot.nbgTime = floatTime + kAirGoalSeconds;
        BotEnterSeekNearbyGoal(bot, "BotLongTermGoal: go for air");
    } else {
        G_SysBotAvoidReachReset(bot.moveState);
    }
    return false;
}

// Keeps the current target while BotUpdateKillGoal accepts it, else takes the nearest living
// opponent in a straight line. Each return holds a value, which BotLongTermGoal relies on when it
// dereferences the answer unchecked.
LongTermAnswer Hunt(BotState& bot, GoalRecord& goal) {
    // A dead target sets ltgTime to 0 and fails here, so a new one is sought in the same call. A
    // target whose entity is not valid is kept until ltgTime runs out, at most 5 seconds after its
    // last update.
    if (!BotUpdateKillGoal(bot)) {
        int target = -1;
        float nearest = 0;
        for (int client = 0; client < level.maxClients; ++client) {
            if (client == bot.client || BotOnSameTeam(bot, client)) continue;
            const AreaEntityInfo info = BotEntityInfo(client);
            if (!info.valid || EntityDead(info)) continue;
            const float distance = DistanceSquared(info.origin, bot.origin);
            // A negative target marks that nothing was found yet, so the first candidate is taken
            // whatever its distance. Equal distances keep the lower client number.
            if (target < 0 || distance < nearest) {
                target = client;
                nearest = distance;
            }
        }
        // This is an answer that holds false, not an empty one: with nobody to hunt the bot gets
        // no goal.
        if (target < 0) return false;
        bot.ltgType = kLtgKill;
        // The time must lie ahead before BotUpdateKillGoal runs below; with an expired ltgTime it
        // would return at once and leave the position of teamGoal unset for the new target.
        bot.ltgTime = floatTime + kHuntSeconds;
        bot.teamGoal.entity = target;
        bot.teamGoalTime = floatTime + kHuntTaskSeconds;
        BotUpdateKillGoal(bot);
    }
    goal = bot.teamGoal;
    return true;
}

LongTermAnswer Help(BotState& bot, GoalRecord& goal) {
    if (BotAnnouncementDue(bot)) {
        BotTell(bot, bot.decisionMaker, "help_start", {BotShortName(bot.teammate).text});
        BotAcceptOrder(bot);
        bot.teamMessageTime = 0;
    }
    if (bot.teamGoalTime < floatTime || bot.teammateVisibleTime < floatTime - kHelpLostSightSeconds) {
        bot.ltgType = kLtgNone;
    }
    if (BotSeesAround(bot, bot.teammate)) {
        // Close enough and in view, the bot waits where it is, and goal is left untouched.
        if (Within(bot.origin, BotEntityInfo(bot.teammate).origin, kHelpWaitDistance)) {
            G_SysBotAvoidReachReset(bot.moveState);
            return false;
        }
    } else {
        bot.teammateVisibleTime = floatTime;
    }
    TrackTeammate(bot.teammate, bot.teamGoal);
    goal = bot.teamGoal;
    return true;
}

LongTermAnswer Accompany(BotState& bot, int travelFlags, GoalRecord& goal) {
    if (BotAnnouncementDue(bot)) {
        BotTell(bot, bot.decisionMaker, "accompany_start", {BotShortName(bot.teammate).text});
        BotAcceptOrder(bot);
        bot.teamMessageTime = 0;
    }
    // Running out of time clears the type, but this call still follows the team mate; the next one
    // goes to the other parts of the choice.
    if (bot.teamGoalTime < floatTime) {
        BotTell(bot, bot.teammate, "accompany_stop", {BotShortName(bot.teammate).text});
        bot.ltgType = kLtgNone;
    }
    if (BotSeesAround(bot, bot.teammate)) {
        bot.teammateVisibleTime = floatTime;
        const AreaEntityInfo mate = BotEntityInfo(bot.teammate);
        // Within the formation distance the bot keeps company instead of walking on. This needs
        // the mate in view, so behind a wall the bot keeps moving even when the distance is short.
        if (Within(bot.origin, mate.origin, bot.formationDist)) return KeepCompany(bot, travelFlags, mate);
    }
    TrackTeammate(bot.teammate, bot.teamGoal);
    // The sight time was refreshed above if the mate is visible, so this fires after a full minute
    // without seeing it. Setting the time to now starts the count afresh.
    if (bot.teammateVisibleTime < floatTime - kAccompanyLostSeconds) {
        BotTell(bot, bot.teammate, "accompany_cannotfind", {BotShortName(bot.teammate).text});
        bot.ltgType = kLtgNone;
        bot.teammateVisibleTime = floatTime;
    }
    goal = bot.teamGoal;
    return true;
}

LongTermAnswer Defend(BotState& bot, bool retreat, GoalRecord& goal) {
    // Ends the roaming break early when the bot strays too far. If it arrived at 100 and may roam
    // until 104.5, an item that leads it to a travel time of 360 brings it back at once, since 360
    // is above 350.
    if (BotTravelTime(bot, bot.teamGoal.area) > bot.defendAwayRange) bot.defendAwayTime = 0;
    // Without an answer here the choice falls through to the later parts, which is how the
    // defender gets to pick up items during its break.
    if (retreat || bot.defendAwayTime >= floatTime) return std::nullopt;

    const EngineText place = BotItemName(bot.teamGoal.number);
    if (BotAnnouncementDue(bot)) {
        BotTellTeam(bot, "defend_start", {place.text});
        BotVoiceToClient(bot, -1, "ondefense");
        bot.teamMessageTime = 0;
    }
    goal = bot.teamGoal;
    if (bot.teamGoalTime < floatTime) {
        BotTellTeam(bot, "defend_stop", {place.text});
        bot.ltgType = kLtgNone;
    }
    // Arrival starts the break, but this call still returns the goal; the break shows from the
    // next call on. A bot armed by a powerup gets the shorter range and so stays nearer its spot.
    if (Within(bot.origin, bot.teamGoal.origin, kDefendArrivalDistance)) {
        G_SysBotAvoidReachReset(bot.moveState);
        bot.defendAwayTime = floatTime + kDefendAwayBase + kDefendAwaySpread * BotRandom();
        bot.defendAwayRange = BotPowerupArmed(bot) ? kArmedDefendRange : kDefendRange;
    }
    return true;
}

LongTermAnswer Camp(BotState& bot, GoalRecord& goal) {
    // Read once at the top, because the steps below can clear ltgType and the later ones must
    // still know whether someone is owed a message.
    const bool ordered = bot.ltgType == kLtgCampOrder;
    if (BotAnnouncementDue(bot)) {
        if (ordered) {
            BotTell(bot, bot.decisionMaker, "camp_start", {BotShortName(bot.teammate).text});
            BotAcceptOrder(bot);
        }
        bot.teamMessageTime = 0;
    }
    goal = bot.teamGoal;
    if (bot.teamGoalTime < floatTime) {
        if (ordered) BotTell(bot, bot.decisionMaker, "camp_stop");
        bot.ltgType = kLtgNone;
    }
    // Still on the way: the rest of the method is for a bot that stands at its camp.
    if (!Within(bot.origin, bot.teamGoal.origin, kCampArrivalDistance)) return true;

    if (bot.arriveTime == 0) {
        if (ordered) {
            BotTell(bot, bot.decisionMaker, "camp_arrive", {BotShortName(bot.teammate).text});
            BotVoiceToClient(bot, bot.decisionMaker, "inposition");
        }
        bot.arriveTime = floatTime;
    }
    if (BotRandom() < bot.thinkTime * kRoamLookChance) LookAround(bot);
    ChooseCrouching(bot);
    if (bot.attackCrouchTime > floatTime) G_SysBotInputCrouch(bot.client);
    // With its eyes in liquid the bot gives up the camp, ordered or not. For an order the
    // remembered last goal type is dropped along with it.
    if (G_SysContentsAt(bot.eye, bot.entityNum) & kBotLiquidMask) {
        if (ordered) {
            BotTell(bot, bot.decisionMaker, "camp_stop");
            if (bot.lastGoalLtgType == kLtgCampOrder) bot.lastGoalLtgType = kLtgNone;
        }
        bot.ltgType = kLtgNone;
    }
    G_SysBotAvoidReachReset(bot.moveState);
    return false;
}

/// The names of the patrol points, joined as one walks them.
void PatrolRouteText(const Waypoint* points, std::span<char> out) {
    // B_strcat appends, so the buffer must start as an empty text, and it needs room for at least
    // one character. Points a, b and c give "a to b to c"; no points leave it empty. The next
    // links must end in null or the loop would not stop.
    out[0] = '\0';
    for (const Waypoint* point = points; point; point = point->next) {
        if (point != points) B_strcat(out, " to ");
        B_strcat(out, point->name);
    }
}

/// On to the next point; at either end of the list the walk turns.
void NextPatrolPoint(BotState& bot) {
    // Points A, B and C are walked as A, B, C, B, A, B and so on.
    Waypoint* const current = bot.curPatrolPoint;
    const bool back = bot.patrolFlags & kPatrolWalkingBack;
    Waypoint* const onward = back ? current->prev : current->next;
    if (onward) {
        bot.curPatrolPoint = onward;
        return;
    }
    bot.patrolFlags ^= kPatrolWalkingBack;
    // back still holds the direction from before the flip, so this is the neighbour on the other
    // side. A lone point has none: the flag flips and the bot stays with that point.
    Waypoint* const turned = back ? current->next : current->prev;
    if (turned) bot.curPatrolPoint = turned;
}

LongTermAnswer Patrol(BotState& bot, GoalRecord& goal) {
    if (BotAnnouncementDue(bot)) {
        char route[kMaxStringChars];
        PatrolRouteText(bot.patrolPoints, route);
        BotTell(bot, bot.decisionMaker, "patrol_start", {route});
        BotAcceptOrder(bot);
        bot.teamMessageTime = 0;
    }
    // Moves on before goal is filled in below, so a bot that touches a point is sent to the next
    // one in the same call.
    if (bot.curPatrolPoint && BotTouchingGoal(bot, bot.curPatrolPoint->goal)) NextPatrolPoint(bot);
    if (bot.teamGoalTime < floatTime) {
        BotTell(bot, bot.decisionMaker, "patrol_stop");
        bot.ltgType = kLtgNone;
    }
    // Without a point there is nothing to walk to, so the task ends and no goal is given.
    if (!bot.curPatrolPoint) {
        bot.ltgType = kLtgNone;
        return false;
    }
    goal = bot.curPatrolPoint->goal;
    return true;
}

LongTermAnswer GetItem(BotState& bot, GoalRecord& goal) {
    const EngineText item = BotItemName(bot.teamGoal.number);
    if (BotAnnouncementDue(bot)) {
        BotTell(bot, bot.decisionMaker, "getitem_start", {item.text});
        BotAcceptOrder(bot);
        bot.teamMessageTime = 0;
    }
    goal = bot.teamGoal;
    if (bot.teamGoalTime < floatTime) bot.ltgType = kLtgNone;
    // Must come before BotGoalReached, which also returns true for an item goal that is seen but
    // hidden. The other way round, the bot would report an absent item as picked up.
    if (G_SysBotGoalSeenButHidden(bot.entityNum, bot.eye, bot.viewAngles, bot.teamGoal)) {
        BotTell(bot, bot.decisionMaker, "getitem_notthere", {item.text});
        bot.ltgType = kLtgNone;
    } else if (BotGoalReached(bot, bot.teamGoal)) {
        BotTell(bot, bot.decisionMaker, "getitem_gotit", {item.text});
        bot.ltgType = kLtgNone;
    }
    return true;
}

LongTermAnswer Kill(BotState& bot, int travelFlags, GoalRecord& goal) {
    const int target = bot.teamGoal.entity;
    if (BotAnnouncementDue(bot)) {
        BotTell(bot, bot.decisionMaker, "kill_start", {BotShortName(target).text});
        bot.teamMessageTime = 0;
    }
    // For a task that ends at 500, a kill of the target at 330 counts, since it is later than 320,
    // and one at 310 does not.
    if (bot.lastKilledPlayer == target && bot.killedEnemyTime > bot.teamGoalTime - kKillTaskSeconds) {
        BotTell(bot, bot.decisionMaker, "kill_done", {BotShortName(target).text});
        bot.ltgType = kLtgNone;
    }
    if (bot.teamGoalTime < floatTime) bot.ltgType = kLtgNone;
    // The target's place is not used as a goal: the bot roams for items while the task is open.
    return BotItemLongTermGoal(bot, travelFlags, goal);
}

/// The tasks that a team mate gives, which wait while the bot retreats.
LongTermAnswer TeamTask(BotState& bot, int travelFlags, bool retreat, GoalRecord& goal) {
    // Called even in a retreat, so that the check of the distance from the defended spot still
    // runs; Defend then gives no answer of its own.
    if (bot.ltgType == kLtgDefendKeyArea) return Defend(bot, retreat, goal);
    if (retreat) return std::nullopt;
    switch (bot.ltgType) {
        case kLtgHelp: return Help(bot, goal);
        case kLtgAccompany: return Accompany(bot, travelFlags, goal);
        case kLtgCamp:
        case kLtgCampOrder: return Camp(bot, goal);
        case kLtgPatrol: return Patrol(bot, goal);
        case kLtgGetItem: return GetItem(bot, goal);
        case kLtgKill: return Kill(bot, travelFlags, goal);
        default: return std::nullopt;
    }
}

/// Says "followme" to the led team mate, at most once in so long.
void CallToFollow(BotState& bot) {
    if (bot.leadMessageTime >= floatTime - kFollowMeRepeatSeconds) return;
    BotTell(bot, bot.leadTeammate, "followme", {BotShortName(bot.leadTeammate).text});
    bot.leadMessageTime = floatTime;
}

/// Leads a team mate: waits for it, or goes back for it when it fell behind.
LongTermAnswer Lead(BotState& bot, GoalRecord& goal) {
    if (bot.leadTime < floatTime) {
        BotTell(bot, bot.leadTeammate, "lead_stop", {BotShortName(bot.leadTeammate).text});
        bot.leadTime = 0;
        return std::nullopt;
    }
    // A negative leadMessageTime holds the moment of the first call with its sign turned: -105
    // sends the message once the clock passes 105, and from then on the field holds the time of
    // the last message.
    if (bot.leadMessageTime < 0 && -bot.leadMessageTime < floatTime) {
        BotTell(bot, bot.leadTeammate, "followme", {BotShortName(bot.leadTeammate).text});
        bot.leadMessageTime = floatTime;
    }
    TrackTeammate(bot.leadTeammate, bot.leadTeamGoal);
    // Each call with the mate out of sight for over a second moves the end of the way back to 2
    // seconds from now. Once it is seen again, the bot goes back for what is left of that time or
    // until it is within 100 units.
    if (BotSeesAround(bot, bot.leadTeammate)) {
        bot.leadVisibleTime = floatTime;
    } else if (bot.leadVisibleTime < floatTime - kLeadLostSightSeconds) {
        bot.leadBackupTime = floatTime + kLeadBackupSeconds;
    }
    if (bot.leadBackupTime > floatTime) {
        CallToFollow(bot);
        if (Within(bot.origin, bot.leadTeamGoal.origin, kLeadBackupReached)) bot.leadBackupTime = 0;
        goal = bot.leadTeamGoal;
        return true;
    }
    // The mate is in sight or was a moment ago, but too far behind: the bot stops, looks its way
    // and calls.
    if (!Within(bot.origin, bot.leadTeamGoal.origin, kLeadWaitDistance)) {
        CallToFollow(bot);
        LookAt(bot, bot.leadTeamGoal.origin);
        bot.idealViewAngles[kPitch] *= 0.5f;
        return false;
    }
    // The mate keeps up, so the bot's own tasks decide where to lead it.
    return std::nullopt;
}

}  // namespace

bool BotCurrentLongTermGoal(BotState& bot, int travelFlags, bool retreat, GoalRecord& goal) {
    if (bot.leadTime > 0 && !retreat) {
        // The condition asks whether there is an answer, not whether it is true; an answer of
        // false also ends the choice.
        if (const LongTermAnswer answer = Lead(bot, goal)) return *answer;
    }
    return BotLongTermGoal(bot, travelFlags, retreat, goal);
}

// The order is the priority: a team mate's task, then the game type's objective, then items, which
// take whatever the others left open.
bool BotLongTermGoal(BotState& bot, int travelFlags, bool retreat, GoalRecord& goal) {
    const int type = BotGameType();
    if (type == kGameClanArena || type == kGameRedRover) return *Hunt(bot, goal);
    if (const LongTermAnswer answer = TeamTask(bot, travelFlags, retreat, goal)) return *answer;
    if (const LongTermAnswer answer = BotObjectiveLongTermGoal(bot, travelFlags, goal)) return *answer;
    return BotItemLongTermGoal(bot, travelFlags, goal);
}
