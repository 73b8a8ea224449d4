#pragma once

#include <array>

#include "base/fixed_vector.h"
#include "engine/botlib/goals/level_items.h"
#include "engine/botlib/personality/weights.h"

/// Goal numbers, each with the time until which the bot stays away from it.
class AvoidList {
public:
    struct Entry {
        int number;
        float endTime;
    };

    /// Does nothing when the list is full.
    void Avoid(int number, float seconds);
    /// For as long as the item takes to come back once it has been picked up.
    void AvoidUntilRespawn(const LevelItem& item);
    void Drop(int number);
    float TimeLeft(int number) const;
    /// Expired ones too.
    std::span<const Entry> Entries() const { return entries_; }

private:
    static constexpr size_t kCapacity = 256;

    FixedVector<Entry, kCapacity> entries_;
};

struct GoalState {
    static constexpr size_t kStackSize = 7;

    int client = 0;
    int lastLinkedArea = 0;  ///< The last area with links that the bot stood in.
    WeightConfigPtr weights;
    BotVector<int> weightOfItem;  ///< For each record of the item configuration, its index in `weights`.
    FixedVector<GoalRecord, kStackSize> stack;
    AvoidList avoided;
};

/// Null, with a message, for a bad handle.
GoalState* BotGoal_RequireState(int handle);
