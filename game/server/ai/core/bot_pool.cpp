/*
 * Hands out bot states from static storage, indexed by client number. Lookups go by each state's
 * inUse flag, while numBots is counted separately by the set-up and release calls.
 */
#include "game/server/ai/core/bot_pool.h"

#include <array>

#include "game/server/ai/bot_brain.h"

namespace {

std::array<BotState, kMaxBots> storage;
/// Null for an empty slot.
std::array<BotState*, kMaxBots> botStates;
int numBots = 0;

bool IsSlot(int client) { return client >= 0 && client < kMaxBots; }

}  // namespace

BotState& BotTakeState(int client) {
    BotState*& slot = botStates[client];
    if (!slot) {
        // Only the first take after the pool is emptied clears the state; later takes keep its
        // contents.
        slot = &storage[client];
        *slot = {};
    }
    return *slot;
}

BotState* BotRecordOf(int client) { return IsSlot(client) ? botStates[client] : nullptr; }

BotState* BotStateOf(int client) {
    BotState* const bot = BotRecordOf(client);
    return bot && bot->inUse ? bot : nullptr;
}

void BotEmptyPool() {
    botStates.fill(nullptr);
    numBots = 0;
}

int BotCount() { return numBots; }
void BotCountSetUp() { ++numBots; }
void BotCountReleased() { --numBots; }

void BotSpreadThinkTimes(int thinkTimeMs) {
    int place = 0;
    // Multiplies before dividing: 100 ms over three bots gives 0, 33 and 66. numBots must not be
    // zero while a bot is in use.
    for (BotState& bot : BotsInUse()) bot.thinkResidual = place++ * thinkTimeMs / numBots;
}

int BotsInUse::Iterator::Next(int slot) {
    while (slot < kMaxBots && !BotStateOf(slot)) ++slot;
    return slot;
}
