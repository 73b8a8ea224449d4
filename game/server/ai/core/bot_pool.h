#pragma once

#include "game/server/ai/bot_state.h"

// The brains of the 64 client slots. A slot is empty until a bot is first set up in it, then holds a record for as
// long as the module is loaded; only `inUse` says whether a bot lives there. The records are the module's own, so
// that neither a new level nor a restart can take them away.

/// The slot's record, taken on first use.
BotState& BotTakeState(int client);
/// The slot's record whether in use or not; null while the slot is empty.
BotState* BotRecordOf(int client);
/// Empties every slot. The records that they held are taken afresh, and cleared, by the next set-up.
void BotEmptyPool();

/// Counts a bot in or out of `BotCount`.
void BotCountSetUp();
void BotCountReleased();

/// Gives the n-th bot in use the residual n × thinkTime / BotCount, so that the bots think in different frames.
void BotSpreadThinkTimes(int thinkTimeMs);

/// Each bot in use, in slot order: `for (BotState& bot : BotsInUse())`.
class BotsInUse {
public:
    class Iterator {
    public:
        explicit Iterator(int slot) : slot_(Next(slot)) {}
        BotState& operator*() const { return *BotRecordOf(slot_); }
        Iterator& operator++() {
            slot_ = Next(slot_ + 1);
            return *this;
        }
        bool operator==(const Iterator& other) const { return slot_ == other.slot_; }

    private:
        static int Next(int slot);
        int slot_;
    };

    Iterator begin() const { return Iterator(0); }
    Iterator end() const { return Iterator(kMaxBots); }
};
