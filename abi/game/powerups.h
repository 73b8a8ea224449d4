#pragma once

#include <cstdint>

/// The entries of a player state's `powerups`, and the bits of an entity state's.
enum Powerup : int32_t {
    kPowerupSpawnArmor,
    kPowerupRedFlag,
    kPowerupBlueFlag,
    kPowerupNeutralFlag,
    kPowerupQuad,
    kPowerupBattleSuit,
    kPowerupHaste,
    kPowerupInvisibility,
    kPowerupRegeneration,
    kPowerupFlight,  ///< While the thrust is on.
    kPowerupInvulnerability,
    kPowerupScout,
    kPowerupGuard,
    kPowerupDoubler,
    kPowerupArmorRegen,
    kPowerupFrozen,
    kPowerupCount,
};

constexpr int32_t PowerupBit(int powerup) { return 1 << powerup; }
constexpr bool IsFlagPowerup(int powerup) { return powerup >= kPowerupRedFlag && powerup <= kPowerupNeutralFlag; }

/// The end time of a powerup that does not run out.
constexpr int32_t kPowerupForever = INT32_MAX;

enum Rune : int32_t { kRuneNone, kRuneScout, kRuneGuard, kRuneDoubler, kRuneArmorRegen };

constexpr int PowerupOfRune(int rune) { return rune - kRuneScout + kPowerupScout; }

enum Holdable : int32_t {
    kHoldableNone,
    kHoldableTeleporter,
    kHoldableMedkit,
    kHoldableKamikaze,
    kHoldablePortal,
    kHoldableInvulnerability,
    kHoldableFlight,
    kHoldableCount,
};

/// The bits of kStatKeys, which are also the tags of the key items.
enum DoorKey : int32_t { kDoorKeySilver = 0x1, kDoorKeyGold = 0x2, kDoorKeyMaster = 0x4 };

enum ArmorTier : int32_t { kArmorGreen, kArmorYellow, kArmorRed };
