#pragma once

#include <cstdint>

enum Weapon : int32_t {
    kWeaponNone,
    kWeaponGauntlet,
    kWeaponMachineGun,
    kWeaponShotgun,
    kWeaponGrenadeLauncher,
    kWeaponRocketLauncher,
    kWeaponLightning,
    kWeaponRailgun,
    kWeaponPlasma,
    kWeaponVoz,
    kWeaponHook,
    kWeaponNailgun,
    kWeaponProxLauncher,
    kWeaponChaingun,
    kWeaponHeavyMachineGun,
    kWeaponCount,                 ///< The weapons that fire are 1 to kWeaponCount - 1.
    kWeaponHands = kWeaponCount,  ///< Empty hands: selected at once, and never fired.
};

constexpr bool IsWeapon(int weapon) { return weapon > kWeaponNone && weapon < kWeaponCount; }
/// The weapon's bit in kStatWeapons. The cvars that list starting weapons count from bit 0 instead.
constexpr int32_t WeaponBit(int weapon) { return 1 << weapon; }

constexpr int32_t kUnlimitedAmmo = -1;

enum WeaponState : int32_t { kWeaponReady, kWeaponRaising, kWeaponDropping, kWeaponFiring };

/// By Weapon: the short names used in cvars and commands.
inline constexpr const char* kWeaponShortNames[kWeaponCount] = {"",   "g",   "mg", "sg", "gl", "rl", "lg", "rg",
                                                                "pg", "voz", "gh", "ng", "pl", "cg", "hmg"};
