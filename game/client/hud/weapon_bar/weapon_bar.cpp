#include "game/client/hud/weapon_bar/weapon_bar.h"
#include "abi/client/client_state.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string_view>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/text.h"
#include "game/client/hud/text/bitmap_font.h"
#include "game/client/hud/text/kept_text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/view/feedback.h"
#include "game/client/weapons/weapon_media.h"

namespace {

enum WeaponBarLayout { kBarNone, kBarLeftColumn, kBarRightColumn, kBarBottomRow, kBarCentredRow, kBarLayouts };

/// The screen edge that a layout keeps to; the bottom row is centred on the screen instead.
enum class BarAnchor { kLeftEdge, kRightEdge, kCentre };

/// Where a layout puts its icons, and the pieces beside each, in virtual units from the icon's x.
struct BarLayout {
    BarAnchor anchor;
    float y;
    float xStep, yStep;
    float ammoTextOffset;
    bool ammoTextRightAligned;
    float unlimitedOffset;
    float boxOffset;
    float firstX = 0;  ///< The first icon's x, placed for the screen by `LayoutFor`.
};
constexpr BarLayout kLeftColumn = {BarAnchor::kLeftEdge, 94, 0, 22, 20, false, 18, -4};
constexpr BarLayout kRightColumn = {BarAnchor::kRightEdge, 94, 0, 22, -3, true, -19, -33};
constexpr BarLayout kBottomRow = {BarAnchor::kCentre, 413, 55, 0, 20, false, 12, -4};
constexpr float kSpectatorRowY = 452;
/// The gap between a column and its screen edge. The selection box reaches further out than the icon, so the gap is
/// measured from the box, whose border would otherwise be cut by the edge.
constexpr float kEdgeMargin = 1;

constexpr float kIconSize = 16;
constexpr float kBoxWidth = 52, kBoxHeight = 20;
constexpr float kBoxAboveIcon = 2;
constexpr float kAmmoTextDrop = 13;
constexpr float kAmmoTextScale = 0.24f;

constexpr Color kEmptyAmmoColour = {1, 0, 0, 0.8f};
constexpr Color kLowAmmoColour = {1, 0.8f, 0.2f, 1};
constexpr float kSpectatorCurrentEmptyAlpha = 0.6f;
constexpr float kSpectatorOtherEmptyAlpha = 0.4f;
constexpr float kSpectatorOtherAlpha = 0.6f;
enum LowAmmoBarWarning { kNoBarWarning, kWarnEmptyOnly, kWarnLowAndEmpty };

/// The selection displays fade out after this long.
constexpr int kSelectionShowTime = 1400;
constexpr int kSelectionFadeTime = 200;
constexpr float kBigIconSize = 32;
constexpr float kBigIconStep = 40;
constexpr float kSelectFrameSize = 40;
/// How far the selection frame reaches past its icon on each side.
constexpr float kSelectFrameOverhang = (kSelectFrameSize - kBigIconSize) / 2;
/// The classic column is centred on this height.
constexpr float kClassicColumnMiddle = 240;

/// The server's practice flags: an odd value hides the weapons that the player does not own.
bool PracticeHidesUnowned() {
    std::string_view text = B_Trim(CG_ConfigString(kConfigPracticeFlags));
    if (text.starts_with('+')) text.remove_prefix(1);
    const std::optional<uint32_t> flags = B_ParseUnsignedDecimal(text);
    return flags && (*flags & 1);
}

bool Spectating() { return (cg.predicted.pm_flags & kMoveFollowing) || cg.predicted.pm_type == kPlayerSpectator; }

bool LoadedMedia(int weapon, bool load) {
    if (load) CG_LoadWeaponMedia(weapon);
    return weaponInfos[weapon].registered && weaponInfos[weapon].gunIcon;
}

/// The bottom row's step: the usual one, or less where a long row would put its first selection box past the left
/// edge. The row leans left of the centre by the step less the box's width and overhangs, so while the step is wider
/// than those (as it is for every weapon on a 4:3 screen) the left edge is the one that a long row meets first.
float BottomRowStep(int count, const ScreenPlacement& screen) {
    const float room = kVirtualScreenCentreX - (screen.left + kEdgeMargin) + kBottomRow.boxOffset;
    return count > 0 ? std::min(kBottomRow.xStep, 2 * room / static_cast<float>(count)) : kBottomRow.xStep;
}

/// A layout with its first icon and its step placed on this screen, for a bar of `count` weapons.
BarLayout LayoutFor(int layout, int count, bool spectating, const ScreenPlacement& screen) {
    if (spectating) layout = kBarBottomRow;
    BarLayout placed = layout == kBarLeftColumn ? kLeftColumn : layout == kBarRightColumn ? kRightColumn : kBottomRow;
    if (spectating) placed.y = kSpectatorRowY;
    switch (placed.anchor) {
        case BarAnchor::kLeftEdge: placed.firstX = screen.left + kEdgeMargin - placed.boxOffset; break;
        case BarAnchor::kRightEdge: placed.firstX = screen.right - kEdgeMargin - (placed.boxOffset + kBoxWidth); break;
        case BarAnchor::kCentre:
            placed.xStep = BottomRowStep(count, screen);
            placed.firstX = kVirtualScreenCentreX - static_cast<float>(count) * placed.xStep / 2;
            break;
    }
    return placed;
}

/// Each weapon's ammo count as last printed and measured: the bar shows every owned weapon's count every frame, and
/// they change only with shots and pickups.
struct KeptAmmo {
    KeptNumberText text;
    KeptTextSize width;
};
std::array<KeptAmmo, kWeaponCount> keptAmmo;

void DrawAmmo(const BarLayout& layout, float x, float y, const AmmoShown& shown) {
    if (shown.ammo < 0) {
        if (cgs.media.unlimitedAmmoIcon) {
            CG_DrawPicVirtual(x + layout.unlimitedOffset, y, kIconSize, kIconSize, cgs.media.unlimitedAmmoIcon);
        }
        return;
    }
    KeptAmmo& kept = keptAmmo[static_cast<size_t>(shown.weapon)];
    const char* text = kept.text.TextOf(shown.ammo);
    float textX = x + layout.ammoTextOffset;
    if (layout.ammoTextRightAligned) textX -= static_cast<float>(kept.width.WidthOf(text, kAmmoTextScale));
    CG_DrawStyledText(textX, y + kAmmoTextDrop, kAmmoTextScale, CG_WeaponBarAmmoColour(shown), text, kHudTextPlain);
}

void DrawBar(int layoutNumber) {
    const bool spectating = Spectating();
    if (spectating && cg.scoreboard.drawn) return;
    const playerState& player = cg.snap->player;
    const WeaponBarList list =
        CG_WeaponBarList(player.stats[kStatWeapons], cg_drawFullWeaponBar.integer && !spectating, LoadedMedia);
    const BarLayout layout = LayoutFor(layoutNumber, static_cast<int>(list.size()), spectating, cgs.screen);
    const bool hideUnowned = PracticeHidesUnowned();
    const int current = spectating || cg.demoPlayback ? player.weapon : cg.selectedWeapon;
    const ShaderHandle box = cgs.media.weaponBarHighlight ? cgs.media.weaponBarHighlight : cgs.media.selectionFrame;

    float x = layout.firstX, y = layout.y;
    for (const WeaponBarEntry& entry : list) {
        CG_SysSetDrawColour(nullptr);
        if (entry.owned || !hideUnowned) {
            if (entry.weapon == current) {
                CG_DrawPicVirtual(x + layout.boxOffset, y - kBoxAboveIcon, kBoxWidth, kBoxHeight, box);
            }
            CG_DrawPicVirtual(x, y, kIconSize, kIconSize, weaponInfos[entry.weapon].gunIcon);
            if (entry.owned) {
                DrawAmmo(layout, x, y, {entry.weapon, player.ammo[entry.weapon], entry.weapon == current, spectating});
            }
        }
        x += layout.xStep;
        y += layout.yStep;
    }
    CG_SysSetDrawColour(nullptr);
}

int CountOwned(int ownedBits) {
    int count = 0;
    for (int weapon = kWeaponGauntlet; weapon < kWeaponCount; ++weapon) count += (ownedBits & WeaponBit(weapon)) != 0;
    return count;
}

const char* PickupNameOf(int weapon) {
    const ItemRecord* item = CG_WeaponInfo(weapon).item;
    return item ? item->pickupName : "";
}

/// The column's step: the usual one, or less where a long column would put its first selection frame past the top
/// edge. The column is centred on the screen's middle by count x step, but its last icon is shorter than a step, so
/// the top is the edge that a long column meets first; at any step the icon's size or more the foot still fits.
float ClassicColumnStep(int count, const ScreenPlacement& screen) {
    const float room = kClassicColumnMiddle - (screen.top + kEdgeMargin) - kSelectFrameOverhang;
    return count > 0 ? std::min(kBigIconStep, 2 * room / static_cast<float>(count)) : kBigIconStep;
}

/// The strip of large icons that older HUDs show while the player chooses.
void CG_DrawWeaponSelectClassic(int setting) {
    enum { kCountAbove = 2, kColumn = 3 };
    if (setting == INT_MIN) return;
    const int magnitude = setting < 0 ? -setting : setting;
    const Color* fade = setting < 0 ? &kColorWhite : CG_FadeColour(cg.weaponSelectTime, kSelectionShowTime);
    if (!fade) return;
    cg.pickup.time = 0;
    const int owned = cg.predicted.stats[kStatWeapons];
    const int count = CountOwned(owned);
    const bool column = magnitude >= kColumn;
    const float step = column ? ClassicColumnStep(count, cgs.screen) : kBigIconStep;
    float x = column ? static_cast<float>(static_cast<int>(cgs.screen.left) + 6)
                     : kVirtualScreenCentreX - static_cast<float>(count) * 20;
    float y = column ? kClassicColumnMiddle - static_cast<float>(count) * step / 2
                     : static_cast<float>(static_cast<int>(cgs.screen.bottom + 1) - 100);
    const Color colour = *fade;
    CG_SysSetDrawColour(&colour);
    float lastY = y;
    for (int weapon = kWeaponGauntlet; weapon < kWeaponCount; ++weapon) {
        if (!(owned & WeaponBit(weapon))) continue;
        CG_LoadWeaponMedia(weapon);
        CG_DrawPicVirtual(x, y, kBigIconSize, kBigIconSize, weaponInfos[weapon].gunIcon);
        if (weapon == cg.selectedWeapon) {
            CG_DrawPicVirtual(x - kSelectFrameOverhang, y - kSelectFrameOverhang, kSelectFrameSize, kSelectFrameSize,
                              cgs.media.selectionFrame);
        }
        const int ammo = cg.predicted.ammo[weapon];
        const char* count = B_FormatTemp("%i", ammo);
        if (ammo > 0 && magnitude == kCountAbove) {
            CG_DrawBigCharString(x + 16, y - 20, count, colour, 12, 12, 0, kBigCharProportional | kBigCharCentred);
        } else if (ammo > 0 && column) {
            CG_DrawBigCharString(x + 75, y + 10, count, colour, 12, 12, 0, kBigCharRightAligned);
        }
        if (ammo == 0) CG_DrawPicVirtual(x, y, kBigIconSize, kBigIconSize, cgs.media.noAmmoIcon);
        lastY = y;
        if (column) {
            y += step;
        } else {
            x += kBigIconStep;
        }
    }
    if (setting == -1 && IsWeapon(cg.selectedWeapon)) {
        CG_DrawBigCharString(kVirtualScreenCentreX, lastY - 22, PickupNameOf(cg.selectedWeapon), colour, 16, 16, 0,
                             kBigCharShadow | kBigCharForceColour | kBigCharProportional | kBigCharCentred);
    }
    CG_SysSetDrawColour(nullptr);
}

/// A row in the middle of the screen, for a moment after each change.
void CG_DrawWeaponBarCentred() {
    constexpr float kRowY = 380, kNameY = 375, kNameScale = 0.25f;
    const int elapsed = cg.time - cg.weaponSelectTime;
    if (cg.weaponSelectTime == 0 || elapsed < 0 || elapsed >= kSelectionShowTime) return;
    const int fadeStart = kSelectionShowTime - kSelectionFadeTime;
    const float alpha =
        elapsed > fadeStart ? static_cast<float>(kSelectionShowTime - elapsed) / kSelectionFadeTime : 1.0f;
    const Color colour = {1, 1, 1, alpha};
    cg.pickup.time = 0;
    const int owned = cg.predicted.stats[kStatWeapons];
    float x = kVirtualScreenCentreX - static_cast<float>(CountOwned(owned)) * 20;
    CG_SysSetDrawColour(&colour);
    for (int weapon = kWeaponGauntlet; weapon < kWeaponCount; ++weapon) {
        if (!(owned & WeaponBit(weapon))) continue;
        CG_LoadWeaponMedia(weapon);
        CG_DrawPicVirtual(x, kRowY, kBigIconSize, kBigIconSize, weaponInfos[weapon].gunIcon);
        if (weapon == cg.selectedWeapon) {
            CG_DrawPicVirtual(x - kSelectFrameOverhang, kRowY - kSelectFrameOverhang, kSelectFrameSize,
                              kSelectFrameSize, cgs.media.selectionFrame);
        }
        if (cg.snap->player.ammo[weapon] == 0) {
            CG_DrawPicVirtual(x, kRowY, kBigIconSize, kBigIconSize, cgs.media.noAmmoIcon);
        }
        x += kBigIconStep;
    }
    if (IsWeapon(cg.selectedWeapon)) {
        const char* name = PickupNameOf(cg.selectedWeapon);
        const float nameX = static_cast<float>((640 - CG_WidthOfText(name, kNameScale)) / 2);
        CG_DrawStyledText(nameX, kNameY, kNameScale, colour, name, kHudTextShadow);
    }
    CG_SysSetDrawColour(nullptr);
}

}  // namespace

