/*
 * Decides whether a player is near enough to an item and whether the rules let the player have it.
 * Both public functions work only from their arguments and the constant item table, and they
 * change nothing, so equal states give equal answers wherever they run. The grab check validates
 * the item number, applies the delay after a drop, and then leaves the answer to the rule for the
 * item's type.
 */
#include "game/shared/items/pickup_rules.h"

#include "abi/game/game_type.h"
#include "base/host.h"
#include "game/shared/items/items.h"
#include "game/shared/trajectory.h"

namespace {

constexpr float kReachSideways = 36;
// The item may be this far above the player's origin, which makes the player's offset from it
// negative.
constexpr float kReachAbove = 50;
// Added to the item's height: a flag, at 35, can be reached from up to 64 units above it.
constexpr float kReachBelowBeyondHeight = 29;
constexpr int kFlagHeight = 35;

/// For this many ms a dropped item does not go back to the player who dropped it.
constexpr int kRegrabDelay = 1000;

bool WasDropped(const entityState& item) { return item.modelindex2 != 0; }
bool Holds(const playerState& player, int weapon) { return player.stats[kStatWeapons] & WeaponBit(weapon); }
bool HasRoomForAmmo(const playerState& player, int weapon) { return player.ammo[weapon] < MaxAmmoTable[weapon]; }
bool IsBelowTwiceMaxHealth(const playerState& player, PlayerStat stat) {
    // Doubled in 64 bits, so that a very large maximum cannot overflow.
    return player.stats[stat] < int64_t{2} * player.stats[kStatMaxHealth];
}

bool CanTakeWeapon(const PickupRules& rules, int weapon, bool dropped, const playerState& player) {
    if (player.pm_flags & kMoveNoWeaponPickup) return false;
    const bool staysOnMap = rules.weaponRespawn == 0 && !dropped;
    // A weapon that stays on the map is refused to a holder who has ammunition for it, or that
    // player could collect it over and over. With none left, it can be taken again.
    return !(staysOnMap && Holds(player, weapon) && player.ammo[weapon] != 0);
}

bool CanTakeAmmo(const PickupRules& rules, int tag, const playerState& player) {
    if (rules.gameType == kGameDomination) return true;
    if (tag != kAmmoPackTag) return HasRoomForAmmo(player, tag);
    for (int weapon = kWeaponMachineGun; weapon < kWeaponCount; ++weapon) {
        // One held weapon with room is enough. A weapon whose maximum is not positive has nothing
        // to fill and must not make the pack useful.
        if (Holds(player, weapon) && MaxAmmoTable[weapon] > 0 && HasRoomForAmmo(player, weapon)) return true;
    }
    return false;
}

/// Lesser armour may replace better armour only once that has worn down to less than the lesser would give.
bool CanTakeTieredArmor(int tag, const playerState& player) {
    constexpr double kYellowWorth = 0.66;
    constexpr double kRedWorth = 0.75;
    constexpr int kGreenLimit = 100;
    constexpr int kYellowLimit = 150;
    constexpr int kRedLimit = 200;
    constexpr double kWorthOfFullGreen = 50;
    constexpr double kWorthOfFullYellow = 99;

    const int armor = player.stats[kStatArmor];
    const int worn = player.stats[kStatArmorTier];
    switch (tag) {
        case kArmorTagGreen:
            if (worn == kArmorGreen) return armor < kGreenLimit;
            // Over yellow, green can be taken at 75 armour (49.5) but not at 76 (50.16). Any other
            // tier counts as red, where the last value is 66 (49.5).
            return armor * (worn == kArmorYellow ? kYellowWorth : kRedWorth) <= kWorthOfFullGreen;
        case kArmorTagYellow:
            // The comparison needs the tiers numbered in rising order. Over red, yellow can be
            // taken up to 132 armour, which is worth exactly 99.
            return worn <= kArmorYellow ? armor < kYellowLimit : armor * kRedWorth <= kWorthOfFullYellow;
        case kArmorTagRed: return armor < kRedLimit;
        default: return IsBelowTwiceMaxHealth(player, kStatArmor);
    }
}

bool CanTakeHealth(int tag, const playerState& player) {
    // With a maximum of 100, small and mega health are taken up to 199, the other sizes only up to
    // 99.
    if (tag == kHealthTagSmall || tag == kHealthTagMega) return IsBelowTwiceMaxHealth(player, kStatHealth);
    return player.stats[kStatHealth] < player.stats[kStatMaxHealth];
}

bool CanTakeRune(const entityState& item, const playerState& player) {
    const int team = player.persistant[kPersistTeam];
    if (player.stats[kStatRune] != kRuneNone) return false;
    if ((item.generic1 & kRuneForRed) && team != kTeamRed) return false;
    return !(item.generic1 & kRuneForBlue) || team == kTeamBlue;
}

bool CanTouchTeamItem(const PickupRules& rules, int flag, bool dropped, const playerState& player) {
    if (rules.gameType == kGameHarvester) return true;
    if (rules.gameType == kGameOneFlag && flag == kPowerupNeutralFlag) return true;

    const int team = player.persistant[kPersistTeam];
    if (!IsRedOrBlue(team)) return false;
    const int ownFlag = team == kTeamRed ? kPowerupRedFlag : kPowerupBlueFlag;
    const int enemyFlag = team == kTeamRed ? kPowerupBlueFlag : kPowerupRedFlag;
    // The player's own flag counts only while the player carries the enemy's, which makes the
    // touch a capture.
    const bool takesOrCaptures = flag == enemyFlag || (flag == ownFlag && player.powerups[enemyFlag] != 0);
    switch (rules.gameType) {
        // A dropped flag of the player's own team can be touched without carrying anything; one
        // that was not dropped cannot.
        case kGameCaptureTheFlag: return takesOrCaptures || (flag == ownFlag && dropped);
        // The neutral flag is carried to the enemy's flag here, so a player's own flag is never a
        // valid touch.
        case kGameOneFlag: return flag == enemyFlag && player.powerups[kPowerupNeutralFlag] != 0;
        case kGameAttackDefend: return takesOrCaptures && !rules.warmup;
        default: return false;
    }
}

}  // namespace

