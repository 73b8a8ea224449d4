/*
 * Parses weight files into trees of switches and keeps the results in a cache by file name. Each
 * weight is read by recursive descent: an outcome is a return or a switch, and each case of a
 * switch holds another outcome. The reader establishes what evaluation later takes for granted,
 * namely that inventory indices are in range and that no switch is without cases. Errors drop the
 * whole file, while a few lapses only draw a warning and are patched up.
 */
#include "abi/bot/goals.h"
#include "engine/botlib/personality/weights.h"
#include "engine/botlib/script/source.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/support/variables.h"

namespace {

constexpr size_t kMaxWeights = 128;
constexpr size_t kMaxCachedConfigs = 128;
constexpr int kDeepestSwitch = 64;

Immortal<BotVector<WeightConfigPtr>> cache;

bool ReadValue(SourceRecord& source, float& value) {
    TokenRecord token;
    if (!Source_ExpectAny(source, token)) return false;
    const bool negative = token.Is(kPunctMinus);
    // The minus is a token of its own, so the number after it still has to be read, though its
    // value is dropped: `-5` gives 0.
    if (negative) {
        Source_Warning(source, "negative value set to zero");
        if (!Source_ReadToken(source, token)) return Source_Error(source, "Missing return value");
    }
    value = negative ? 0 : token.floatValue;
    return token.kind == kScriptNumber || Source_Error(source, "invalid return value %s", token.Text());
}

bool ReadReturn(SourceRecord& source, FuzzySeparator& branch) {
    branch.isBalance = Source_CheckString(source, "balance");
    if (branch.isBalance) {
        return Source_ExpectString(source, "(") && ReadValue(source, branch.weight) &&
               Source_ExpectString(source, ",") && ReadValue(source, branch.minimum) &&
               Source_ExpectString(source, ",") && ReadValue(source, branch.maximum) &&
               Source_ExpectString(source, ")") && Source_ExpectString(source, ";");
    }
    if (!ReadValue(source, branch.weight)) return false;
    // With an empty range, a random draw gives a plain return's own weight, so evaluation needs no
    // special case for it.
    branch.minimum = branch.maximum = branch.weight;
    return Source_ExpectString(source, ";");
}

// Declared early because switches and outcomes contain each other.
bool ReadSwitch(SourceRecord& source, FuzzySwitch& choice, int depth);

/// A return or a switch, with or without braces.
bool ReadOutcome(SourceRecord& source, FuzzySeparator& branch, int depth) {
    const bool braced = Source_CheckString(source, "{");
    TokenRecord token;
    if (!Source_ExpectAny(source, token)) return false;
    if (!token.Is("return") && !token.Is("switch")) return Source_Error(source, "invalid name %s", token.Text());
    // Only a switch adds to the depth. A weight starts at 0, so its outermost switch is at depth 1
    // and the 65th level is refused.
    if (!(token.Is("return") ? ReadReturn(source, branch) : ReadSwitch(source, branch.child, depth + 1))) return false;
    return !braced || Source_ExpectString(source, "}");
}

bool ReadCaseLabel(SourceRecord& source, FuzzySeparator& branch, bool& hasDefault) {
    TokenRecord token;
    if (!Source_ExpectAny(source, token)) return false;
    // The label sets no value, so the branch keeps the kDefaultCaseValue it was made with.
    if (token.Is("default")) {
        if (std::exchange(hasDefault, true)) return Source_Error(source, "switch already has a default");
    } else if (!token.Is("case")) {
        return Source_Error(source, "invalid name %s", token.Text());
    } else if (!Source_ExpectInteger(source, branch.value)) {
        return false;
    }
    return Source_ExpectString(source, ":");
}

bool ReadSwitch(SourceRecord& source, FuzzySwitch& choice, int depth) {
    if (depth > kDeepestSwitch) return Source_Error(source, "more than %d nested switches", kDeepestSwitch);
    if (!Source_ExpectString(source, "(") || !Source_ExpectInteger(source, choice.inventoryIndex) ||
        !Source_ExpectString(source, ")") || !Source_ExpectString(source, "{")) {
        return false;
    }
    // EvaluateSwitch indexes the inventory with this number and does not check it again.
    if (!B_InRange(choice.inventoryIndex, kBotInventorySize)) {
        return Source_Error(source, "inventory index %d out of range", choice.inventoryIndex);
    }

    bool hasDefault = false;
    while (!Source_CheckString(source, "}")) {
        // The reference stays good during the nested read, which adds cases to the branch's own
        // child and not to this vector.
        FuzzySeparator& branch = choice.cases.emplace_back();
        if (!ReadCaseLabel(source, branch, hasDefault) || !ReadOutcome(source, branch, depth)) return false;
    }
    if (!hasDefault) {
        Source_Warning(source, "switch without default");
        // The added case has weight 0 and holds for all amounts from the last label up to
        // kDefaultCaseValue. It also means that even `switch(3) {}` ends up with one case.
        choice.cases.emplace_back();
    }
    return true;
}

bool ReadWeight(SourceRecord& source, FuzzyWeight& weight) {
    FuzzySeparator outcome;
    if (!Source_ExpectText(source, weight.name) || !ReadOutcome(source, outcome, 0)) return false;
    if (outcome.HasChild()) {
        weight.root = std::move(outcome.child);
    } else {
        // A bare return becomes a switch with a single default case, so each weight has a root
        // switch to evaluate, cross and mutate.
        weight.root.cases.push_back(std::move(outcome));
    }
    return true;
}

bool ReadWeights(SourceRecord& source, WeightConfig& config) {
    for (TokenRecord token; Source_ReadToken(source, token);) {
        if (!token.Is("weight")) return Source_Error(source, "invalid name %s", token.Text());
        // Not an error: the first 128 weights are kept and the rest of the text is left unread.
        if (config.weights.size() == kMaxWeights) {
            Source_Warning(source, "too many fuzzy weights");
            break;
        }
        if (!ReadWeight(source, config.weights.emplace_back())) return false;
    }
    return true;
}

WeightConfigPtr ReadFile(const char* fileName) {
    const SourcePtr source = Source_LoadBotFile(fileName);
    const WeightConfigPtr config = BotLib_NewShared<WeightConfig>();
    config->fileName = fileName;
    if (!source || !ReadWeights(*source, *config) || Source_MetError(*source)) return nullptr;
    BotLib_Message("loaded %s\n", fileName);
    return config;
}

}  // namespace

WeightConfigPtr Weight_ReadConfig(const char* fileName) {
    if (!fileName) fileName = "";
    // While characters are being reloaded, each caller gets a copy of its own and the cache is
    // neither searched nor filled.
    if (BotLib_ReloadsCharacters()) return ReadFile(fileName);

    // The match is exact, so two spellings of one path are loaded twice. Those who share a config
    // also see each other's changes to it, such as a mutation.
    for (const WeightConfigPtr& config : *cache) {
        if (config->fileName == fileName) return config;
    }
    // Comes after the search, so that files already in a full cache can still be had.
    if (cache->size() == kMaxCachedConfigs) {
        BotLib_Error("weightFileList was full trying to load %s\n", fileName);
        return nullptr;
    }
    const WeightConfigPtr config = ReadFile(fileName);
    // A failed load is not remembered, and the next request reads the file again.
    if (config) cache->push_back(config);
    return config;
}

// Configs still held through a shared pointer live on after this.
void Weight_FreeCache() { cache.Reset(); }
