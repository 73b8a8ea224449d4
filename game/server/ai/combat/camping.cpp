#include "game/server/ai/combat/combat_kit.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/module/bot_calls.h"

// Whether a bot goes to a camp spot and waits there.

namespace {

/// Bots that camp less than this never do.
constexpr float kLeastCamper = 0.1f;
/// A bot looks at camping again after a minute, and up to five more for those that care little for it.
constexpr float kCampDecisionSeconds = 60;
constexpr float kCampDecisionSpread = 300;
constexpr int kFitToCamp = 50;
/// A camping weapon needs more than this much ammunition.
constexpr int kCampingAmmo = 9;
/// The farthest camp spot worth going to, in hundredths of a second of travel.
constexpr int kCampSpotReach = 150;
constexpr int kNoSpot = 99999;
/// A bot this keen camps as good as for ever.
constexpr float kDevotedCamper = 0.99f;
constexpr float kForeverSeconds = 99999;
constexpr float kCampBaseSeconds = 120;
constexpr float kCampSecondsPerTrait = 180;
constexpr float kCampSpreadSeconds = 15;

/// The tasks that camping does not interrupt: team help, defence, the flag, camping and patrolling.
bool TaskForbidsCamping(int kind) {
    return (kind >= kLtgHelp && kind <= kLtgRushBase) || (kind >= kLtgCamp && kind <= kLtgPatrol);
}

bool HasCampingWeapon(const BotState& bot) {
    const int* const inventory = bot.inventory;
    return (inventory[kInvRocketLauncher] > 0 && inventory[kInvRockets] > kCampingAmmo) ||
           (inventory[kInvRailgun] > 0 && inventory[kInvSlugs] > kCampingAmmo) ||
           (inventory[kInvVoz] > 0 && inventory[kInvVozAmmo] > kCampingAmmo);
}

/// The nearest camp spot by travel time; false when none is close enough.
bool NearestCampSpot(const BotState& bot, GoalRecord& spot) {
    int best = kNoSpot;
    GoalRecord candidate;
    for (int next = G_SysBotNextCampGoal(0, candidate); next; next = G_SysBotNextCampGoal(next, candidate)) {
        const int time = BotTravelTime(bot, candidate.area);
        if (time && time < best) {
            best = time;
            spot = candidate;
        }
    }
    return best <= kCampSpotReach;
}

}  // namespace

bool BotConsiderCamping(BotState& bot) {
    const float camper = BotTraitShare(bot, kTraitCamper);
    if (camper < kLeastCamper || TaskForbidsCamping(bot.ltgType)) return false;
    if (bot.campTime > floatTime - kCampDecisionSeconds + kCampDecisionSpread * (1 - camper)) return false;
    if (BotRandom() > camper) {
        bot.campTime = floatTime;
        return false;
    }
    if (BotFightReadiness(bot) < kFitToCamp || !HasCampingWeapon(bot)) return false;
    GoalRecord spot;
    if (!NearestCampSpot(bot, spot)) return false;

    bot.decisionMaker = bot.client;
    bot.teamGoal = spot;
    bot.ltgType = kLtgCamp;
    bot.teamMessageTime = 0;
    bot.teamGoalTime = camper > kDevotedCamper ? floatTime + kForeverSeconds
                                               : floatTime + kCampBaseSeconds + kCampSecondsPerTrait * camper +
                                                     kCampSpreadSeconds * BotRandom();
    bot.teammate = 0;
    bot.arriveTime = 1;  // No arrival message.
    bot.ordered = false;
    bot.campTime = floatTime;
    return true;
}