bool BG_ItemInTouchRange(const playerState& player, const entityState& item, int atTime, int height) {
    // The index is checked before the table is read, because this function, unlike the grab check,
    // accepts any number. A flag replaces the caller's height with its own.
    if (BG_IsItemIndex(item.modelindex) && ItemTable[item.modelindex].IsFlag()) height = kFlagHeight;
    const Vec3 offset = player.origin - BG_EvaluateTrajectory(item.pos, atTime);
    return B_AbsFloat(offset.x) <= kReachSideways && B_AbsFloat(offset.y) <= kReachSideways &&
           offset.z >= -kReachAbove && offset.z <= static_cast<float>(height) + kReachBelowBeyondHeight;
}

bool BG_CanItemBeGrabbed(const PickupRules& rules, const entityState& item, const playerState& player, int atTime) {
    if (!BG_IsItemIndex(item.modelindex)) B_HostError("BG_CanItemBeGrabbed: index out of range");
    const bool dropped = WasDropped(item);
    // Something dropped at 5000 ms is refused to its dropper until 6000 ms, while other players
    // skip this test. The sum is made in 64 bits so that a late time cannot wrap.
    if (dropped && item.clientNum == player.clientNum && atTime < int64_t{item.time} + kRegrabDelay) return false;

    const ItemRecord& record = ItemTable[item.modelindex];
    switch (record.itemType) {
        case kItemWeapon: return CanTakeWeapon(rules, record.tag, dropped, player);
        case kItemAmmo: return CanTakeAmmo(rules, record.tag, player);
        case kItemArmor:
            return rules.armorTiered ? CanTakeTieredArmor(record.tag, player)
                                     : IsBelowTwiceMaxHealth(player, kStatArmor);
        case kItemHealth: return CanTakeHealth(record.tag, player);
        case kItemPowerup:
        case kItemKey: return true;
        // The stat holds a row number of the item table, so 0 means that nothing is held.
        case kItemHoldable: return player.stats[kStatHoldable] == 0;
        case kItemRune: return CanTakeRune(item, player);
        case kItemTeam: return CanTouchTeamItem(rules, record.tag, dropped, player);
        case kItemNone: break;
    }
    B_HostError("BG_CanItemBeGrabbed: invalid item type %d", record.itemType);
}
