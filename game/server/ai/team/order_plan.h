#pragma once

#include <cstdint>

#include "abi/game/limits.h"
#include "base/fixed_vector.h"

// Who on a team the leader sends where. A plan works on the team as the leader lists it: from the member nearest
// the own base and keenest to defend to the one keenest to attack.

/// An order that the leader gives one member.
enum class TeamOrder : uint8_t {
    kDefend,
    kGetFlag,
    kReturnFlag,
    kOffense,
    kHarvest,
    kEscortCarrier,  ///< Follow the team mate who carries the flag.
};

/// What the leader is giving orders about.
enum class OrderSituation : uint8_t {
    kFlagAtCenter,  ///< One-flag: the flag at its stand.
    kTeamHasFlag,   ///< One-flag: a team mate carries it.
    kEnemyHasFlag,
    kEnemyDroppedFlag,
    kObelisk,
    kHarvester,
};

struct PlannedOrder {
    int member;  ///< The member's place in the list.
    TeamOrder order;
};

/// A member may get two orders when the defenders and the others overlap.
using OrderPlan = FixedVector<PlannedOrder, 2 * kMaxClients>;

/// `carrier` is the listed place of the member who carries the flag, -1 when it is not known. An escort order is
/// never given without a known carrier, nor to the carrier itself.
OrderPlan BotPlanOrders(OrderSituation situation, bool aggressive, int members, int carrier);

/// The sizes of the groups that move together in team deathmatch, taken in turn from the team in client order.
using GroupPlan = FixedVector<int, kMaxClients / 2>;
GroupPlan BotPlanGroups(int members);
