/*
 * Draws the items of the duel scoreboard, two players side by side, from one menu item number per
 * call. CG_DrawDuelPanelItem first splits the number into a player, 0 or 1, and an item as the
 * first player's; the helpers then work for either side. Names, scores and client numbers come
 * from config strings, the statistics from CG_DuelRecord, which may have no record yet. A number
 * that belongs to the panel counts as handled even when there is nothing to draw. The health bars
 * alone keep state between frames, in trails.
 */
#include <algorithm>
#include <array>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/client/hud/boards/boards.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/owner_draws/item_text.h"
#include "game/client/hud/stats/stats.h"
#include "game/client/hud/text.h"
#include "game/client/overlays/player_looks.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapon_media.h"

namespace {

// The first player's items; the second player's are these plus kSecondPlayerOffset.
enum DuelItem {
    kDuelName = 103,
    kDuelState = 104,
    kDuelScore = 105,
    kDuelKills = 106,
    kDuelDeaths = 107,
    kDuelDamage = 108,
    kDuelPing = 110,
    kDuelRecord = 111,
    kDuelAccuracy = 112,
    kDuelFlag = 113,
    kDuelIcon = 114,
    kDuelVitals = 116,
    // The weapon items are blocks with one number per weapon. Kills take 117 to 129 for the 13
    // panel weapons; hits take 130 to 141, as the gauntlet is left out there. The next block
    // starts right after, so a longer kPanelWeapons would run into it.
    kDuelWeaponKills = 117,
    kDuelWeaponHits = 130,
    kDuelWeaponShots = 142,
    kDuelWeaponDamage = 154,
    kDuelWeaponAccuracy = 167,
    kDuelPickupsPanel = 179,
    // The start of a block with one number for each major item; the times follow at 184 in the
    // same way.
    kDuelPickupCounts = 180,
    kDuelPickupTimes = 184,
    kDuelExcellents = 188,
    kDuelImpressives = 189,
    kDuelGauntletFrags = 190,
};
// The first player's numbers end at 190 and the second's start at 193, so the two ranges do not
// overlap.
constexpr int kSecondPlayerOffset = 90;
constexpr int kLastSecondItem = kDuelGauntletFrags + kSecondPlayerOffset;

/// The weapons of the panel, in its order.
constexpr std::array<Weapon, 13> kPanelWeapons = {kWeaponGauntlet,        kWeaponMachineGun,     kWeaponShotgun,
                                                  kWeaponGrenadeLauncher, kWeaponRocketLauncher, kWeaponLightning,
                                                  kWeaponRailgun,         kWeaponPlasma,         kWeaponVoz,
                                                  kWeaponChaingun,        kWeaponNailgun,        kWeaponProxLauncher,
                                                  kWeaponHeavyMachineGun};
constexpr int kPanelWeaponCount = static_cast<int>(kPanelWeapons.size());

// These three tables are indexed by the player, 0 or 1.
constexpr Configstring kNames[] = {kConfigFirstDuelName, kConfigSecondDuelName};
constexpr Configstring kScores[] = {kConfigFirstDuelScore, kConfigSecondDuelScore};
constexpr Configstring kClients[] = {kConfigFirstDuelClient, kConfigSecondDuelClient};

constexpr float kNameOver = 140;
constexpr float kNameUnder = 132;
constexpr float kStateTextScale = 0.16f;
constexpr float kStateTextDrop = 16;
constexpr float kFirstStateTextX = 16;
constexpr float kSecondStateTextRight = 164;
constexpr float kHighlightAlpha = 0.8f;

constexpr Color kHighlight = {1, 1, 1, kHighlightAlpha};

struct DuelItemRef {
    int player;  ///< 0 or 1.
    int item;    ///< As the first player's.
};

int ConfigNumber(Configstring index) { return B_TextToInt(CG_ConfigString(index)); }
const char* Number(int value) { return B_FormatTemp("%d", value); }

void DrawName(const OwnerDrawCall& call, int player) {
    // Room for 39 characters, the "..." of a cut and the terminator, 43 in all.
    char name[48];
    CG_FitText(CG_ConfigString(kNames[player]), call.scale, kNameOver, kNameUnder, kMaxNameChars, name);
    // An empty name becomes a dash at the intermission; during play it stays empty.
    if (!name[0] && cg.intermission) B_strncpyz(name, "-");
    CG_DrawItemText(call, call.rect.x, call.rect.y, name);
}

void DrawScore(const OwnerDrawCall& call, int player) {
    const int score = ConfigNumber(kScores[player]);
    // Two special scores stand for no real result and are shown as a dash instead of their number.
    const char* text = score == kScoreNobody || score == kScoreForfeited ? "-" : Number(score);
    CG_DrawItemText(call, call.rect.x, call.rect.y, text, ItemFont::kNormal);
}

/// The panel's weapon statistics. False for an item that is none of them.
bool DrawWeaponItem(const OwnerDrawCall& call, int player, int item) {
    struct Column {
        int first;
        // 1 for the columns that skip the gauntlet, the first of kPanelWeapons.
        int entryFrom;  ///< The first panel weapon that the column lists.
        int WeaponScore::*value;
    };
    constexpr Column kColumns[] = {{kDuelWeaponKills, 0, &WeaponScore::kills},
                                   {kDuelWeaponHits, 1, &WeaponScore::hits},
                                   {kDuelWeaponShots, 1, &WeaponScore::shots},
                                   {kDuelWeaponDamage, 0, &WeaponScore::damage},
                                   {kDuelWeaponAccuracy, 1, &WeaponScore::accuracy}};
    for (const Column& column : kColumns) {
        // Item 143 is 26 places into kills and 14 into hits, both past the 13 weapons, but 143 -
        // 142 + 1 = 2 in shots: the shotgun's shots.
        const int entry = item - column.first + column.entryFrom;
        if (item < column.first || entry >= kPanelWeaponCount) continue;
        const ScoreRow* record = CG_DuelRecord(player);
        // The item is one of the weapon items, so it is handled although there is no record to
        // show.
        if (!record) return true;
        const int weapon = kPanelWeapons[entry];
        const int value = record->weapons[weapon].*column.value;
        if (column.first != kDuelWeaponAccuracy) {
            CG_DrawItemText(call, call.rect.x, call.rect.y, Number(value));
            return true;
        }
        const ScoreRow* other = CG_DuelRecord(1 - player);
        // The accuracy is highlighted for the strictly better player. With equal values, or
        // without a record for the opponent, it keeps the item's colour.
        const bool better = other && value > other->weapons[weapon].accuracy;
        CG_DrawItemText(call, call.rect.x, call.rect.y, B_FormatTemp("%d%%", value), better ? kHighlight : call.colour);
        return true;
    }
    return false;
}

void DrawState(const OwnerDrawCall& call, int player, const ScoreRow* record) {
    constexpr const char* kTexts[] = {"LEADS", "TIED", "TRAILS", "READY", "NOT READY"};
    // The order is shared by kTexts and by the run of pictures in BoardPicture that starts at
    // kPictureFirstLeads or kPictureSecondLeads; all three must change together.
    enum { kLeads, kTied, kTrails, kReady, kNotReady };
    int state;
    // The lead is shown while a match is played. In the warmup, at the intermission or without a
    // snapshot, the ready state takes its place.
    if (cg.warmup == 0 && !cg.intermission && cg.snap) {
        const int own = ConfigNumber(kScores[player]);
        const int other = ConfigNumber(kScores[1 - player]);
        state = other < own ? kLeads : other == own ? kTied : kTrails;
    } else {
        // Without a record there is no client, and -1 is asked about instead.
        const int client = record ? record->client : -1;
        state = CG_ClientIsReady(client) ? kReady : kNotReady;
    }
    const BoardPicture first = player == 0 ? kPictureFirstLeads : kPictureSecondLeads;
    CG_DrawPicVirtual(call.rect.x, call.rect.y, call.rect.w, call.rect.h,
                      CG_BoardPicture(static_cast<BoardPicture>(first + state)));
    // Selected before the text is measured and drawn, as neither of those calls names a font.
    CG_SelectHudFont(kHudFontNormal);
    const char* text = kTexts[state];
    const float y = call.rect.y + kStateTextDrop;
    if (player == 0) {
        CG_DrawStyledText(call.rect.x + kFirstStateTextX, y, kStateTextScale, kColorWhite, text, kHudTextShadow);
    } else {
        const float width = static_cast<float>(CG_WidthOfText(text, kStateTextScale));
        // The second player's text ends 164 from the left edge whatever its width, while the first
        // player's starts at 16.
        CG_DrawStyledText(call.rect.x + kSecondStateTextRight - width, y, kStateTextScale, kColorWhite, text,
                          kHudTextShadow);
    }
}

/// The items that show one count of the player's record.
struct CountedItem {
    int item;
    int ScoreRow::*value;
};

constexpr CountedItem kCountedItems[] = {
    {kDuelKills, &ScoreRow::kills},
    {kDuelDeaths, &ScoreRow::deaths},
    {kDuelDamage, &ScoreRow::damageDealt},
    {kDuelExcellents, &ScoreRow::excellents},
    {kDuelImpressives, &ScoreRow::impressives},
    {kDuelGauntletFrags, &ScoreRow::gauntletFrags},
};

/// Draws the items that need the player's record or the intermission. False for an item that is none of them.
bool DrawRecordItem(const OwnerDrawCall& call, int player, int item) {
    const ScoreRow* record = CG_DuelRecord(player);
    const ClientInfo* client = record ? CG_ValidClient(record->client) : nullptr;
    // During play the record's client has to be valid. At the intermission that is waived, so the
    // final numbers stay up after a player has left; the items that read the client itself still
    // test for it.
    const bool shown = client || cg.intermission;
    for (const CountedItem& counted : kCountedItems) {
        if (counted.item != item) continue;
        if (shown && record) {
            CG_DrawItemText(call, call.rect.x, call.rect.y, Number(record->*counted.value), ItemFont::kNormal);
        }
        // Known items return true with or without a drawing, so false means that the number is
        // none of these.
        return true;
    }
    switch (item) {
        case kDuelState:
            if (shown) DrawState(call, player, record);
            return true;
        case kDuelPing:
            if (shown && record)
                CG_DrawItemText(call, call.rect.x, call.rect.y, Number(record->ping), CG_PingColour(record->ping));
            return true;
        case kDuelRecord:
            if (shown && client) {
                CG_DrawItemText(call, call.rect.x, call.rect.y, B_FormatTemp("%d/%d", client->wins, client->losses));
            }
            return true;
        case kDuelAccuracy:
            if (shown && record)
                CG_DrawItemText(call, call.rect.x, call.rect.y, B_FormatTemp("%d%%", record->accuracy));
            return true;
        case kDuelFlag:
            if (shown)
                CG_DrawPicVirtual(call.rect.x, call.rect.y, call.rect.w, call.rect.h, CG_BoardPicture(kPictureNoFlag));
            return true;
        case kDuelIcon:
            if (shown && client && client->iconHandle) {
                CG_DrawPicVirtual(call.rect.x, call.rect.y, call.rect.w, call.rect.h, client->iconHandle);
            }
            return true;
        case kDuelPickupsPanel:
            if (shown && record) CG_DrawDuelItemPickups(call, player, *record);
            return true;
        default: break;
    }
    // The difference to the block's first number is the index of the major item: 182 reads
    // majorPickups[2].
    if (item >= kDuelPickupCounts && item < static_cast<int>(kDuelPickupCounts) + kMajorItemCount) {
        if (shown && record) {
            CG_DrawItemText(call, call.rect.x, call.rect.y, Number(record->majorPickups[item - kDuelPickupCounts]),
                            ItemFont::kNormal);
        }
        return true;
    }
    if (item >= kDuelPickupTimes && item < static_cast<int>(kDuelPickupTimes) + kMajorItemCount) {
        const int major = item - kDuelPickupTimes;
        if (shown && record) {
            const char* text =
                record->majorPickups[major] == 0 ? "-" : B_FormatTemp("%3.2f", record->majorTiming[major]);
            CG_DrawItemText(call, call.rect.x, call.rect.y, text, ItemFont::kNormal);
        }
        return true;
    }
    return false;
}

// Number 105 is the first player's score, and 195 is the second's, brought back to 105. The gap at
// 191 and 192 belongs to neither player.
std::optional<DuelItemRef> DuelItemOf(int ownerDraw) {
    if (ownerDraw >= kDuelName && ownerDraw <= kDuelGauntletFrags) return DuelItemRef{0, ownerDraw};
    if (ownerDraw >= kDuelName + kSecondPlayerOffset && ownerDraw <= kLastSecondItem) {
        return DuelItemRef{1, ownerDraw - kSecondPlayerOffset};
    }
    return std::nullopt;
}

/// What the vitals bars remember of each duel player.
struct DamageTrail {
    // The health before the recent damage, held still while the red trail is shown.
    int health;
};
// Kept by the side of the panel, not by client number, so a new player on that side takes over the
// old value until it is refreshed.
std::array<DamageTrail, 2> trails;

}  // namespace

