/*
 * Keeps one goal state per bot behind an integer handle and carries out the calls that change or
 * read it. Each call turns its handle into a state first, and a bad handle makes it do nothing or
 * return its failure value. A state joins a small stack of goals, a list of goals to avoid and a
 * set of item weights; choosing an item reads the weights, adds to the list and pushes on the
 * stack. Weights have to be loaded before an item can be chosen.
 */
#include "engine/botlib/goals/goal_state.h"

#include "engine/botlib/goals/goals.h"
#include "engine/botlib/support/handle_table.h"
#include "engine/botlib/support/log.h"
#include "engine/botlib/world/world.h"

namespace {

Immortal<HandleTable<GoalState>> states;

// Depth counts down from the top: with three goals, depth 0 reads index 2 and depth 1 reads index
// 1. The size is checked first because the unsigned subtraction would wrap on a short stack. On
// failure the caller's goal is left as it was.
bool CopyFromTop(int handle, size_t depth, GoalRecord& goal) {
    const GoalState* const state = BotGoal_RequireState(handle);
    if (!state || state->stack.size() <= depth) return false;
    goal = state->stack[state->stack.size() - 1 - depth];
    return true;
}

// Null for a bad handle and also for a state whose weights are not loaded, so callers need one
// test for both.
WeightConfig* WeightsOf(int handle) {
    const GoalState* const state = BotGoal_RequireState(handle);
    return state ? state->weights.get() : nullptr;
}

}  // namespace

GoalState* BotGoal_RequireState(int handle) { return states->Require(handle, "goal state"); }

void BotGoal_Shutdown() {
    BotGoal_ShutdownItems();
    states.Reset();
}

int BotGoal_NewState(int client) {
    const int handle = states->Create();
    // A handle of 0 means that no state was created, so there is nothing to assign the client to.
    if (handle) states->Find(handle)->client = client;
    return handle;
}

void BotGoal_ReleaseState(int handle) {
    // A handle in range without a state gets its own message here. One out of range goes on to
    // BotGoal_RequireState, which reports it.
    if (states->InRange(handle) && !states->Find(handle)) return BotLib_Fatal("invalid goal state handle %d\n", handle);
    if (BotGoal_RequireState(handle)) states->Release(handle);
}

// The weights, the client and the last linked area are kept, so the bot can choose items again
// without loading anything.
void BotGoal_ClearState(int handle) {
    GoalState* const state = BotGoal_RequireState(handle);
    if (!state) return;
    state->stack.clear();
    state->avoided = {};
}

void BotGoal_Push(int handle, const GoalRecord& goal) {
    GoalState* const state = BotGoal_RequireState(handle);
    // The stack holds seven goals. An eighth is refused, the seven stay as they are, and the log
    // then shows what fills the stack.
    if (!state || state->stack.push_back(goal)) return;
    BotLib_Error("goal heap overflow\n");
    BotGoal_PrintStack(handle);
}

void BotGoal_Pop(int handle) {
    GoalState* const state = BotGoal_RequireState(handle);
    if (state && !state->stack.empty()) state->stack.pop_back();
}

void BotGoal_EmptyStack(int handle) {
    if (GoalState* const state = BotGoal_RequireState(handle)) state->stack.clear();
}

int BotGoal_Top(int handle, GoalRecord& goal) { return CopyFromTop(handle, 0, goal); }
int BotGoal_Second(int handle, GoalRecord& goal) { return CopyFromTop(handle, 1, goal); }

void BotGoal_SetAvoidTime(int handle, int number, float seconds) {
    GoalState* const state = BotGoal_RequireState(handle);
    if (!state) return;
    if (seconds >= 0) return state->avoided.Avoid(number, seconds);
    // A negative time for a number that no level item has changes nothing.
    if (const LevelItem* const item = BotGoal_FindLevelItem(number)) state->avoided.AvoidUntilRespawn(*item);
}

float BotGoal_AvoidTimeLeft(int handle, int number) {
    const GoalState* const state = BotGoal_RequireState(handle);
    return state ? state->avoided.TimeLeft(number) : 0;
}

void BotGoal_DropAvoidGoal(int handle, int number) {
    if (GoalState* const state = BotGoal_RequireState(handle)) state->avoided.Drop(number);
}

void BotGoal_ClearAvoidGoals(int handle) {
    if (GoalState* const state = BotGoal_RequireState(handle)) state->avoided = {};
}

void BotGoal_PrintStack(int handle) {
    const GoalState* const state = BotGoal_RequireState(handle);
    if (!state) return;
    // Counts from the bottom of the stack, so the goal on top is printed last and has the highest
    // number.
    for (int position = 1; const GoalRecord& goal : state->stack) {
        BotLib_LogWrite("%d: %s", position++, BotGoal_NameOfItem(goal.number));
    }
}

void BotGoal_PrintAvoidGoals(int handle) {
    const GoalState* const state = BotGoal_RequireState(handle);
    if (!state) return;
    for (const auto [number, endTime] : state->avoided.Entries()) {
        const float left = endTime - AAS_ClockSeconds();
        if (left >= 0)
            BotLib_LogWrite("avoid goal %s, number %d for %f seconds", BotGoal_NameOfItem(number), number, left);
    }
}

BotLibError BotGoal_LoadItemWeights(int handle, const char* fileName) {
    GoalState* const state = BotGoal_RequireState(handle);
    if (!state) return kBotLibCannotLoadItemWeights;
    // The old indexes go before the new weights come, since they point into the old configuration.
    // If reading fails, the state is left without weights and chooses no items.
    state->weightOfItem.clear();
    state->weights = Weight_ReadConfig(fileName);
    if (!state->weights) BotLib_Fatal("couldn't load weights\n");
    if (!state->weights || !BotGoal_ItemConfig()) return kBotLibCannotLoadItemWeights;

    for (const ItemInfo& info : *BotGoal_ItemConfig()) {
        const int weight = Weight_Find(*state->weights, info.classname);
        if (weight == kNoWeight) {
            BotLib_LogWrite("item info %zu \"%s\" has no fuzzy weight\r\n", state->weightOfItem.size(), info.classname);
        }
        // A record without a weight is stored as well. That keeps the positions equal to those of
        // the item configuration, so that an item with itemInfo 5 finds its weight index at
        // position 5.
        state->weightOfItem.push_back(weight);
    }
    return kBotLibOk;
}

void BotGoal_FreeItemWeights(int handle) {
    GoalState* const state = BotGoal_RequireState(handle);
    if (!state) return;
    state->weights.reset();
    state->weightOfItem.clear();
}

void BotGoal_InterbreedWeights(int firstParent, int secondParent, int child) {
    const WeightConfig* const first = WeightsOf(firstParent);
    const WeightConfig* const second = WeightsOf(secondParent);
    WeightConfig* const offspring = WeightsOf(child);
    // The child needs weights of its own beforehand, because the result is written into its
    // configuration. If one of the three is missing, nothing happens.
    if (first && second && offspring) Weight_Interbreed(*first, *second, *offspring);
}

void BotGoal_MutateWeights(int handle) {
    if (WeightConfig* const weights = WeightsOf(handle)) Weight_Mutate(*weights);
}
