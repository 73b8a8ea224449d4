/*
 * Turns game state into what the HUD shows of a player: a team's colour, a tint for health, a
 * powerup's icon, a plain name. CG_HealthTint settles the maximum and leaves the colour to
 * CG_RatioColour, and CG_FirstPowerupIcon finds its item through CG_PowerupItem.
 */
#include "game/client/overlays/player_looks.h"

#include <algorithm>

#include "abi/game/powerups.h"
#include "base/text/color_codes.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapon_media.h"

const Color& CG_TeamTextColor(int team) {
    static constexpr Color kColours[kTeamCount + 1] = {
        kColorWhite, {1, 0.5f, 0.5f, 1}, {0.5f, 0.75f, 1, 1}, {0.85f, 0.85f, 0.85f, 1}, {1, 0.8f, 0.2f, 1}};
    // A team out of range gets the extra last colour.
    return kColours[B_InRange(team, kTeamCount) ? team : kTeamCount];
}

Color CG_RatioColour(float value, float maximum) {
    // 50 of 100 gives green 0.5, and 150 of 100 gives blue 0.75. A maximum of 0 must not be
    // divided by.
    if (value < maximum) return {1, maximum > 0 ? std::max(value / maximum, 0.0f) : 0, 0, 1};
    return {1, 1, maximum > 0 ? std::min(value / (2 * maximum), 1.0f) : 1, 1};
}

Color CG_HealthTint(int clientNum, int health) {
    float maximum = static_cast<float>(cgs.startingHealth);
    if (IsClientNumber(clientNum)) {
        const float handicapped = maximum * static_cast<float>(cgs.clients[clientNum].handicap) / 100;
        // With 100 to start, a handicap of 50 gives 50, while a handicap of 0 leaves 100.
        if (handicapped >= 1 && handicapped <= maximum) maximum = handicapped;
    }
    return CG_RatioColour(static_cast<float>(health), maximum);
}

const ItemRecord* CG_PowerupItem(int powerup) {
    if (powerup == kPowerupInvulnerability) return BG_FindItem(kItemHoldable, kHoldableInvulnerability);
    return BG_ItemForPowerupNum(powerup);
}

ShaderHandle CG_FirstPowerupIcon(int powerups) {
    for (int powerup = kPowerupRedFlag; powerup <= kPowerupCount; ++powerup) {
        if (powerup == kPowerupFlight || powerup == kPowerupFrozen || !(powerups & PowerupBit(powerup))) continue;
        const ItemRecord* item = CG_PowerupItem(powerup);
        if (!item) continue;
        CG_RegisterItemVisuals(BG_ItemIndex(*item));
        return itemInfos[BG_ItemIndex(*item)].icon;
    }
    return 0;
}

void CG_StripColours(char* text) {
    char* out = text;
    for (; *text; ++text) {
        // A "^" at the very end stays, because the terminator after it is no digit.
        if (text[0] == kColorEscape && text[1] >= '0' && text[1] <= '7') {
            ++text;
        } else if (static_cast<unsigned char>(*text) >= ' ') {
            *out++ = *text;
        }
    }
    *out = '\0';
}
