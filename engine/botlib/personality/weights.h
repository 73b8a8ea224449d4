#pragma once

#include <string_view>

#include "engine/botlib/support/memory.h"

// Fuzzy weights: how much a bot wants something, as a tree of switches over its inventory.

/// The value of a switch's default case.
constexpr int kDefaultCaseValue = 999999;
constexpr int kNoWeight = -1;

struct FuzzySeparator;

struct FuzzySwitch {
    int inventoryIndex = 0;
    BotVector<FuzzySeparator> cases;  ///< Empty when there is no switch.
};

/// One case of a switch: it holds for inventory values below its own.
struct FuzzySeparator {
    int value = kDefaultCaseValue;
    bool isBalance = false;  ///< Only these are drawn at random, crossed and mutated.
    float weight = 0;
    float minimum = 0;
    float maximum = 0;
    FuzzySwitch child;

    bool HasChild() const { return !child.cases.empty(); }
};

struct FuzzyWeight {
    BotString name;
    FuzzySwitch root;
};

struct WeightConfig {
    BotString fileName;
    BotVector<FuzzyWeight> weights;
};

/// The users of one file share it, unless characters are being reloaded.
using WeightConfigPtr = std::shared_ptr<WeightConfig>;

/// Null after an error.
WeightConfigPtr Weight_ReadConfig(const char* fileName);
void Weight_FreeCache();

/// The index of a weight, or kNoWeight.
int Weight_Find(const WeightConfig& config, std::string_view name);
/// The inventory holds kBotInventorySize values.
float Weight_Evaluate(const int* inventory, const WeightConfig& config, int index);
/// The same, with each balance drawn anew from its range.
float Weight_EvaluateUndecided(const int* inventory, const WeightConfig& config, int index);

/// Gives each balance of the child the mean of its parents'. False when the three are not laid out alike.
bool Weight_Interbreed(const WeightConfig& firstParent, const WeightConfig& secondParent, WeightConfig& child);
void Weight_Mutate(WeightConfig& config);
