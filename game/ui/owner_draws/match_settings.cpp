/*
 * Draws two owner draws about the current match: a summary of its settings, and the icons of the
 * starting weapons. Both read the engine's configstrings afresh when drawn. The summary walks a
 * table of rows, skips those that do not suit the game type or have nothing unusual to report, and
 * lays the rest out in columns before adding the icons of modified weapons. ForEachWeaponIcon
 * serves both, turning a set of bits into pictures.
 */
#include "abi/game/configstrings.h"
#include "abi/game/weapons.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/shared/items/items.h"
#include "game/shared/match_flags.h"
#include "game/ui/content/maps.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/owner_draws/painters.h"
#include "game/ui/screen/screen.h"
#include "game/ui/screen/text.h"

namespace {

template <typename... Numbers>
constexpr uint32_t Bits(Numbers... numbers) {
    // Sets one bit per number: Bits(0, 2) is 1 | 4, or 5. Numbers must lie within 0 to 31, the
    // width of the shift.
    return ((1u << numbers) | ...);
}

constexpr uint32_t kAllTypes = ~0u;
constexpr uint32_t kFragTypes = Bits(kGameFreeForAll, kGameDuel, kGameRace, kGameTeamDeathmatch);
// A complement, so it also has bits beyond the real game types; this does no harm, because rows
// are tested against the bit of one valid type.
constexpr uint32_t kTeamTypes = ~Bits(kGameFreeForAll, kGameDuel, kGameRace);
constexpr uint32_t kRoundTypes = Bits(kGameClanArena, kGameFreezeTag, kGameAttackDefend, kGameRedRover);

/// The groups of settings that belong to a weapon come first, in the order of the weapons.
constexpr uint32_t kWeaponGroups = CustomSettingBit(kCustomChaingun + 1) - 1;
/// A race changes these weapons anyway.
constexpr uint32_t kRaceWeaponGroups =
    Bits(kCustomShotgun, kCustomGrenadeLauncher, kCustomRocketLauncher, kCustomRailgun, kCustomPlasma);

/// A line for a number in a configstring, or for a group of settings that the server marks as changed.
struct SettingsSummaryRow {
    // A printf format for rows with a key, which may hold one %i. Rows with a group show it as it
    // stands.
    const char* label;
    uint32_t gameTypes = kAllTypes;
    // When not zero, the row depends on this bit alone, and key, usual value and source are not
    // read.
    uint32_t group = 0;
    const char* key = nullptr;
    // When left empty it equals no number, so a limit of 0 that the server sends still gets its
    // line.
    std::optional<int> usualValue;  ///< Not worth a line.
    Configstring source = kConfigServerInfo;
};

constexpr SettingsSummaryRow Limit(const char* label, const char* key, uint32_t gameTypes) {
    return {.label = label, .gameTypes = gameTypes, .key = key};
}

constexpr SettingsSummaryRow Group(const char* label, CustomSetting group, uint32_t gameTypes = kAllTypes) {
    return {.label = label, .gameTypes = gameTypes, .group = CustomSettingBit(group)};
}

// Lines appear in this order. A key row without %i, such as the one for tiered armor, shows its
// label without the number.
constexpr SettingsSummaryRow kSummaryRows[] = {
    Limit("Time Limit: %i", "timelimit", kAllTypes),
    Limit("Frag Limit: %i", "fraglimit", kFragTypes),
    {.label = "Mercy Limit: %i", .gameTypes = kTeamTypes, .key = "mercylimit", .usualValue = 0},
    Limit("Capture Limit: %i", "capturelimit", Bits(kGameCaptureTheFlag)),
    Limit("Round Limit: %i", "roundlimit", kRoundTypes),
    Limit("Score Limit: %i", "scorelimit", Bits(kGameDomination, kGameAttackDefend)),
    Group("Air Control", kCustomAirControl),
    Group("Ramp Jumping", kCustomRampJump),
    {.label = "Tiered Armor", .key = "armor_tiered", .usualValue = 0, .source = kConfigArmorTiers},
    Group("Weapon Switching", kCustomWeaponSwitching),
    {.label = "%ix Quad", .key = "g_quadDamageFactor", .usualValue = 3},
    Group("Physics", kCustomPhysics),
    {.label = "Gravity %i", .key = "g_gravity", .usualValue = 800},
    Group("InstaGib", kCustomInstaGib),
    Group("Quad Hog", kCustomQuadHog),
    Group("Infected", kCustomInfection, Bits(kGameRedRover)),
    Group("Regen Health", kCustomRegeneration),
    Group("Drop Health", kCustomDroppedHealth),
    Group("Vampiric Damage", kCustomVampiricDamage),
    Group("Item Spawning", kCustomItemSpawning),
    Group("Headshots", kCustomHeadshots),
    Group("Rail Jumping", kCustomRailJump),
};

constexpr int kLinesPerColumn = 8;
constexpr float kColumnWidth = 110;
constexpr float kLineHeight = 12;

/// Null when the row has nothing to say.
const char* RowText(const SettingsSummaryRow& row, uint32_t changedGroups) {
    if (row.group) return changedGroups & row.group ? row.label : nullptr;
    // Held in a local so that a view into its text stays valid until the function returns.
    const EngineText info = UI_ConfigString(row.source);
    const std::string_view text = Info_Find(info, row.key);
    // A key the server did not send gives no line, and neither does the usual value: gravity 800
    // is left out, 600 reads "Gravity 600".
    if (text.empty() || B_TextToInt(text) == row.usualValue) return nullptr;
    return B_FormatTemp(row.label, B_TextToInt(text));
}

/// Each column starts one line lower than the one before.
Vec2 LinePosition(const MenuRect& rect, int line) {
    const int column = line / kLinesPerColumn;
    return {rect.x + kColumnWidth * static_cast<float>(column),
            rect.y + kLineHeight * static_cast<float>(column + line % kLinesPerColumn)};
}

/// Calls back with the icon of each weapon whose bit is set; bit 0 is the first weapon's.
template <typename Visit>
void ForEachWeaponIcon(uint32_t weapons, Visit visit) {
    for (int weapon = kWeaponGauntlet; weapon < kWeaponCount; ++weapon) {
        // Weapon numbers start at the gauntlet, so its number is taken off to reach bit 0.
        if (!(weapons & Bits(weapon - kWeaponGauntlet))) continue;
        // A weapon without an icon is not visited at all, so callers that advance inside the
        // callback leave no gap for it.
        if (const char* icon = BG_ItemForWeaponNum(weapon).icon) visit(UI_SysRegisterUnmippedShader(icon));
    }
}

void DrawModifiedWeapons(Vec2 lastLine, uint32_t weapons) {
    constexpr int kIconsPerRow = 8;
    constexpr float kIconSize = 8;
    constexpr float kSpacing = 12;
    int count = 0;
    ForEachWeaponIcon(weapons, [&](ShaderHandle icon) {
        const float x = lastLine.x + kSpacing * static_cast<float>(count % kIconsPerRow);
        // Rows start half a line below the heading's position. The tenth icon, with a count of 9,
        // lies 12 to the right and 6 + 12 = 18 down.
        const float y = lastLine.y + kLineHeight / 2 + kSpacing * static_cast<float>(count / kIconsPerRow);
        UI_DrawPictureAt({x, y, kIconSize, kIconSize}, icon);
        // The badge is half the icon's size and sticks out 2 past its right edge, which the
        // spacing of 12 between icons of 8 leaves room for.
        UI_DrawPictureAt({x + 6, y + 4, kIconSize / 2, kIconSize / 2},
                         UI_SysRegisterUnmippedShader("icons/modified.tga"));
        ++count;
    });
}

int QueuedPrimaryWeapon() {
    const EngineText queued = UI_CvarValueText("cg_weaponPrimaryQueued");
    TextCursor cursor(queued.text);
    // Just the first word of the cvar is compared, ignoring case. An empty or unknown name falls
    // through to the heavy machine gun.
    B_NextTokenAnyLine(cursor);
    for (int weapon = kWeaponGauntlet; weapon < kWeaponCount; ++weapon) {
        if (B_SameTextNoCase(cursor.token, kWeaponShortNames[weapon])) return weapon;
    }
    return kWeaponHeavyMachineGun;
}

uint32_t ConfigBits(Configstring index) { return static_cast<uint32_t>(B_TextToInt(UI_ConfigString(index))); }

}  // namespace

