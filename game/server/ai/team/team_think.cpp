/*
 * Settles who leads the bot's team and, when the bot itself leads, when the team gets fresh
 * orders. BotTeamThink is the entry: capture games go to BotChooseOwnTask, the others first need a
 * leader, and a call that has to look for one gives no orders. The Lead routines share
 * teamGiveOrdersTime: TeamChanged stamps it, OrdersDue compares it with a delay, and the routine
 * then moves it ahead or sets it to 0. What must last between calls is kept in BotState.
 */
#include "abi/game/game_type.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/chat/chat_lines.h"
#include "game/server/ai/team/game_records.h"
#include "game/server/ai/team/order_taking.h"
#include "game/server/ai/team/task_preferences.h"
#include "game/server/ai/team/team_members.h"
#include "game/server/ai/team/team_orders.h"
#include "game/server/ai/team/voice_orders.h"
#include "game/server/settings/cvars.h"

// A team's leader, and the orders it gives. In capture the flag and attack and defend nobody leads: each bot
// chooses its own task.

namespace {

/// A bot that has just entered asks who leads; one that has played a while claims the lead after a pause.
constexpr float kNewcomerSeconds = 10;
constexpr float kClaimDelaySeconds = 5;
constexpr float kClaimAfterAskSeconds = 8;
constexpr float kClaimSpreadSeconds = 10;

constexpr float kGroupOrdersDelay = 5;
constexpr float kRegroupSeconds = 120;
constexpr float kFlagOrdersDelay = 2;
constexpr float kStrategyReviewSeconds = 240;
constexpr float kStrategyFlipChance = 0.4f;
constexpr float kObjectiveOrdersSeconds = 30;

/// Near enough to the enemy flag to grab it rather than chase the own one.
constexpr float kGrabEnemyFlagRange = 1000;

// A name that no client bears counts as no leader, so a leader who leaves or changes name sets off
// a new search.
bool HasLeader(const BotState& bot) { return bot.teamLeader[0] && ClientNumberFromName(bot.teamLeader) >= 0; }

int FirstHumanLeader(const BotState& bot) {
    for (int client = 0; client < BotMaxClients(); ++client) {
        if (BotSlotHoldsHuman(client) && !BotDeclinedLeader(client) && BotOnSameTeam(bot, client)) return client;
    }
    return -1;
}

// Two timers drive this over many calls; 0 means that a timer is not running. A bot that entered 3
// seconds ago and draws 0.5 asks after 5 + 0.5 * 10 = 10 seconds, and with the same draw claims 8
// + 5 = 13 seconds after asking. The random share spreads the claims of bots that start waiting
// together.
void ClaimLeadership(BotState& bot) {
    const float now = floatTime;
    if (!bot.askTeamLeaderTime && !bot.becomeTeamLeaderTime) {
        const float when = now + kClaimDelaySeconds + BotRandom() * kClaimSpreadSeconds;
        (now - bot.enterGameTime < kNewcomerSeconds ? bot.askTeamLeaderTime : bot.becomeTeamLeaderTime) = when;
    }
    if (bot.askTeamLeaderTime && bot.askTeamLeaderTime < now) {
        BotTeamChat(bot, "whoisteamleader");
        bot.askTeamLeaderTime = 0;
        bot.becomeTeamLeaderTime = now + kClaimAfterAskSeconds + BotRandom() * kClaimSpreadSeconds;
    }
    if (bot.becomeTeamLeaderTime && bot.becomeTeamLeaderTime < now) {
        BotTeamChat(bot, "iamteamleader");
        BotVoiceOrder(bot, -1, "startleader");
        BotName(bot, bot.teamLeader, sizeof(bot.teamLeader));
        bot.becomeTeamLeaderTime = 0;
    }
}

/// A human team mate leads when there is one; otherwise the bots settle it among themselves.
void FindLeader(BotState& bot) {
    const int human = FirstHumanLeader(bot);
    if (human < 0) return ClaimLeadership(bot);
    ClientName(human, bot.teamLeader, sizeof(bot.teamLeader));
    if (!BotRestoreLastOrder(bot)) BotVoiceDefend(bot, human, kVoiceTold);
}

/// True when the orders are due again because the team changed or someone asked for them.
bool TeamChanged(BotState& bot, int members, bool flagChanged) {
    // Each change restarts the wait from now, so several changes in quick succession lead to one
    // set of orders.
    if (members == bot.numTeammates && !bot.forceOrders && !flagChanged) return false;
    bot.numTeammates = members;
    bot.forceOrders = false;
    bot.flagStatusChanged = false;
    bot.teamGiveOrdersTime = floatTime;
    return true;
}

// A time of 0 means that no orders are pending. With a stamp of 200 and a delay of 5, orders are
// due once the clock has passed 205.
bool OrdersDue(const BotState& bot, float delay) {
    return bot.teamGiveOrdersTime && bot.teamGiveOrdersTime < floatTime - delay;
}

void LeadTeamDeathmatch(BotState& bot, int members) {
    TeamChanged(bot, members, false);
    if (!OrdersDue(bot, kGroupOrdersDelay)) return;
    BotFormTeamGroups(bot);
    // The stamp lies in the future and OrdersDue adds its delay, so the next regrouping comes
    // after 120 + 5 = 125 seconds unless the team changes first.
    bot.teamGiveOrdersTime = floatTime + kRegroupSeconds;
}

using OrderRoutine = void (*)(BotState& bot);

/// The one-flag orders, by where the neutral flag is.
OrderRoutine NeutralFlagOrders(int status) {
    switch (status) {
        case kBotFlagTaken: return BotOrdersTeamHasFlag;
        case kBotFlagHeldByEnemy: return BotOrdersEnemyHasFlag;
        case kBotFlagDroppedByEnemy: return BotOrdersEnemyDroppedFlag;
        default: return BotOrdersFlagAtCenter;
    }
}

void LeadOneFlag(BotState& bot, int members) {
    TeamChanged(bot, members, bot.flagStatusChanged);
    // The capture time doubles as the review clock. It is renewed even when the strategy stays, so
    // a long spell without captures brings one 40 percent draw per 240 seconds and not one on each
    // call.
    if (bot.lastFlagCaptureTime < floatTime - kStrategyReviewSeconds) {
        bot.lastFlagCaptureTime = floatTime;
        if (BotRandom() < kStrategyFlipChance) {
            bot.ctfStrategy ^= kStrategyAggressive;
            bot.teamGiveOrdersTime = floatTime;
        }
    }
    if (!OrdersDue(bot, kFlagOrdersDelay)) return;
    NeutralFlagOrders(bot.neutralFlagStatus)(bot);
    // No repeat is planned: the orders stand until the member count, the flag or the strategy
    // changes, or someone asks for new ones.
    bot.teamGiveOrdersTime = 0;
}

void LeadObjective(BotState& bot, int members, OrderRoutine giveOrders) {
    TeamChanged(bot, members, false);
    if (!OrdersDue(bot, kGroupOrdersDelay)) return;
    giveOrders(bot);
    bot.teamGiveOrdersTime = floatTime + kObjectiveOrdersSeconds;
}

// Capture the flag and attack and defend.

int TeammateFlagCarrier(const BotState& bot) {
    // The bot's own slot is not skipped, which lets BotChooseOwnTask see that the bot itself is
    // the carrier.
    for (int client = 0; client < kMaxClients; ++client) {
        AreaEntityInfo info;
        BotAreaEntityInfo(client, info);
        if (info.valid && EntityHoldsFlag(info) && BotOnSameTeam(bot, client)) return client;
    }
    return -1;
}

bool TeamDefendsThisRound(const BotState& bot) {
    return BotGameType() == kGameAttackDefend && BotTeamOf(bot) != BotAttackingTeam();
}

// Picks the kind of task from both flags and fills teamGoal or teammate for the kinds that need
// them, before the caller takes the order. A flag counts as taken whenever it is off its stand, so
// a dropped one counts too.
int ChooseOwnTaskKind(BotState& bot, int carrier) {
    const bool red = BotTeamOf(bot) == kTeamRed;
    const bool ownTaken = (red ? bot.redFlagStatus : bot.blueFlagStatus) != kBotFlagAtStand;
    const bool enemyTaken = (red ? bot.blueFlagStatus : bot.redFlagStatus) != kBotFlagAtStand;
    const bool defending = TeamDefendsThisRound(bot);
    if (!ownTaken && enemyTaken) {
        const int enemyCarrier = BotSeesEnemyFlagCarrier(bot);
        if (enemyCarrier >= 0) {
            bot.teamGoal = {};
            bot.teamGoal.entity = enemyCarrier;
            return kLtgKill;
        }
        if (carrier < 0) return kLtgGetFlag;
        bot.teammate = carrier;
        return kLtgAccompany;
    }
    if (defending) {
        bot.teamGoal = red ? redFlagGoal : blueFlagGoal;
        return kLtgDefendKeyArea;
    }
    if (!ownTaken) return kLtgGetFlag;
    const GoalRecord& enemyFlag = red ? blueFlagGoal : redFlagGoal;
    // With the own flag gone and the enemy flag at its stand, a bot 600 units from that flag still
    // goes for it; from 1400 units it goes to return its own.
    const bool nearEnemyFlag = Distance(bot.origin, enemyFlag.origin) < kGrabEnemyFlagRange;
    return !enemyTaken && nearEnemyFlag ? kLtgGetFlag : kLtgReturnFlag;
}

/// An order from a team mate holds until it runs out: the bot's own choice does not replace it.
bool HoldsTeammatesOrder(const BotState& bot) {
    return bot.ordered && bot.decisionMaker != bot.client && bot.ltgType != kLtgNone && bot.teamGoalTime > floatTime;
}

void BotChooseOwnTask(BotState& bot) {
    if (HoldsTeammatesOrder(bot)) return;
    const int carrier = TeammateFlagCarrier(bot);
    if (carrier == bot.client) return;
    const int kind = ChooseOwnTaskKind(bot, carrier);
    bot.ctfStrategy ^= kStrategyAggressive;
    BotTakeOrder(bot, bot.client, kind);
    bot.teamGoalTime = floatTime + kOrderDefaultSeconds;
    BotRememberOrder(bot);
}

}  // namespace

void BotTeamThink(BotState& bot) {
    if (!TeamGameActive() || bot_gauntletOnly.integer) return;
    const int type = BotGameType();
    if (BotIsCaptureGame(type)) return BotChooseOwnTask(bot);
    if (!HasLeader(bot)) return FindLeader(bot);
    // A leader is known now, so a question or claim still waiting must not go out later.
    bot.askTeamLeaderTime = 0;
    bot.becomeTeamLeaderTime = 0;
    if (!BotIsTeamLeader(bot)) return;
    const int members = static_cast<int>(BotTeamMembers(bot).size());
    switch (type) {
        case kGameTeamDeathmatch: return LeadTeamDeathmatch(bot, members);
        case kGameOneFlag: return LeadOneFlag(bot, members);
        case kGameOverload: return LeadObjective(bot, members, BotOrdersObelisk);
        case kGameHarvester: return LeadObjective(bot, members, BotOrdersHarvester);
        default: return;
    }
}

bool BotLeaderIsBot(const BotState& bot) {
    if (!bot.teamLeader[0]) return false;
    const int leader = ClientNumberFromName(bot.teamLeader);
    return leader >= 0 && BotStateOf(leader) != nullptr;
}
