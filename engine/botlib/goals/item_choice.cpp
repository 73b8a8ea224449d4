/*
 * Picks the item a bot should go for next and answers whether a goal is reached or its item gone.
 * Both choosing calls fill an ItemSearch and pass it to ChooseItem, which finds the bot's area,
 * lets FindBestItem rate the level items, puts the winner on the avoid list and pushes it as a
 * goal. An item's rating is its weight divided by the seconds of travel. The state needs loaded
 * weights, and the bot must have stood in an area with links at least once, or nothing is chosen.
 */
#include "abi/world/contents.h"
#include "engine/botlib/goals/goal_state.h"
#include "engine/botlib/goals/goals.h"
#include "engine/botlib/move/locate.h"
#include "engine/botlib/routing/routing.h"
#include "engine/botlib/support/variables.h"
#include "engine/botlib/world/entities.h"
#include "engine/botlib/world/host_collision.h"
#include "engine/botlib/world/sampling.h"
#include "engine/botlib/world/world.h"

namespace {

// Travel times count hundredths of a second, so 250 is 2.5 seconds.
constexpr float kSecondsPerTravelTime = 0.01f;
/// A little less, so that a bot does not arrive before the item is back.
constexpr float kHurriedSecondsPerTravelTime = 0.009f;
constexpr float kDroppedItemAvoidTime = 10;
/// An item that the game has not reported for this many seconds is gone.
constexpr float kItemAbsenceTime = 0.5f;
constexpr float kAnyTravelTime = __FLT_MAX__;

/// What a dropped item is worth on top of its weight: it will not be there for long.
float DroppedItemBonus() { return BotLib_VarValue("droppedweight", "1000"); }

// With the defaults the search has neither a time limit nor a long-term goal to respect, which is
// what the long-term choice uses.
struct ItemSearch {
    Vec3 origin;
    const int* inventory;
    int travelFlags;
    const GoalRecord* longTermGoal = nullptr;
    float maxTravelTime = kAnyTravelTime;
};

/// In the air, or on a thing that has no links, a bot counts as being where it last stood.
int LocateBot(GoalState& state, Vec3 origin) {
    const int area = BotMove_AreaUnderOrigin(origin, state.client);
    // An area without links would give the route search nowhere to start. The result is 0 until
    // the bot has stood in a linked area.
    if (area && AAS_AreaReachability(area)) state.lastLinkedArea = area;
    return state.lastLinkedArea;
}

/// 0 for an item that the bot cannot have.
float WeightOf(const LevelItem& item, const GoalState& state, const int* inventory) {
    const bool roam = item.flags & kItemRoam;
    // An item of the map counts only once an entity is linked to it, as until then it has not been
    // seen in the game. Roam items are excused from that.
    if (!item.IsInGameType() || item.flags & kItemNotForBots || !item.goalArea || (!item.entity && !roam)) return 0;
    // The table is empty when weights were loaded without an item configuration, so the index has
    // to be checked against its size.
    if (item.itemInfo >= std::ssize(state.weightOfItem)) return 0;
    const int index = state.weightOfItem[static_cast<size_t>(item.itemInfo)];
    if (index == kNoWeight) return 0;

    float weight = Weight_EvaluateUndecided(inventory, *state.weights, index);
    // The bonus is added before the roam factor, so it would be scaled along with the weight.
    if (item.IsDropped()) weight += DroppedItemBonus();
    return roam ? weight * item.roamWeight : weight;
}

const LevelItem* FindBestItem(const GoalState& state, int area, const ItemSearch& search) {
    const auto timeToLongTermGoal = [&search](int fromArea, const Vec3& from) {
        return AAS_GoalTravelTime(fromArea, &from, search.longTermGoal->area, search.travelFlags);
    };
    const int ownTimeToGoal = search.longTermGoal ? timeToLongTermGoal(area, search.origin) : 0;
    const auto leadsAway = [&](const LevelItem& item) {
        // Compares the way to the long-term goal from the item with the way from the bot. If the
        // bot needs 400 and the item's place 450, the item is passed over; at 400 it is still
        // allowed. Dropped items are exempt.
        return search.longTermGoal && !item.IsDropped() &&
               timeToLongTermGoal(item.goalArea, item.goalOrigin) > ownTimeToGoal;
    };

    const LevelItem* best = nullptr;
    float bestValue = 0;
    for (const LevelItem& item : BotGoal_LevelItems()) {
        const float weight = WeightOf(item, state, search.inventory);
        // Written as a negation so that a weight that is not a number is skipped too.
        if (!(weight > 0)) continue;
        const auto time =
            static_cast<float>(AAS_GoalTravelTime(area, &search.origin, item.goalArea, search.travelFlags));
        // A travel time of 0 stands for no route, and skipping it also keeps the division below
        // from dividing by zero.
        if (time == 0 || time >= search.maxTravelTime) continue;
        // The item may still be avoided now if that ends before the bot gets there. For a time of
        // 1000 the bot is counted as needing 9 seconds: with 8 seconds left the item qualifies,
        // with 12 it does not.
        if (state.avoided.TimeLeft(item.number) > time * kHurriedSecondsPerTravelTime) continue;

        // A weight of 100 at time 200 gives 100 / 2 = 50, while a weight of 60 at time 50 gives 60
        // / 0.5 = 120 and wins.
        const float value = weight / (time * kSecondsPerTravelTime);
        // The value is compared first, so the extra route query runs only for an item that would
        // take the lead. On a tie the earlier item stays.
        if (value > bestValue && !leadsAway(item)) {
            best = &item;
            bestValue = value;
        }
    }
    return best;
}

bool ChooseItem(int handle, const ItemSearch& search) {
    GoalState* const state = BotGoal_RequireState(handle);
    if (!state || !state->weights) return false;
    const int area = LocateBot(*state, search.origin);
    const LevelItem* const item = area ? FindBestItem(*state, area, search) : nullptr;
    if (!item) return false;

    // The item is avoided from the moment it is chosen, not when it is picked up, so the next
    // search turns to something else.
    if (item->IsDropped()) {
        state->avoided.Avoid(item->number, kDroppedItemAvoidTime);
    } else {
        state->avoided.AvoidUntilRespawn(*item);
    }
    GoalRecord goal = item->AsGoal();
    if (item->flags & kItemRoam) goal.flags |= kGoalRoam;
    BotGoal_Push(handle, goal);
    return true;
}

}  // namespace

