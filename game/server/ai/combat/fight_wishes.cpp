#include <span>

#include "game/server/ai/combat/combat_kit.h"
#include "game/server/ai/goals/game_type_goals.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/module/bot_calls.h"

// How fit a bot is to fight, and whether it stands, chases or retreats.

namespace {

/// With quad damage a bot fights, unless it holds the gauntlet and the enemy stands this far off.
constexpr int kQuadReadiness = 70;
constexpr int kQuadGauntletRange = 80;
/// An enemy this far above is out of reach.
constexpr int kUnreachableHeight = 200;
constexpr int kFitToFight = 50;
constexpr int kNeedsSupplies = 50;

/// Health and armor that a bot wants before it fights.
constexpr int kMinimumHealth = 60;
constexpr int kHealthWithoutArmor = 80;
constexpr int kMinimumArmor = 40;

/// How badly a bot wants items: most when it has only the gauntlet or little health, a little less with only the
/// machinegun, and somewhat while its health is below kMinimumHealth.
constexpr int kDireHealth = 40;
constexpr int kDireNeed = 100;
constexpr int kMachinegunNeed = 90;
constexpr int kWoundedNeed = 80;

/// A weapon worth fighting with, when it has more than so much ammunition.
struct ArmedWith {
    int weapon;  ///< Inventory slot.
    int ammo;    ///< Inventory slot.
    int moreThan;
};

/// How ready a weapon with ammunition makes the bot, best first.
struct WeaponReadiness {
    ArmedWith armed;
    int readiness;
};

constexpr WeaponReadiness kWeaponReadiness[] = {
    {{kInvVoz, kInvVozAmmo, 7}, 100},
    {{kInvRailgun, kInvSlugs, 5}, 95},
    {{kInvLightningGun, kInvLightningAmmo, 50}, 90},
    {{kInvRocketLauncher, kInvRockets, 5}, 90},
    {{kInvPlasmaGun, kInvCells, 40}, 85},
    {{kInvGrenadeLauncher, kInvGrenades, 10}, 80},
    {{kInvShotgun, kInvShells, 10}, 50},
};

/// The weapons that make a persistent powerup worth defending with.
constexpr ArmedWith kPowerupWeapons[] = {
    {kInvVoz, kInvVozAmmo, 7},
    {kInvRailgun, kInvSlugs, 5},
    {kInvLightningGun, kInvLightningAmmo, 50},
    {kInvRocketLauncher, kInvRockets, 5},
    {kInvNailgun, kInvNails, 5},
    {kInvProxLauncher, kInvMines, 5},
    {kInvChaingun, kInvBelt, 40},
    {kInvPlasmaGun, kInvCells, 20},
};

bool Holds(const BotState& bot, const ArmedWith& armed) {
    return bot.inventory[armed.weapon] > 0 && bot.inventory[armed.ammo] > armed.moreThan;
}

bool HoldsAny(const BotState& bot, std::span<const ArmedWith> weapons) {
    for (const ArmedWith& armed : weapons) {
        if (Holds(bot, armed)) return true;
    }
    return false;
}

bool Healthy(const BotState& bot) {
    const int health = bot.inventory[kInvHealth];
    return health >= kMinimumHealth && (health >= kHealthWithoutArmor || bot.inventory[kInvArmor] >= kMinimumArmor);
}

bool HasPersistentPowerup(const BotState& bot) {
    for (int slot = kInvScout; slot <= kInvAmmoRegen; ++slot) {
        if (bot.inventory[slot] > 0) return true;
    }
    return false;
}

bool EnemyIsObelisk(const BotState& bot) { return bot.enemy >= 0 && BotIsObelisk(bot.enemy); }

bool EnemyHoldsFlag(const BotState& bot) { return bot.enemy >= 0 && EntityHoldsFlag(BotEntityInfo(bot.enemy)); }

bool AttacksEnemyBase(const BotState& bot) {
    return BotGameType() == kGameOverload && bot.ltgType == kLtgAttackEnemyBase;
}

}  // namespace

int BotFightReadiness(const BotState& bot) {
    const int* const inventory = bot.inventory;
    if (inventory[kInvQuad] > 0 &&
        !(bot.weaponNum == kWeaponGauntlet && inventory[kInvEnemyHorizontalDistance] >= kQuadGauntletRange)) {
        return kQuadReadiness;
    }
    if (inventory[kInvEnemyHeight] > kUnreachableHeight || !Healthy(bot)) return 0;
    for (const WeaponReadiness& entry : kWeaponReadiness) {
        if (Holds(bot, entry.armed)) return entry.readiness;
    }
    return 0;
}

int BotNeedsSupplies(const BotState& bot) {
    const int health = bot.inventory[kInvHealth];
    if (bot.weaponNum == kWeaponGauntlet || health < kDireHealth) return kDireNeed;
    if (bot.weaponNum == kWeaponMachineGun) return kMachinegunNeed;
    return health >= kMinimumHealth ? 0 : kWoundedNeed;
}

bool BotPowerupArmed(const BotState& bot) {
    return HasPersistentPowerup(bot) && Healthy(bot) && HoldsAny(bot, kPowerupWeapons);
}

bool BotWantsRetreat(BotState& bot) {
    if (BotCarriesEnemyFlag(bot) || BotCarriesNeutralFlag(bot) || BotCarriesCubes(bot)) return true;
    if (BotGameType() == kGameOverload) {
        if (bot.ltgType == kLtgAttackEnemyBase && bot.enemy >= 0 && !EnemyIsObelisk(bot)) return true;
        return BotNeedsSupplies(bot) > kNeedsSupplies;
    }
    if (EnemyHoldsFlag(bot)) return false;
    return bot.ltgType == kLtgGetFlag || BotFightReadiness(bot) < kFitToFight;
}

bool BotWantsChase(BotState& bot) {
    const int type = BotGameType();
    if (BotCarriesEnemyFlag(bot) || BotCarriesNeutralFlag(bot) || BotCarriesCubes(bot)) return false;
    if ((BotIsCaptureGame(type) || type == kGameOneFlag) && EnemyHoldsFlag(bot)) {
        return true;
    }
    if (AttacksEnemyBase(bot) && !EnemyIsObelisk(bot)) return false;
    if (bot.ltgType == kLtgGetFlag) return false;
    return BotFightReadiness(bot) > kFitToFight;
}

bool BotWantsRocketJump(const BotState& bot) {
    constexpr int kSpareRockets = 2;
    constexpr int kHealthWithoutArmorToJump = 90;
    constexpr float kWeaponJumper = 0.5f;
    const int* const inventory = bot.inventory;
    if (!BotRocketJumpAllowed()) return false;
    if (inventory[kInvRocketLauncher] <= 0 || inventory[kInvRockets] <= kSpareRockets || inventory[kInvQuad] > 0) {
        return false;
    }
    const int health = inventory[kInvHealth];
    if (health < kMinimumHealth || (health < kHealthWithoutArmorToJump && inventory[kInvArmor] < kMinimumArmor)) {
        return false;
    }
    return BotTraitShare(bot, kTraitWeaponJumping) >= kWeaponJumper;
}
