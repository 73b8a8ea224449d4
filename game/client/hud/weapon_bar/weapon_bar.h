#pragma once

#include <string_view>

#include "abi/game/weapons.h"
#include "base/fixed_vector.h"
#include "base/math/color.h"

// The choice of weapon, and the bars and strips that show the weapons.

/// Steps through the loaded weapons that the player owns: +1 up, -1 down.
void CG_CycleWeapon(int direction);
/// The console command "weapon", with a number or "toggle".
void CG_SelectWeaponCommand();
/// By the snapshot's player.
bool CG_WeaponOwned(int weapon);
/// A leading number below 15 after blanks and an optional "+"; 0 for anything else.
int CG_ParseWeaponNumber(const char* text);
/// 0 for a name that is no weapon's.
int CG_WeaponFromShortName(std::string_view name);

/// One weapon on the bar.
struct WeaponBarEntry {
    int weapon;
    bool owned;
};
using WeaponBarList = FixedVector<WeaponBarEntry, kWeaponCount>;
/// Tells whether a weapon's picture is there, loading it first when `load` is set.
using WeaponMediaCheck = bool (*)(int weapon, bool load);
/// The bar's weapons in order: the owned ones whose media load, and with `listUnowned` the others already loaded.
WeaponBarList CG_WeaponBarList(int ownedBits, bool listUnowned, WeaponMediaCheck hasMedia);

/// What the bar knows of one weapon's ammunition.
struct AmmoShown {
    int weapon;
    int ammo;
    bool current;
    bool spectating;
};
Color CG_WeaponBarAmmoColour(const AmmoShown& shown);

void CG_DrawWeaponBar();