BotLibError BotGoal_Setup() {
    const BotLibError error = BotGoal_SetupItems();
    // Asking creates the variable, so that the game can read it back.
    if (error == kBotLibOk) DroppedItemBonus();
    return error;
}

int BotGoal_ChooseLongTermItem(int handle, const Vec3& origin, const int* inventory, int travelFlags) {
    return ChooseItem(handle, {origin, inventory, travelFlags});
}

int BotGoal_ChooseNearbyItem(int handle, const Vec3& origin, const int* inventory, int travelFlags,
                             const GoalRecord* longTermGoal, float maxTravelTime) {
    return ChooseItem(handle, {origin, inventory, travelFlags, longTermGoal, maxTravelTime});
}

int BotGoal_Touching(const Vec3& origin, const GoalRecord& goal) {
    // Grows the goal's box by the player's box, which reduces the overlap of two boxes to a test
    // of one point. If both ran from -15 to 15 on an axis, the origin could be up to 30 away.
    const Bounds reach = {goal.mins - kNormalPresenceBox.maxs, goal.maxs - kNormalPresenceBox.mins};
    return reach.Moved(goal.origin).Contains(origin);
}

int BotGoal_ItemVisibleButGone(int viewer, const Vec3& eye, const Vec3&, const GoalRecord& goal) {
    // A goal made from an item with no linked entity has entity 0, so there is no report to judge
    // it by.
    if (!(goal.flags & kGoalItem) || goal.entity <= 0) return false;
    // The line runs to the lowest corner of the goal's box and ignores the viewer. A fraction
    // below 1 means that something solid blocks the sight.
    if (AAS_HostTrace(eye, kPointBox, goal.origin + goal.mins, viewer, kMaskSolid).fraction < 1) return false;
    AreaEntityInfo entity;
    AAS_EntityInfo(goal.entity, entity);
    // At clock 100, an entity last updated at 99.4 is gone and one updated at 99.6 is still there.
    return entity.updateTime < AAS_ClockSeconds() - kItemAbsenceTime;
}
