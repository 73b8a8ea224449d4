/*
 * Rebuilds the bot's table of integer slots from its player state, then compares it with the
 * previous contents to notice fresh pickups. BotRefreshInventory drives this: it saves the old
 * table, overwrites the slots through the SlotSource tables and hands the old copy to
 * BotUpdateTeamWishes. That step turns a new holdable or rune into a wish to attack or defend, may
 * voice it, and records it as the bot's team task preference. The copy must be taken before the
 * first slot is written, or no pickup would show.
 */
#include <algorithm>
#include <iterator>

#include "abi/game/game_type.h"
#include "abi/game/player_state.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/core/bot_cvars.h"
#include "game/server/ai/perception/deathmatch.h"
#include "game/shared/items/items.h"

// The bot's inventory as the library's weights read it, refreshed from its player state at each think.

namespace {

/// What unlimited ammunition counts as.
constexpr int kUnlimitedCount = 999;
// Keeps the low six bits of generic1, so the cube count lies between 0 and 63; a raw value of 69
// gives 5.
constexpr int kCubeMask = 63;
/// Above this single-player skill bots keep their wishes to themselves.
constexpr int kHighestChattySkill = 3;

// What source indexes or is compared with depends on the loop that reads the table: a weapon bit,
// an ammunition index, a tag or a powerup index.
struct SlotSource {
    int slot;
    int source;
};

constexpr SlotSource kWeaponInventory[] = {
    {kInvGauntlet, kWeaponGauntlet},
    {kInvShotgun, kWeaponShotgun},
    {kInvMachinegun, kWeaponMachineGun},
    {kInvGrenadeLauncher, kWeaponGrenadeLauncher},
    {kInvRocketLauncher, kWeaponRocketLauncher},
    {kInvLightningGun, kWeaponLightning},
    {kInvRailgun, kWeaponRailgun},
    {kInvPlasmaGun, kWeaponPlasma},
    {kInvVoz, kWeaponVoz},
    {kInvGrapplingHook, kWeaponHook},
    {kInvNailgun, kWeaponNailgun},
    {kInvProxLauncher, kWeaponProxLauncher},
    {kInvChaingun, kWeaponChaingun},
};

constexpr SlotSource kAmmoSlots[] = {
    {kInvShells, kWeaponShotgun},
    {kInvBullets, kWeaponMachineGun},
    {kInvGrenades, kWeaponGrenadeLauncher},
    {kInvCells, kWeaponPlasma},
    {kInvLightningAmmo, kWeaponLightning},
    {kInvRockets, kWeaponRocketLauncher},
    {kInvSlugs, kWeaponRailgun},
    {kInvVozAmmo, kWeaponVoz},
    {kInvNails, kWeaponNailgun},
    {kInvMines, kWeaponProxLauncher},
    {kInvBelt, kWeaponChaingun},
};

constexpr SlotSource kHoldableSlots[] = {
    {kInvTeleporter, kHoldableTeleporter},
    {kInvMedkit, kHoldableMedkit},
    {kInvKamikaze, kHoldableKamikaze},
    {kInvPortal, kHoldablePortal},
    {kInvInvulnerability, kHoldableInvulnerability},
};

constexpr SlotSource kPowerupInventory[] = {
    {kInvQuad, kPowerupQuad},
    {kInvBattleSuit, kPowerupBattleSuit},
    {kInvHaste, kPowerupHaste},
    {kInvInvisibility, kPowerupInvisibility},
    {kInvRegeneration, kPowerupRegeneration},
    {kInvFlight, kPowerupFlight},
    {kInvRedFlag, kPowerupRedFlag},
    {kInvBlueFlag, kPowerupBlueFlag},
    {kInvNeutralFlag, kPowerupNeutralFlag},
};

constexpr SlotSource kRuneSlots[] = {
    {kInvScout, kRuneScout},
    {kInvGuard, kRuneGuard},
    {kInvDoubler, kRuneDoubler},
    {kInvAmmoRegen, kRuneArmorRegen},
};

// True just for the refresh in which a slot rises from empty: 0 to 1 counts, 1 to 1 does not, so
// an item held over several thinks is reported once.
bool PickedUp(const BotState& bot, const int (&old)[kBotInventorySize], int slot) {
    return old[slot] <= 0 && bot.inventory[slot] > 0;
}

bool FlagIsAway(const BotState& bot) {
    switch (BotGameType()) {
        case kGameCaptureTheFlag: return bot.redFlagStatus != kBotFlagAtStand || bot.blueFlagStatus != kBotFlagAtStand;
        case kGameOneFlag: return bot.neutralFlagStatus != kBotFlagAtStand;
        default: return false;
    }
}

// busyKinds holds the task types during which the bot stays silent; a flag away from its stand
// silences it as well.
bool MayVoiceWish(const BotState& bot, std::initializer_list<int> busyKinds) {
    if (g_spSkill.integer > kHighestChattySkill || FlagIsAway(bot)) return false;
    return std::ranges::find(busyKinds, bot.ltgType) == busyKinds.end();
}

enum class Wish { kNone, kAttack, kDefend };

// Holdables outrank runes: a kamikaze or invulnerability gives an attack wish when picked up, and
// while it is still held the second test returns early, so a doubler taken meanwhile gives no
// defence wish.
Wish WishFromPickups(const BotState& bot, const int (&old)[kBotInventorySize]) {
    if (PickedUp(bot, old, kInvKamikaze) || PickedUp(bot, old, kInvInvulnerability)) return Wish::kAttack;
    if (bot.inventory[kInvKamikaze] > 0 || bot.inventory[kInvInvulnerability] > 0) return Wish::kNone;
    Wish wish = Wish::kNone;
    if (PickedUp(bot, old, kInvScout)) wish = Wish::kAttack;
    if (PickedUp(bot, old, kInvGuard)) wish = Wish::kAttack;
    if (PickedUp(bot, old, kInvDoubler)) wish = Wish::kDefend;
    if (PickedUp(bot, old, kInvAmmoRegen)) wish = Wish::kDefend;
    return wish;
}

}  // namespace

