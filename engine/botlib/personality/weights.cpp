/*
 * Evaluates, crosses and mutates trees of fuzzy weights. Evaluation goes down from a weight's
 * root, using one inventory amount per switch to find the two cases around it, and blends their
 * results. Crossing walks three trees in step, and mutation walks one; both change only balances
 * and go through SetWeight, which keeps each weight inside its range.
 */
#include "engine/botlib/personality/weights.h"

#include <algorithm>

#include "base/math/random.h"
#include "base/math/scalar.h"
#include "engine/botlib/support/host.h"

namespace {

/// How often a mutation may move a weight by its whole range, and not by half.
constexpr float kLeapChance = 0.01f;

float EvaluateSwitch(const int* inventory, const FuzzySwitch& choice, bool undecided);

float EvaluateCase(const int* inventory, const FuzzySeparator& branch, bool undecided) {
    if (branch.HasChild()) return EvaluateSwitch(inventory, branch.child, undecided);
    // A plain return uses up a random number too, though its range is a single point.
    return undecided ? Lerp(branch.minimum, branch.maximum, BG_RandomFraction()) : branch.weight;
}

float EvaluateSwitch(const int* inventory, const FuzzySwitch& choice, bool undecided) {
    const int amount = inventory[choice.inventoryIndex];
    // The first match in file order is taken, so the labels have to be in ascending order.
    const auto above = std::find_if(choice.cases.begin(), choice.cases.end(),
                                    [amount](const FuzzySeparator& branch) { return amount < branch.value; });
    if (above == choice.cases.end()) return choice.cases.back().weight;

    // Below the first label there is nothing to blend with, so the first case holds unchanged.
    if (above == choice.cases.begin()) return EvaluateCase(inventory, *above, undecided);

    // Both sides are evaluated, the lower first, even when only the upper counts: an undecided walk then draws its
    // random numbers in the same order whatever the inventory holds.
    const FuzzySeparator& below = above[-1];
    const float lower = EvaluateCase(inventory, below, undecided);
    const float upper = EvaluateCase(inventory, *above, undecided);
    // The default's value is only a marker, not an amount to blend towards, so its result holds in
    // full from the last label on.
    if (above->value == kDefaultCaseValue) return upper;

    const double from = below.value;
    // The search puts the amount at or above the lower value and below the upper, so the divisor
    // is at least 1. With cases 10 and 30 weighing 20 and 40, an amount of 20 gives a fraction of
    // 0.5 and a result of 30. Doubles hold each int exactly.
    const auto fraction = static_cast<float>((amount - from) / (above->value - from));
    return (1 - fraction) * lower + fraction * upper;
}

// Stretches the range to take in a weight outside it, and never narrows it: 12 in a range of 0 to
// 10 makes it 0 to 12.
void SetWeight(FuzzySeparator& balance, float weight) {
    balance.weight = weight;
    balance.minimum = std::min(balance.minimum, weight);
    balance.maximum = std::max(balance.maximum, weight);
}

bool RefuseToCross(const char* difference) {
    BotLib_Error("cannot interbreed weight configs, unequal %s\n", difference);
    return false;
}

bool CrossSwitches(const FuzzySwitch& first, const FuzzySwitch& second, FuzzySwitch& child) {
    for (size_t i = 0; i < first.cases.size(); ++i) {
        if (i >= second.cases.size() || i >= child.cases.size()) return RefuseToCross("next");
        const FuzzySeparator& a = first.cases[i];
        const FuzzySeparator& b = second.cases[i];
        FuzzySeparator& offspring = child.cases[i];
        if (a.HasChild()) {
            if (!b.HasChild() || !offspring.HasChild()) return RefuseToCross("child");
            if (!CrossSwitches(a.child, b.child, offspring.child)) return false;
        } else if (a.isBalance) {
            if (!b.isBalance || !offspring.isBalance) return RefuseToCross("balance");
            // Written straight into the child, so balances crossed before a refusal keep their new
            // weights.
            SetWeight(offspring, (a.weight + b.weight) / 2);
        }
    }
    return true;
}

void MutateSwitch(FuzzySwitch& choice) {
    for (FuzzySeparator& branch : choice.cases) {
        // A case without a switch has an empty child, which ends the recursion.
        MutateSwitch(branch.child);
        if (!branch.isBalance) continue;
        const float reach = BG_RandomFraction() < kLeapChance ? 1 : 0.5f;
        // The step scales with the range: a balance from 0 to 10 moves by up to 5, or 10 on a
        // leap. One whose minimum equals its maximum never moves.
        SetWeight(branch, branch.weight + BG_RandomSigned() * (branch.maximum - branch.minimum) * reach);
    }
}

}  // namespace

int Weight_Find(const WeightConfig& config, std::string_view name) {
    for (size_t i = 0; i < config.weights.size(); ++i) {
        if (config.weights[i].name == name) return static_cast<int>(i);
    }
    return kNoWeight;
}

float Weight_Evaluate(const int* inventory, const WeightConfig& config, int index) {
    return EvaluateSwitch(inventory, config.weights[static_cast<size_t>(index)].root, false);
}

float Weight_EvaluateUndecided(const int* inventory, const WeightConfig& config, int index) {
    return EvaluateSwitch(inventory, config.weights[static_cast<size_t>(index)].root, true);
}

bool Weight_Interbreed(const WeightConfig& firstParent, const WeightConfig& secondParent, WeightConfig& child) {
    const size_t count = firstParent.weights.size();
    if (secondParent.weights.size() != count || child.weights.size() != count) return RefuseToCross("numweights");

    bool allCrossed = true;
    for (size_t i = 0; i < count; ++i) {
        // A refusal ends only the weight it occurs in; the remaining ones are still crossed.
        allCrossed &= CrossSwitches(firstParent.weights[i].root, secondParent.weights[i].root, child.weights[i].root);
    }
    return allCrossed;
}

void Weight_Mutate(WeightConfig& config) {
    for (FuzzyWeight& weight : config.weights) MutateSwitch(weight.root);
}
