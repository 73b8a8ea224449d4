/*
 * Turns text settings into typed movement and weapon timings. BG_SetMovementField converts one
 * row's text into the field the row points to, and defaults and info string values both go through
 * it. BG_LoadMovementSettings resets the reload times too, so BG_LoadWeaponReloadTimes has to run
 * after it for its times to last.
 */
#include "game/shared/movement/settings.h"

#include "base/text/info.h"
#include "base/text/numbers.h"
#include "game/shared/movement/settings_table.h"

namespace {

constexpr float kLeastPositiveSetting = 0.001f;

void BG_SetMovementField(MovementSettings& settings, const MovementSettingRow& row, std::string_view text) {
    if (row.integer) settings.*row.integer = B_TextToInt(text);
    if (row.flag) settings.*row.flag = B_TextToInt(text) != 0;
    if (row.number) {
        const float value = B_TextToFloat(text);
        // Divisors are raised to the floor: a text of 0 or -5 for such a row is stored as 0.001.
        settings.*row.number = row.positive && value < kLeastPositiveSetting ? kLeastPositiveSetting : value;
    }
}

}  // namespace

void BG_DefaultMovementSettings(MovementSettings& settings) {
    // Clears the reload slots that have no row in the table.
    settings = {};
    for (const MovementSettingRow& row : MovementSettingsTable) BG_SetMovementField(settings, row, row.defaultText);
    for (const WeaponReloadRow& row : WeaponReloadTable) settings.reloadTime[row.weapon] = B_TextToInt(row.defaultText);
}

void BG_LoadMovementSettings(std::string_view info, MovementSettings& settings) {
    BG_DefaultMovementSettings(settings);
    for (const MovementSettingRow& row : MovementSettingsTable) {
        const std::string_view text = Info_Find(info, row.key);
        // An empty result leaves the default in place.
        if (!text.empty()) BG_SetMovementField(settings, row, text);
    }
}

void BG_LoadWeaponReloadTimes(std::string_view info, MovementSettings& settings) {
    for (const WeaponReloadRow& row : WeaponReloadTable) {
        const std::string_view text = Info_Find(info, row.key);
        if (!text.empty()) settings.reloadTime[row.weapon] = B_TextToInt(text);
    }
}