WeaponBarList CG_WeaponBarList(int ownedBits, bool listUnowned, WeaponMediaCheck hasMedia) {
    WeaponBarList list;
    for (int weapon = kWeaponMachineGun; weapon < kWeaponCount; ++weapon) {
        const bool owned = ownedBits & WeaponBit(weapon);
        if (owned ? hasMedia(weapon, true) : listUnowned && hasMedia(weapon, false)) list.push_back({weapon, owned});
    }
    return list;
}

Color CG_WeaponBarAmmoColour(const AmmoShown& shown) {
    const int warning = cg_lowAmmoWeaponBarWarning.integer;
    if (shown.ammo == 0 && warning != kNoBarWarning) {
        Color colour = kEmptyAmmoColour;
        if (shown.spectating) colour.a = shown.current ? kSpectatorCurrentEmptyAlpha : kSpectatorOtherEmptyAlpha;
        return colour;
    }
    const float lowLine = static_cast<float>(MaxAmmoTable[shown.weapon]) * CG_LowAmmoFraction();
    Color colour =
        static_cast<float>(shown.ammo) < lowLine && warning == kWarnLowAndEmpty ? kLowAmmoColour : kColorWhite;
    if (shown.spectating && !shown.current) colour.a = kSpectatorOtherAlpha;
    return colour;
}

void CG_DrawWeaponBar() {
    if (!cg.snap || cg.predicted.stats[kStatHealth] <= 0) return;
    const int select = cg_drawWeaponSelect.integer;
    if (select == 0) return;
    if (select != 1) return CG_DrawWeaponSelectClassic(select);
    int layout = cg_weaponBar.integer;
    if (layout <= kBarNone) return;
    if (layout >= kBarLayouts) layout = kBarLeftColumn;
    CG_SelectHudFont(kHudFontNormal);
    if (layout == kBarCentredRow) return CG_DrawWeaponBarCentred();
    DrawBar(layout);
}