void BotRefreshInventory(BotState& bot) {
    const playerState& ps = bot.curPs;
    int old[kBotInventorySize];
    std::ranges::copy(bot.inventory, old);

    int* const inventory = bot.inventory;
    inventory[kInvArmor] = ps.stats[kStatArmor];
    for (const SlotSource& entry : kWeaponInventory)
        inventory[entry.slot] = (ps.stats[kStatWeapons] & WeaponBit(entry.source)) != 0;
    for (const SlotSource& entry : kAmmoSlots) inventory[entry.slot] = ps.ammo[entry.source];
    inventory[kInvHealth] = ps.stats[kStatHealth];
    // The one tag is compared with each row, which writes 1 for the match and 0 for the rest, so a
    // holdable that is gone clears itself.
    const int holdable = BG_HoldableTag(ps.stats[kStatHoldable]);
    for (const SlotSource& entry : kHoldableSlots) inventory[entry.slot] = holdable == entry.source;
    for (const SlotSource& entry : kPowerupInventory) inventory[entry.slot] = ps.powerups[entry.source] != 0;
    for (const SlotSource& entry : kRuneSlots) inventory[entry.slot] = ps.stats[kStatRune] == entry.source;
    const int cubes = ps.generic1 & kCubeMask;
    // A red bot's count goes to the red slot and any other bot's to the blue one, with the
    // opposite slot zeroed.
    const bool red = BotTeamOf(bot) == kTeamRed;
    inventory[kInvRedCubes] = red ? cubes : 0;
    inventory[kInvBlueCubes] = red ? 0 : cubes;

    BotUpdateTeamWishes(bot, old);
    // The marker for unlimited ammunition becomes a plain large count, so readers of the table can
    // compare amounts without knowing the marker.
    for (const SlotSource& entry : kAmmoSlots) {
        if (inventory[entry.slot] == kUnlimitedAmmo) inventory[entry.slot] = kUnlimitedCount;
    }
}

void BotUpdateTeamWishes(BotState& bot, const int (&oldInventory)[kBotInventorySize]) {
    if (BotGameType() < kGameClanArena) return;
    const Wish wish = WishFromPickups(bot, oldInventory);
    if (wish == Wish::kNone) return;
    const int leader = ClientNumberFromName(bot.teamLeader);
    int& preference = bot.teamTaskPreference;
    if (wish == Wish::kAttack && !(preference & kTaskPrefersOffence)) {
        // A leader that is a bot is told whatever the skill, flags or current task; MayVoiceWish
        // decides in the other cases.
        if (BotLeaderIsBot(bot) || MayVoiceWish(bot, {kLtgGetFlag, kLtgHarvest, kLtgAttackEnemyBase}))
            BotVoiceOrder(bot, leader, "wantonoffense");
        // The preference changes even when nothing was voiced, which also stops the same wish from
        // being handled again.
        preference = (preference | kTaskPrefersOffence) & ~kTaskPrefersDefence;
    } else if (wish == Wish::kDefend && !(preference & kTaskPrefersDefence)) {
        if (BotLeaderIsBot(bot) || MayVoiceWish(bot, {kLtgDefendKeyArea})) BotVoiceOrder(bot, -1, "wantondefense");
        preference = (preference | kTaskPrefersDefence) & ~kTaskPrefersOffence;
    }
}
