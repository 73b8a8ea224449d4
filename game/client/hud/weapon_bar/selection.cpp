/*
 * Decides which weapon the player has selected, from cycling, commands, pickups, running dry and
 * preferences, and records it in cg.selectedWeapon. CG_ApplyWeaponConfig later compares that with
 * cg.appliedWeapon, queues the weapon's console configuration and remembers the weapon left
 * behind, which the toggle command returns to. Ownership and ammo are read from the current
 * snapshot.
 */
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/weapon_bar/weapon_bar.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

/// Cycling runs over the slots below this, and never stops at the gauntlet.
constexpr int kCycleSlots = 16;
constexpr int kMaxPreferenceTokens = 14;

// Needs a snapshot and a valid weapon. A negative count, which the weapon bar shows as unlimited,
// counts as ammo.
bool HasAmmo(int weapon) { return cg.snap->player.ammo[weapon] != 0; }

// The time stamp starts the selection displays, which fade after it.
void Select(int weapon) {
    cg.selectedWeapon = weapon;
    cg.weaponSelectTime = cg.time;
}

// Having no snapshot counts as watching, so callers that get past this may read cg.snap.
bool Watching() { return !cg.snap || (cg.snap->player.pm_flags & kMoveFollowing); }

int ValidWeaponOr0(int weapon) { return IsWeapon(weapon) ? weapon : kWeaponNone; }

// Goes back to the previous weapon if it can fire or empty weapons are allowed, else to the
// primary. If those are the same, there is nothing to toggle to. The result may be no weapon,
// which the caller has to check.
int ToggleTarget() {
    const int previous = cg.previousWeapon;
    if ((IsWeapon(previous) && HasAmmo(previous)) || cg_switchToEmpty.integer) return previous;
    const int primary = cg_weaponPrimary.integer;
    return previous == primary ? kWeaponNone : primary;
}

/// The configuration that the player keeps for a weapon, else the one for all of them.
const char* WeaponConfigOf(int weapon) {
    const ModuleCvarHandle* own = CG_FindSetting(B_FormatTemp("cg_weaponConfig_%s", kWeaponShortNames[weapon]));
    if (own && own->text[0]) return own->text;
    return cg_weaponConfig.text;
}

int FirstShortNameOf(const char* text) {
    TextCursor cursor(text);
    return CG_WeaponFromShortName(B_NextToken(cursor, false));
}

}  // namespace

bool CG_WeaponOwned(int weapon) {
    return cg.snap && IsWeapon(weapon) && (cg.snap->player.stats[kStatWeapons] & WeaponBit(weapon));
}

int CG_ParseWeaponNumber(const char* text) {
    const char* c = text;
    while (*c && static_cast<unsigned char>(*c) <= ' ') ++c;
    if (*c == '+') ++c;
    int value = 0;
    bool digits = false;
    for (; B_IsDigit(*c); ++c) {
        value = value * 10 + (*c - '0');
        digits = true;
        // Stopping here rejects numbers that are too large and keeps a long row of digits from
        // overflowing.
        if (value >= kWeaponCount) return kWeaponNone;
    }
    // Text after the digits is ignored, so "+5x" gives 5, while a text without leading digits
    // gives no weapon.
    return digits ? value : kWeaponNone;
}

int CG_WeaponFromShortName(std::string_view name) {
    for (int weapon = kWeaponGauntlet; weapon < kWeaponCount; ++weapon) {
        if (B_SameTextNoCase(name, kWeaponShortNames[weapon])) return weapon;
    }
    return kWeaponNone;
}

void CG_CycleWeapon(int direction) {
    if (Watching() || cg.selectedWeapon >= kCycleSlots) return;
    int weapon = cg.selectedWeapon;
    for (int step = 0; step < kCycleSlots; ++step) {
        // Adding the slot count keeps a backward step from going negative: from 0 with direction
        // -1, (-1 + 16) % 16 is 15.
        weapon = ((weapon + direction) % kCycleSlots + kCycleSlots) % kCycleSlots;
        if (weapon == kWeaponNone || weapon == kWeaponGauntlet || weapon == kCycleSlots - 1) continue;
        // Going one slot at a time, the loop reaches the current weapon last, so it is selected
        // again if no other qualifies.
        if (CG_WeaponOwned(weapon) && HasAmmo(weapon)) return Select(weapon);
    }
}

void CG_SelectWeaponCommand() {
    if (Watching()) return;
    const char* argument = CG_CmdArg(1);
    const int target = B_SameTextNoCaseN(argument, "toggle", 4) ? ToggleTarget() : CG_ParseWeaponNumber(argument);
    if (!IsWeapon(target)) return;
    // Stamped before the ownership and ammo check, so asking for a weapon that cannot be selected
    // still brings up the display.
    cg.weaponSelectTime = cg.time;
    if (CG_WeaponOwned(target) && (HasAmmo(target) || cg_switchToEmpty.integer)) cg.selectedWeapon = target;
}

void CG_OutOfAmmoChange() {
    if (!cg.snap) return;
    if (!cg_switchOnEmpty.integer) {
        CG_SysStartSound(nullptr, cg.snap->player.clientNum, kChannelAuto, cgs.media.noAmmoSound);
        return;
    }
    cg.weaponSelectTime = cg.time;
    // Goes from the highest number down, which leaves the gauntlet as the last resort. If nothing
    // qualifies, the selection stays.
    for (int weapon = kWeaponCount - 1; weapon >= kWeaponGauntlet; --weapon) {
        if (CG_WeaponOwned(weapon) && HasAmmo(weapon)) return Select(weapon);
    }
}

void CG_AutoSwitchWeapon(int weapon) {
    if (cg_autoswitch.integer && IsWeapon(weapon)) Select(weapon);
}

void CG_ApplyWeaponPreferences() {
    if (!cg.snap) return;
    CG_SysSetCvarInt("cg_weaponPrimary", ValidWeaponOr0(cg.primaryWeapon));
    // The weapon in hand is the fallback, kept when no preferred weapon is owned.
    Select(ValidWeaponOr0(cg.snap->player.weapon));
    TextCursor cursor(cg_preferredStartingWeapons.text);
    for (int read = 0; read < kMaxPreferenceTokens; ++read) {
        const char* token = B_NextToken(cursor, false);
        if (!token[0]) break;
        // A token is tried as a short name first and then as a number. The first owned weapon in
        // the list wins, with or without ammo.
        int weapon = CG_WeaponFromShortName(token);
        if (weapon == kWeaponNone) weapon = CG_ParseWeaponNumber(token);
        if (CG_WeaponOwned(weapon)) return Select(weapon);
    }
}

void CG_ApplyWeaponConfig() {
    // Refreshed even when the selection has not changed, so it stands before the early return.
    cg.primaryWeapon = FirstShortNameOf(cg_weaponPrimaryQueued.text);
    if (cg.selectedWeapon == cg.appliedWeapon) return;
    if (IsWeapon(cg.selectedWeapon)) {
        if (const char* config = WeaponConfigOf(cg.selectedWeapon); config[0]) {
            CG_SysQueueConsoleText(B_FormatTemp("%s\n", config));
        }
    }
    // Must come before appliedWeapon is overwritten: going from 5 to 7 leaves 5 as previous and 7
    // as applied.
    cg.previousWeapon = ValidWeaponOr0(cg.appliedWeapon);
    cg.appliedWeapon = cg.selectedWeapon;
}
