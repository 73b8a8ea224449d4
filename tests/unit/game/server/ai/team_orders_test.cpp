/*
 * Checks which member of a team gets which order, and how a team splits into groups, from nothing
 * but the situation, the team's size and the carrier. Members are positions in the team's list,
 * counted from 0, and not client numbers. Plan turns the planner's result into a vector, so a
 * comparison covers the sequence of the orders as well as their content.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/server/ai/team/order_plan.h"

namespace {

using enum TeamOrder;

struct Order {
    int member;
    TeamOrder order;
    bool operator==(const Order&) const = default;
};

// A carrier of -1 means that none is known, which is the default because most situations have no
// carrier to leave out.
std::vector<Order> Plan(OrderSituation situation, bool aggressive, int members, int carrier = -1) {
    std::vector<Order> orders;
    for (const PlannedOrder& planned : BotPlanOrders(situation, aggressive, members, carrier))
        orders.push_back({planned.member, planned.order});
    return orders;
}

TEST(TeamOrderPlan, SmallTeamsGetFixedOrders) {
    EXPECT_TRUE(Plan(OrderSituation::kFlagAtCenter, false, 1).empty());
    EXPECT_EQ(Plan(OrderSituation::kFlagAtCenter, false, 2), (std::vector<Order>{{0, kDefend}, {1, kGetFlag}}));
    EXPECT_EQ(Plan(OrderSituation::kFlagAtCenter, false, 3),
              (std::vector<Order>{{0, kDefend}, {1, kDefend}, {2, kGetFlag}}));
    // Against the passive plan above, the middle member moves from defence to the flag.
    EXPECT_EQ(Plan(OrderSituation::kFlagAtCenter, true, 3),
              (std::vector<Order>{{0, kDefend}, {1, kGetFlag}, {2, kGetFlag}}));
    EXPECT_EQ(Plan(OrderSituation::kEnemyHasFlag, true, 3),
              (std::vector<Order>{{0, kDefend}, {1, kDefend}, {2, kReturnFlag}}));
    EXPECT_EQ(Plan(OrderSituation::kHarvester, false, 2), (std::vector<Order>{{0, kDefend}, {1, kHarvest}}));
}

TEST(TeamOrderPlan, LargeTeamsSplitFromBothEnds) {
    // Seven aggressive members: two defenders (2.1 rounded) and four runners (4.2 rounded) from the end of the list;
    // the third member is left to itself.
    EXPECT_EQ(
        Plan(OrderSituation::kFlagAtCenter, true, 7),
        (std::vector<Order>{{0, kDefend}, {1, kDefend}, {6, kGetFlag}, {5, kGetFlag}, {4, kGetFlag}, {3, kGetFlag}}));
    // With more defenders and others than members, a member in the middle gets both orders.
    EXPECT_EQ(Plan(OrderSituation::kObelisk, true, 4),
              (std::vector<Order>{{0, kDefend}, {3, kOffense}, {2, kOffense}, {1, kOffense}}));
    // Nine orders for ten members, so at least one member is left without an order.
    EXPECT_EQ(Plan(OrderSituation::kEnemyHasFlag, false, 10).size(), 8u + 1u);
}

TEST(TeamOrderPlan, TheCarrierIsEscortedAndGetsNoOrder) {
    EXPECT_EQ(Plan(OrderSituation::kTeamHasFlag, false, 2, 0), (std::vector<Order>{{1, kOffense}}));
    EXPECT_EQ(Plan(OrderSituation::kTeamHasFlag, true, 2, 1), (std::vector<Order>{{0, kDefend}}));
    // Roles go to those left once the carrier is skipped: with carrier 0 members 1 and 2 defend
    // and escort, with carrier 2 it is members 0 and 1.
    EXPECT_EQ(Plan(OrderSituation::kTeamHasFlag, false, 3, 0), (std::vector<Order>{{1, kDefend}, {2, kEscortCarrier}}));
    EXPECT_EQ(Plan(OrderSituation::kTeamHasFlag, false, 3, 2), (std::vector<Order>{{0, kDefend}, {1, kEscortCarrier}}));
    // Without a known carrier there is nobody to escort: the member goes for the flag.
    EXPECT_EQ(Plan(OrderSituation::kTeamHasFlag, true, 3), (std::vector<Order>{{0, kDefend}, {2, kGetFlag}}));
    // Orders are dealt from both ends of the list, so the carrier is tried in the last place and
    // then in the first.
    for (const Order& order : Plan(OrderSituation::kTeamHasFlag, true, 6, 5)) EXPECT_NE(order.member, 5);
    for (const Order& order : Plan(OrderSituation::kTeamHasFlag, false, 6, 0)) EXPECT_NE(order.member, 0);
}

TEST(TeamOrderPlan, TeamDeathmatchGroups) {
    struct Case {
        int members;
        std::vector<int> groups;
    };
    // Teams of 1, 2 and 11 get no groups. An odd member is left over with 3 and 7, but with 5 it
    // joins the second group to make 2 and 3.
    const Case cases[] = {{1, {}}, {2, {}}, {3, {2}}, {4, {2, 2}}, {5, {2, 3}}, {7, {2, 2, 2}}, {10, {2, 2, 2, 2, 2}},
                          {11, {}}};
    for (const Case& c : cases) {
        const GroupPlan plan = BotPlanGroups(c.members);
        EXPECT_EQ(std::vector<int>(plan.begin(), plan.end()), c.groups) << c.members << " members";
    }
}

}  // namespace