bool CG_DrawDuelPanelItem(const OwnerDrawCall& call) {
    const std::optional<DuelItemRef> ref = DuelItemOf(call.ownerDraw);
    if (!ref) return false;
    switch (ref->item) {
        case kDuelName: DrawName(call, ref->player); return true;
        case kDuelScore: DrawScore(call, ref->player); return true;
        case kDuelVitals: CG_DrawDuelVitals(ref->player, call.rect.x, call.rect.y, call.rect.w); return true;
        default: break;
    }
    if (DrawWeaponItem(call, ref->player, ref->item)) return true;
    // The result is ignored on purpose of the return below: numbers within the panel's range that
    // no helper knows, such as 109, still count as the panel's.
    DrawRecordItem(call, ref->player, ref->item);
    return true;
}

void CG_DrawDuelVitals(int player, float x, float y, float width) {
    constexpr float kHealthTop = 2, kHealthHeight = 8, kArmorTop = 10, kArmorHeight = 2;
    constexpr int kTrailTime = 2000;
    constexpr Color kPlainHealth = {1, 0.8f, 0.2f, 1};
    constexpr Color kArmorColour = {0, 1, 1, 1};
    if (!cg.snap || !cg_specDuelHealthArmor.integer) return;
    const int clientNum = ConfigNumber(kClients[player]);
    // The number comes from a config string, so it is checked before it indexes clientEntities.
    if (!IsClientNumber(clientNum) || clientEntities[clientNum].current.eType != ET_PLAYER) return;
    const entityState& entity = clientEntities[clientNum].current;
    // For the viewed player, health, armour and damage time come from the snapshot's player state;
    // for the opponent they come from the entity.
    const bool own = clientNum == CG_ViewedClient();
    const int health = own ? cg.snap->player.stats[kStatHealth] : entity.health;
    const int armor = own ? cg.snap->player.stats[kStatArmor] : entity.armor;
    const int damageTime = own ? cg.damage.time : clientEntities[clientNum].pose.painTime;

    const ClientInfo& client = cgs.clients[clientNum];
    float maximum = static_cast<float>(cgs.startingHealth);
    const float handicapped = maximum * static_cast<float>(client.handicap) / 100;
    // A handicap of 50 turns a maximum of 100 into 50. A result under 1 or above the starting
    // health is discarded, so a handicap of 0 keeps the full maximum.
    if (handicapped >= 1 && handicapped <= maximum) maximum = handicapped;
    // A maximum of 0 would make the range 0, and the fractions below divide by it.
    if ((entity.eFlags & kEntityDead) || maximum == 0) return;
    // A full bar is twice the maximum: with 100 to start, 150 health fills 0.75 of the width.
    const float range = 2 * maximum;

    // The first player's bars grow to the left from the right edge, the second's to the right.
    const auto bar = [&](float fraction, float top, float height, const Color& colour, float from) {
        const float length = fraction * width;
        const float left = player == 0 ? x + width - from - length : x + from;
        CG_FillRectVirtual(left, y + top, length, height, colour);
    };
    const float healthFraction = std::max(static_cast<float>(health) / range, 0.0f);
    const bool tinted = cg_specDuelHealthColor.integer != 0;
    bar(healthFraction, kHealthTop, kHealthHeight, tinted ? CG_HealthTint(clientNum, health) : kPlainHealth, 0);

    DamageTrail& trail = trails[player];
    // Once 2000 have passed since the last damage, the remembered health follows the real one.
    // Until then it stays put, so several hits in a row add up in one trail.
    if (cg.time - damageTime >= kTrailTime) {
        trail.health = health;
    } else {
        // No trail is shown when health has risen above the remembered value, and it is no longer
        // than the health bar itself. From 100 to 40 with a range of 200, the loss is 0.3 but is
        // cut to 0.2.
        const float lost = std::min(std::max(static_cast<float>(trail.health - health) / range, 0.0f), healthFraction);
        // Starts where the health bar ends, so the two read as one bar with a red end.
        bar(lost, kHealthTop, kHealthHeight, {1, 0, 0, tinted ? 0.5f : 1}, healthFraction * width);
    }
    // The handicap undoes the smaller range: with a start of 100 and a handicap of 50, 100 armour
    // gives 100 / 100 * 0.5, the same half bar as 100 / 200 without a handicap.
    const float armorFraction =
        std::max(static_cast<float>(armor) / range, 0.0f) * static_cast<float>(client.handicap) / 100;
    bar(armorFraction, kArmorTop, kArmorHeight, kArmorColour, 0);
}

