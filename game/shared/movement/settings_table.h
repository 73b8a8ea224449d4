/*
 * Maps cvar names to the movement and reload fields they fill, together with each default as text.
 * The loaders walk these tables, so a row is all that a setting needs to get its default, and to
 * be read from an info string. Defaults and received values are both text, which lets the same
 * conversion handle both. BG_MovementDefault searches the two tables for the default of a single
 * name.
 */
#pragma once

#include <string_view>

#include "abi/game/weapons.h"
#include "game/shared/movement/settings.h"

/// A cvar and the one field of MovementSettings that it fills.
struct MovementSettingRow {
    // BG_MovementDefault matches it exactly, case included.
    const char* key;
    // Goes through the conversion for the field's type, so B_TextToFloat has to read both "0.5"
    // and "0.03f".
    const char* defaultText;
    // Of the three member pointers, each row sets one and leaves the others null; the loader tests
    // them to choose the conversion. A row with none set would change nothing.
    float MovementSettings::*number = nullptr;
    int32_t MovementSettings::*integer = nullptr;
    // The text is read as an integer, and a result other than 0 means true.
    bool MovementSettings::*flag = nullptr;
    // Applies to `number` alone; integers and flags are stored as read.
    bool positive = false;  ///< The number is a divisor, and is kept above zero.
};

// Rows name their members in the order of MovementSettingRow, which designated initializers
// require. The positive rows are the two jump time thresholds and the hook velocity.
inline constexpr MovementSettingRow MovementSettingsTable[] = {
    {.key = "pmove_AirAccel", .defaultText = "1.0f", .number = &MovementSettings::airAccel},
    {.key = "pmove_AirStepFriction", .defaultText = "0.03f", .number = &MovementSettings::airStepFriction},
    {.key = "pmove_AirSteps", .defaultText = "1", .flag = &MovementSettings::airSteps},
    {.key = "pmove_AirStopAccel", .defaultText = "1.0f", .number = &MovementSettings::airStopAccel},
    {.key = "pmove_AutoHop", .defaultText = "1", .flag = &MovementSettings::autoHop},
    {.key = "pmove_BunnyHop", .defaultText = "1", .flag = &MovementSettings::bunnyHop},
    {.key = "pmove_ChainJump", .defaultText = "1", .integer = &MovementSettings::chainJump},
    {.key = "pmove_ChainJumpVelocity", .defaultText = "110.0f", .number = &MovementSettings::chainJumpVelocity},
    {.key = "pmove_CircleStrafeFriction", .defaultText = "6.0f", .number = &MovementSettings::circleStrafeFriction},
    {.key = "pmove_CrouchSlideFriction", .defaultText = "0.5", .number = &MovementSettings::crouchSlideFriction},
    {.key = "pmove_CrouchSlideTime", .defaultText = "2000", .integer = &MovementSettings::crouchSlideTime},
    {.key = "pmove_CrouchStepJump", .defaultText = "1", .flag = &MovementSettings::crouchStepJump},
    {.key = "pmove_JumpTimeDeltaMin", .defaultText = "100.0f", .number = &MovementSettings::jumpTimeDeltaMin},
    {.key = "pmove_JumpVelocity", .defaultText = "275.0f", .number = &MovementSettings::jumpVelocity},
    {.key = "pmove_JumpVelocityMax", .defaultText = "700.0f", .number = &MovementSettings::jumpVelocityMax},
    {.key = "pmove_JumpVelocityScaleAdd", .defaultText = "0.4f", .number = &MovementSettings::jumpVelocityScaleAdd},
    {.key = "pmove_JumpVelocityTimeThreshold",
     .defaultText = "500.0f",
     .number = &MovementSettings::jumpVelocityTimeThreshold,
     .positive = true},
    {.key = "pmove_JumpVelocityTimeThresholdOffset",
     .defaultText = "0.6f",
     .number = &MovementSettings::jumpVelocityTimeThresholdOffset,
     .positive = true},
    {.key = "pmove_noPlayerClip", .defaultText = "0", .flag = &MovementSettings::noPlayerClip},
    {.key = "pmove_RampJump", .defaultText = "0", .flag = &MovementSettings::rampJump},
    {.key = "pmove_RampJumpScale", .defaultText = "1.0f", .number = &MovementSettings::rampJumpScale},
    {.key = "pmove_StepHeight", .defaultText = "22.0f", .number = &MovementSettings::stepHeight},
    {.key = "pmove_StepJump", .defaultText = "1", .flag = &MovementSettings::stepJump},
    {.key = "pmove_StepJumpVelocity", .defaultText = "48.0f", .number = &MovementSettings::stepJumpVelocity},
    {.key = "pmove_StrafeAccel", .defaultText = "1.0f", .number = &MovementSettings::strafeAccel},
    {.key = "pmove_velocity_gh", .defaultText = "800", .number = &MovementSettings::hookVelocity, .positive = true},
    {.key = "pmove_WalkAccel", .defaultText = "10.0f", .number = &MovementSettings::walkAccel},
    {.key = "pmove_WalkFriction", .defaultText = "6.0f", .number = &MovementSettings::walkFriction},
    {.key = "pmove_WaterSwimScale", .defaultText = "0.6f", .number = &MovementSettings::waterSwimScale},
    {.key = "pmove_WaterWadeScale", .defaultText = "0.8f", .number = &MovementSettings::waterWadeScale},
    {.key = "pmove_WeaponDropTime", .defaultText = "200", .integer = &MovementSettings::weaponDropTime},
    {.key = "pmove_WeaponRaiseTime", .defaultText = "200", .integer = &MovementSettings::weaponRaiseTime},
    {.key = "pmove_WishSpeed", .defaultText = "400.0f", .number = &MovementSettings::wishSpeed},
};

