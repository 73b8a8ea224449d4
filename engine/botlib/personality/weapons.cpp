/*
 * Holds the one weapon table and, behind handles, each bot's weights for those weapons. Setup has
 * to load the table before a weight file is read, since that step pairs weapons with weights by
 * name. The pairs are kept in the state, so choosing a weapon only evaluates weights against the
 * inventory and looks up no names.
 */
#include "engine/botlib/personality/weapons.h"

#include "engine/botlib/personality/weapon_file.h"
#include "engine/botlib/personality/weights.h"
#include "engine/botlib/support/handle_table.h"
#include "engine/botlib/support/variables.h"

namespace {

struct WeaponState {
    struct Choice {
        int weapon;
        int weight;  ///< Its index in `weights`.
    };

    // Loaded together with `choices`, whose indices mean nothing in another config.
    WeightConfigPtr weights;
    BotVector<Choice> choices;  ///< The weapons that have a weight, in slot order.
};

Immortal<std::optional<WeaponConfig>> config;
Immortal<HandleTable<WeaponState>> states;

WeaponState* Require(int handle) { return states->Require(handle, "weapon state"); }

}  // namespace

BotLibError BotWeapon_Setup() {
    *config = BotWeapon_ReadConfig(BotLib_VarText("weaponconfig", "weapons.c"));
    // A failed load leaves the table empty, which the functions below test for before using it.
    if (*config) return kBotLibOk;
    BotLib_Fatal("couldn't load the weapon config\n");
    return kBotLibCannotLoadWeaponConfig;
}

void BotWeapon_Shutdown() {
    config.Reset();
    states.Reset();
}

int BotWeapon_NewState() { return states->Create(); }

void BotWeapon_ReleaseState(int handle) {
    if (Require(handle)) states->Release(handle);
}

BotLibError BotWeapon_ReadWeightFile(int handle, const char* fileName) {
    WeaponState* const state = Require(handle);
    if (!state) return kBotLibCannotLoadWeaponWeights;
    *state = {Weight_ReadConfig(fileName)};
    // The assignment above has already dropped the old weights and choices. After a failure the
    // list of choices is therefore empty, and BotWeapon_ChooseBest returns 0 without touching the
    // null weights.
    if (!state->weights) {
        BotLib_Fatal("couldn't load weapon config %s\n", fileName);
        return kBotLibCannotLoadWeaponWeights;
    }
    if (!*config) return kBotLibCannotLoadWeaponConfig;

    for (const WeaponInfo& weapon : **config) {
        // A weapon without a weight of its name is left out, and so can never be chosen.
        const int weight = weapon.valid ? Weight_Find(*state->weights, weapon.name) : kNoWeight;
        if (weight != kNoWeight) state->choices.push_back({weapon.number, weight});
    }
    return kBotLibOk;
}

int BotWeapon_ChooseBest(int handle, const int* inventory) {
    const WeaponState* const state = Require(handle);
    if (!state || !inventory) return 0;
    int best = 0;
    float bestWeight = 0;
    for (const WeaponState::Choice& choice : state->choices) {
        const float weight = Weight_Evaluate(inventory, *state->weights, choice.weight);
        // Has to be strictly greater: a weight of 0 never wins, and of two equal weights the lower
        // slot keeps its place.
        if (weight > bestWeight) {
            best = choice.weapon;
            bestWeight = weight;
        }
    }
    return best;
}

void BotWeapon_Info(int handle, int weapon, WeaponInfo& info) {
    if (!Require(handle) || !*config) return;
    const WeaponConfig& weapons = **config;
    // Slot 0 is refused as well, because 0 stands for no weapon in BotWeapon_ChooseBest.
    if (weapon <= 0 || weapon >= std::ssize(weapons)) return BotLib_Error("weapon number out of range\n");
    info = weapons[static_cast<size_t>(weapon)];
}