void CG_DrawDuelItemPickups(const OwnerDrawCall& call, int player, const ScoreRow& record) {
    // In the order of majorPickups, since the same index is used for both.
    constexpr BoardPicture kIcons[kMajorItemCount] = {kPickupRedArmor, kPickupYellowArmor, kPickupGreenArmor,
                                                      kPickupMegaHealth};
    constexpr float kStep = 15;
    constexpr float kSecondNextGap = 15;
    constexpr float kFirstNextGap = 30;
    float x = call.rect.x;
    float y = call.rect.y;
    for (int item = 0; item < kMajorItemCount; ++item) {
        // Items that were not picked up take no row, so the list closes up without gaps.
        if (record.majorPickups[item] == 0) continue;
        CG_DrawPicVirtual(x, y, call.rect.w, call.rect.h, CG_BoardPicture(kIcons[item]));
        // Moves down before the texts are drawn, so the count and the time share their y with the
        // next item's picture.
        y += kStep;
        const float countX = player == 0 ? x + kStep : x;
        CG_DrawItemText(call, countX, y, B_FormatTemp("%d", record.majorPickups[item]));
        const float timeX = player == 0 ? countX + kStep : countX - kStep;
        CG_DrawItemText(call, timeX, y, B_FormatTemp("%3.2f", record.majorTiming[item]));
        // Brings x back to where the row began: 15 + 15 - 30 for the first player, -15 + 15 for
        // the second. A change to kStep needs both gaps changed too, or the rows drift sideways.
        x = player == 0 ? timeX - kFirstNextGap : timeX + kSecondNextGap;
    }
}
