#include "game/server/ai/team/order_plan.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using enum TeamOrder;

/// A larger team: the first members defend, the last ones take the other task.
struct ShareRule {
    float fraction;
    int most;
};

/// The orders of one situation and strategy. Two and three members get fixed orders.
struct OrderRule {
    std::array<TeamOrder, 2> pair;
    std::array<TeamOrder, 3> trio;
    ShareRule defenders;
    TeamOrder others;
    ShareRule othersShare;
};

constexpr int kSituations = 6;
constexpr int kPassive = 0;
constexpr int kAggressive = 1;

/// By situation, then passive and aggressive.
constexpr OrderRule kOrderRules[kSituations][2] = {
    {{{kDefend, kGetFlag}, {kDefend, kDefend, kGetFlag}, {0.5f, 5}, kGetFlag, {0.4f, 4}},
     {{kDefend, kGetFlag}, {kDefend, kGetFlag, kGetFlag}, {0.3f, 3}, kGetFlag, {0.6f, 6}}},
    {{{kOffense, kOffense}, {kDefend, kEscortCarrier, kEscortCarrier}, {0.3f, 3}, kEscortCarrier, {0.7f, 7}},
     {{kDefend, kDefend}, {kDefend, kEscortCarrier, kEscortCarrier}, {0.2f, 2}, kEscortCarrier, {0.8f, 8}}},
    {{{kDefend, kDefend}, {kDefend, kDefend, kDefend}, {0.8f, 8}, kReturnFlag, {0.1f, 1}},
     {{kDefend, kDefend}, {kDefend, kDefend, kReturnFlag}, {0.7f, 7}, kReturnFlag, {0.2f, 2}}},
    {{{kDefend, kGetFlag}, {kDefend, kDefend, kGetFlag}, {0.5f, 5}, kGetFlag, {0.4f, 4}},
     {{kDefend, kGetFlag}, {kDefend, kGetFlag, kGetFlag}, {0.3f, 3}, kGetFlag, {0.6f, 6}}},
    {{{kDefend, kOffense}, {kDefend, kDefend, kOffense}, {0.5f, 5}, kOffense, {0.4f, 4}},
     {{kDefend, kOffense}, {kDefend, kOffense, kOffense}, {0.3f, 3}, kOffense, {0.7f, 7}}},
    {{{kDefend, kHarvest}, {kDefend, kDefend, kHarvest}, {0.5f, 5}, kHarvest, {0.4f, 4}},
     {{kDefend, kHarvest}, {kDefend, kHarvest, kHarvest}, {0.3f, 3}, kHarvest, {0.7f, 7}}},
};

constexpr int kSmallestGroupedTeam = 3;
constexpr int kLargestGroupedTeam = 10;
constexpr int kGroupOfTwo = 2;

int Share(int members, ShareRule rule) {
    return std::min(static_cast<int>(std::floor(static_cast<float>(members) * rule.fraction + 0.5f)), rule.most);
}

/// An escort needs a carrier to follow; without one the member goes for the flag.
void Add(OrderPlan& plan, int member, TeamOrder order, int carrier) {
    if (order == kEscortCarrier && member == carrier) return;
    if (order == kEscortCarrier && carrier < 0) order = kGetFlag;
    plan.push_back({member, order});
}

/// With the flag on the team, the carrier gets no order; of two members only the other one does, and of three the
/// first other member defends and the last other one escorts.
void PlanAroundCarrier(OrderPlan& plan, const OrderRule& rule, int members, int carrier) {
    if (members == 2) {
        for (int member = 0; member < members; ++member) {
            if (member != carrier) plan.push_back({member, rule.pair[member]});
        }
        return;
    }
    const int defender = carrier == 0 ? 1 : 0;
    const int other = carrier == 2 ? 1 : 2;
    Add(plan, defender, kDefend, carrier);
    Add(plan, other, kEscortCarrier, carrier);
}

}  // namespace

OrderPlan BotPlanOrders(OrderSituation situation, bool aggressive, int members, int carrier) {
    const OrderRule& rule = kOrderRules[static_cast<int>(situation)][aggressive ? kAggressive : kPassive];
    const bool aroundCarrier = situation == OrderSituation::kTeamHasFlag;
    if (!aroundCarrier) carrier = -1;
    OrderPlan plan;
    if (members < 2) return plan;
    if (aroundCarrier && members <= 3) {
        PlanAroundCarrier(plan, rule, members, carrier);
        return plan;
    }
    if (members == 2) {
        for (int member = 0; member < members; ++member) plan.push_back({member, rule.pair[member]});
        return plan;
    }
    if (members == 3) {
        for (int member = 0; member < members; ++member) plan.push_back({member, rule.trio[member]});
        return plan;
    }
    const int defenders = Share(members, rule.defenders);
    for (int member = 0; member < defenders; ++member) {
        if (member != carrier) plan.push_back({member, kDefend});
    }
    const int others = Share(members, rule.othersShare);
    for (int member = members - 1; member >= members - others; --member) Add(plan, member, rule.others, carrier);
    return plan;
}

GroupPlan BotPlanGroups(int members) {
    GroupPlan groups;
    if (members < kSmallestGroupedTeam || members > kLargestGroupedTeam) return groups;
    if (members == 3) {
        groups.push_back(2);
    } else if (members == 5) {
        groups.push_back(2);
        groups.push_back(3);
    } else {
        for (int left = members; left >= kGroupOfTwo; left -= kGroupOfTwo) groups.push_back(kGroupOfTwo);
    }
    return groups;
}
