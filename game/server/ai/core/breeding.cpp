/*
 * Evolves the bots' item weights from match results. Once breeding is on, the end of a match
 * advances a counter; when that reaches bot_interbreedcycle, kills and deaths become rankings, the
 * library picks two parents and a child from them, and the child's goal state takes the bred and
 * then mutated weights. The tallies then start again from zero.
 */
#include "game/server/ai/core/breeding.h"

#include <array>

#include "game/server/ai/bot_ai.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/core/bot_cvars.h"
#include "game/server/module/bot_calls.h"

namespace {

/// What an empty slot ranks.
constexpr float kNoRanking = -1;

bool breedingOn = false;
int matchCount = 0;

// A kill outweighs a death two to one: 5 kills and 3 deaths give 7, while 1 kill and 4 deaths give
// -2.
int FitnessOf(const BotState& bot) { return 2 * bot.numKills - bot.numDeaths; }

/// The fittest bot with a fitness above 0; the lower slot among equals.
const BotState* FittestBot() {
    const BotState* best = nullptr;
    for (int client = 0; client < kMaxBots; ++client) {
        const BotState* const bot = BotStateOf(client);
        if (bot && FitnessOf(*bot) > (best ? FitnessOf(*best) : 0)) best = bot;
    }
    return best;
}

/// The library keeps no way to write weights out, so the operator is told rather than left waiting for a file.
void AnswerWeightWriteRequest() {
    G_SysCvarSync(&bot_interbreedwrite);
    if (!bot_interbreedwrite.text[0]) return;
    if (const BotState* best = FittestBot()) {
        BotPrintTyped(kBotPrintWarning, "the item weights of client %d cannot be written to %s\n", best->client,
                      bot_interbreedwrite.text);
    }
    // Emptying the cvar ends the request, so that the next breeding does not answer it again.
    G_SysCvarAssign("bot_interbreedwrite", "");
}

void BreedFittest() {
    std::array<float, kMaxBots> rankings;
    for (int client = 0; client < kMaxBots; ++client) {
        const BotState* const bot = BotStateOf(client);
        rankings[client] = bot ? static_cast<float>(FitnessOf(*bot)) : kNoRanking;
    }
    int first = 0;
    int second = 0;
    int child = 0;
    if (!G_SysBotGeneticSelect(kMaxBots, rankings.data(), first, second, child)) return;
    const BotState* const firstParent = BotStateOf(first);
    const BotState* const secondParent = BotStateOf(second);
    const BotState* const offspring = BotStateOf(child);
    // Breeding needs a record behind all three picks; without one the weights stay as they are.
    if (!firstParent || !secondParent || !offspring) return;
    G_SysBotGoalWeightsBreed(firstParent->goalState, secondParent->goalState, offspring->goalState);
    BotMutateItemWeights(offspring->goalState);
}

}  // namespace

bool BotBreedingOn() { return breedingOn; }
void BotStartBreeding() { breedingOn = true; }
void BotMutateItemWeights(int goalState) { G_SysBotGoalWeightsMutate(goalState); }

void BotAIBreedAfterMatch() {
    if (!breedingOn) return;
    // With a cycle of 3, two matches are just counted and the third breeds; a cycle of 1 or less
    // breeds after each match.
    if (++matchCount < bot_interbreedcycle.integer) return;
    matchCount = 0;
    AnswerWeightWriteRequest();
    BreedFittest();
    for (int client = 0; client < kMaxBots; ++client) {
        if (BotState* const bot = BotStateOf(client)) bot->numKills = bot->numDeaths = 0;
    }
}
