/*
 * Answers whether a menu item is enabled or shown, from the values its cvars have at the time of
 * the call. Each question hands its own pair of opposite effects to one shared test, so conditions
 * of the other pair are passed over. Those that do count must all pass.
 */
#include "game/menu/conditions.h"

#include "base/text/text.h"
#include "game/menu/host.h"
#include "game/menu/scripts.h"

namespace {

bool CvarIsListed(const CvarCondition& condition) {
    const EngineText value = Menu_CvarText(condition.cvar);
    TextCursor list(condition.values);
    for (ScriptWord word; Script_TakeWord(list, word);) {
        if (!B_SameText(word.text, ";") && B_SameTextNoCase(word.text, value)) return true;
    }
    return false;
}

/// `allows` is the effect that passes on a listed value, and `forbids` its opposite.
bool Item_TestCvarCondition(const CvarCondition& condition, ConditionEffect allows, ConditionEffect forbids) {
    if (!(condition.effect & (allows | forbids)) || !condition.cvar || !condition.values) return true;
    // With kConditionHides, a listed value gives true == false, so the item is hidden; an unlisted
    // one gives false == false and passes.
    return CvarIsListed(condition) == (condition.effect == allows);
}

bool Item_TestCvarConditions(const MenuItem& item, ConditionEffect allows, ConditionEffect forbids) {
    if (!(item.conditionEffects & (allows | forbids))) return true;
    for (const CvarCondition& condition : item.conditions) {
        if (!Item_TestCvarCondition(condition, allows, forbids)) return false;
    }
    return true;
}

}  // namespace

bool Item_IsEnabled(const MenuItem& item) {
    return Item_TestCvarConditions(item, kConditionEnables, kConditionDisables);
}

bool Item_IsShown(const MenuItem& item) { return Item_TestCvarConditions(item, kConditionShows, kConditionHides); }
