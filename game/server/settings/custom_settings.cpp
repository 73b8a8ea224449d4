/*
 * Works out which groups of gameplay settings differ from their defaults, as a bit mask.
 * G_CustomSettingsMask walks the setting rows, picks the flagged ones whose text has changed, and
 * sets the bit of each group that lists the cvar's name. Nothing is remembered between calls, so
 * the result reflects the handles as they are at that moment.
 */
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "game/server/settings/setting_table.h"
#include "game/shared/match_flags.h"

namespace {

// Ties one bit of the mask to the cvars that can set it. A cvar needs both a place in such a list
// and kCvarCustomSetting among its flags; with only one of the two its change sets no bit.
struct SettingGroup {
    CustomSetting group;
    const char* cvarNames;  ///< Separated by blanks.
};

// Where a list is split over two literals, the compiler joins them directly, so the blank at the
// end of the first piece is what keeps two names apart.
constexpr SettingGroup kGroups[] = {
    {kCustomGauntlet, "weapon_reload_gauntlet g_damage_g g_knockback_g"},
    {kCustomMachineGun, "weapon_reload_mg g_damage_mg g_knockback_mg g_ironsights_mg"},
    {kCustomShotgun, "weapon_reload_sg g_damage_sg g_damage_sg_outer g_knockback_sg g_damage_sg_falloff"},
    {kCustomGrenadeLauncher,
     "weapon_reload_gl g_damage_gl g_splashdamage_gl g_splashradius_gl g_velocity_gl g_knockback_gl"},
    {kCustomRocketLauncher, "weapon_reload_rl g_damage_rl g_splashdamage_rl g_splashradius_rl g_velocity_rl "
                            "g_knockback_rl g_knockback_rl_self g_accelFactor_rl weapon_gravity_rl"},
    {kCustomLightning, "weapon_reload_lg g_damage_lg g_knockback_lg g_damage_lg_falloff"},
    {kCustomRailgun, "weapon_reload_rg g_damage_rg g_knockback_rg"},
    {kCustomPlasma, "weapon_reload_pg g_damage_pg g_splashdamage_pg g_splashradius_pg g_velocity_pg g_knockback_pg "
                    "g_knockback_pg_self g_accelFactor_pg weapon_gravity_pg"},
    {kCustomVoz, "weapon_reload_voz g_damage_voz g_splashdamage_voz g_splashradius_voz g_velocity_voz g_knockback_voz "
                 "g_accelFactor_voz weapon_gravity_voz"},
    {kCustomHook, "g_damage_gh weapon_reload_gh weapon_reload_hook g_velocity_gh g_knockback_gh pmove_velocity_gh"},
    {kCustomNailgun, "weapon_reload_ng g_damage_ng g_nailspeed g_knockback_ng g_nailcount g_nailspread g_nailbounce "
                     "g_nailbouncepercentage weapon_gravity_ng"},
    {kCustomProxLauncher, "weapon_reload_prox g_splashdamage_pl g_splashradius_pl g_knockback_pl g_proxMineTimeout"},
    {kCustomChaingun, "weapon_reload_cg g_damage_cg g_knockback_cg"},
    {kCustomAirControl, "pmove_AirControl"},
    {kCustomRampJump, "pmove_RampJump"},
    {kCustomPhysics, "g_speed pmove_AirAccel pmove_WalkAccel pmove_WalkFriction pmove_AirSteps pmove_BunnyHop "
                     "pmove_StepJump pmove_StepHeight"},
    {kCustomWeaponSwitching, "pmove_WeaponRaiseTime pmove_WeaponDropTime"},
    {kCustomInstaGib, "g_instaGib"},
    {kCustomQuadHog, "g_quadHog"},
    {kCustomRegeneration, "g_regenHealth g_regenArmor"},
    {kCustomDroppedHealth, "g_dropDamagedHealth"},
    {kCustomVampiricDamage, "g_vampiricDamage"},
    {kCustomItemSpawning,
     "g_spawnItemWeapons g_spawnItemPowerup g_spawnItemHoldable g_spawnItemHealth g_spawnItemArmor g_spawnItemAmmo "
     "g_spawnDelay_key g_spawnDelay_powerup g_spawnDelayRandom_key g_spawnDelayRandom_powerup"},
    {kCustomHeadshots, "g_headShotDamage_rg"},
    {kCustomRailJump, "g_railJump"},
    {kCustomNoPlayerClip, "pmove_noPlayerClip"},
    {kCustomInfection, "g_rrInfected"},
    {kCustomLightningDischarge, "g_lightningDischarge"},
};

bool Lists(const SettingGroup& group, std::string_view name) {
    // Whole names are compared, so g_damage_sg does not match g_damage_sg_outer. Case is ignored.
    for (TextCursor cursor(group.cvarNames); !cursor.AtEnd();) {
        if (B_SameTextNoCase(B_NextTokenAnyLine(cursor), name)) return true;
    }
    return false;
}

}  // namespace

uint32_t G_CustomSettingsMask() {
    uint32_t mask = 0;
    for (const SettingRow& row : G_SettingRows()) {
        // The comparison is of text, not of value: "1.0" against a default of "1" counts as
        // changed.
        if (!(row.flags & kCvarCustomSetting) || B_SameTextNoCase(row.handle->text, row.defaultText)) continue;
        // The search does not stop at the first match, so a cvar listed in several groups would
        // set the bit of each.
        for (const SettingGroup& group : kGroups) {
            if (Lists(group, row.name)) mask |= CustomSettingBit(group.group);
        }
    }
    return mask;
}