// A cvar and the slot of MovementSettings::reloadTime that it fills. The rows are initialized by
// position, so reordering these members would break them.
struct WeaponReloadRow {
    const char* key;
    // Used directly as the index into reloadTime, so it must be below kWeaponSlots.
    Weapon weapon;
    const char* defaultText;
};

// The order of the rows is free, since each carries its own weapon. A weapon without a row has a
// reload time of 0 once the defaults are set.
inline constexpr WeaponReloadRow WeaponReloadTable[] = {
    {"weapon_reload_gauntlet", kWeaponGauntlet, "400"}, {"weapon_reload_mg", kWeaponMachineGun, "100"},
    {"weapon_reload_sg", kWeaponShotgun, "1000"},       {"weapon_reload_gl", kWeaponGrenadeLauncher, "800"},
    {"weapon_reload_rl", kWeaponRocketLauncher, "800"}, {"weapon_reload_lg", kWeaponLightning, "50"},
    {"weapon_reload_rg", kWeaponRailgun, "1500"},       {"weapon_reload_pg", kWeaponPlasma, "100"},
    {"weapon_reload_voz", kWeaponVoz, "300"},           {"weapon_reload_gh", kWeaponHook, "100"},
    {"weapon_reload_ng", kWeaponNailgun, "1000"},       {"weapon_reload_prox", kWeaponProxLauncher, "800"},
    {"weapon_reload_cg", kWeaponChaingun, "50"},        {"weapon_reload_hmg", kWeaponHeavyMachineGun, "75"},
};

/// The default of a cvar in either table; null for any other.
constexpr const char* BG_MovementDefault(std::string_view key) {
    // The key is a string_view, so this compares the characters, not the pointers.
    for (const MovementSettingRow& row : MovementSettingsTable) {
        if (key == row.key) return row.defaultText;
    }
    // The prefixes pmove_ and weapon_reload_ keep the keys of the two tables apart, so the order
    // of the searches does not matter.
    for (const WeaponReloadRow& row : WeaponReloadTable) {
        if (key == row.key) return row.defaultText;
    }
    return nullptr;
}