void UI_DrawSettingsSummary(const OwnerDrawCall& item) {
    const int gameType = Info_IntForKey(UI_ConfigString(kConfigServerInfo), "g_gametype");
    uint32_t changed = ConfigBits(kConfigCustomSettings);
    // With InstaGib on, the change to dropped health is not listed separately.
    if (changed & CustomSettingBit(kCustomInstaGib)) changed &= ~CustomSettingBit(kCustomDroppedHealth);

    int lines = 0;
    const auto addLine = [&](const char* text) {
        // The counter moves on after the position is taken, so lines - 1 is the line drawn last.
        const Vec2 at = LinePosition(item.rect, lines++);
        UI_PaintItemText(item, at.x, at.y, text);
    };
    addLine(GameTypeLongName(gameType));
    for (const SettingsSummaryRow& row : kSummaryRows) {
        // The type is tested before Bits shifts by it, since a number from the server outside 0 to
        // 31 would make the shift undefined.
        if (!IsGameTypeNumber(gameType) || !(row.gameTypes & Bits(gameType))) continue;
        if (const char* text = RowText(row, changed)) addLine(text);
    }

    if (const uint32_t weapons = changed & kWeaponGroups) {
        addLine("MODIFIED WEAPONS:");
        // The icons are placed relative to the heading just added.
        DrawModifiedWeapons(LinePosition(item.rect, lines - 1),
                            gameType == kGameRace ? weapons & ~kRaceWeaponGroups : weapons);
    } else if (lines == 1) {
        // One line means that the game type stands alone, with no setting to report.
        addLine("Default Settings");
    }
}

void UI_DrawLoadoutIcons(const OwnerDrawCall& item) {
    constexpr float kSpacingInIcons = 1.5f;
    MenuRect place = item.rect;
    ForEachWeaponIcon(ConfigBits(kConfigStartingWeapons), [&](ShaderHandle icon) {
        UI_DrawPictureAt(place, icon);
        // One and a half widths per icon: with icons 16 wide the next starts 24 further on,
        // leaving a gap of 8. The place ends up after the last icon, where the plus sign goes.
        place.x += kSpacingInIcons * place.w;
    });
    if (UI_SysCvarFloat("cg_loadout") != 1) return;

    // Chosen before the sign is measured and painted, so that both use the same font.
    UI_SetTextFont(kFaceNormal);
    const auto height = static_cast<float>(UI_TextHeight("+", item.scale));
    // Half the sum of both heights centres the sign if y is its lower edge: a sign 10 high beside
    // an icon 16 high gets y 13 down, leaving 3 above and below.
    UI_PaintItemText(item, place.x, place.y + (height + place.h) / 2, "+");
    place.x += place.w;
    // A set of one bit lets the same helper find the icon of the queued weapon, and draw nothing
    // if it has none.
    ForEachWeaponIcon(Bits(QueuedPrimaryWeapon() - kWeaponGauntlet),
                      [&](ShaderHandle icon) { UI_DrawTintedPicture(place, icon, kColorWhite); });
}
