/*
 * Draws the team items around a scoreboard: average ping, player count, timeouts, pickup counters
 * and the column of weapon accuracies. Each public draw function checks the owner-draw number of
 * the call and returns false if it isn't its own, so a caller can try them in turn. Blue items are
 * turned into their red counterparts by a fixed offset, and one set of code then draws both teams.
 * The figures are read from the current scores and client state on each call; nothing is kept
 * here.
 */
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "game/client/hud/boards/boards.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/owner_draws/item_text.h"
#include "game/client/hud/text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapon_media.h"

namespace {

enum AccuracyItem { kAccuracyIcons = 97, kAccuracyValues = 98 };

// The red team's items; the blue team's are these plus kBlueOffset.
enum TeamStatItem {
    // The red items run from 287 to 309 and the blue ones from 314 to 336, so the ranges don't
    // overlap and a number belongs to one team only.
    kTeamPing = 287,
    kTeamPlayers = 289,
    kTeamTimeouts = 291,
    kTeamPickupPanel = 292,
    kTeamLastStat = 309,
};
// The blue counterpart of item 293 is 320, and DrawTeamStatItem takes the offset off again before
// it looks the item up.
constexpr int kBlueOffset = 27;

struct CounterItem {
    int item;
    TeamCounter counter;
    bool seconds;  ///< A time, shown as minutes and seconds.
};
// Holds red item numbers only. An entry beyond kTeamLastStat would never be found, because
// CG_DrawTeamStatItem checks that range first.
constexpr CounterItem kCounterItems[] = {
    {293, kTeamRedArmors, false},
    {294, kTeamYellowArmors, false},
    {295, kTeamGreenArmors, false},
    {296, kTeamMegaHealths, false},
    {297, kTeamQuads, false},
    {298, kTeamBattleSuits, false},
    {299, kTeamQuadSeconds, true},
    {300, kTeamBattleSuitSeconds, true},
    {301, kTeamFlagPickups, false},
    {302, kTeamMedkits, false},
    {303, kTeamRegenerations, false},
    {304, kTeamHastes, false},
    {305, kTeamInvisibilities, false},
    {306, kTeamFlagSeconds, true},
    {307, kTeamRegenerationSeconds, true},
    {308, kTeamHasteSeconds, true},
    {309, kTeamInvisibilitySeconds, true},
};

// Any team other than red reads the second entry, so callers should pass only red or blue.
const TeamStats& StatsOf(int team) { return cg.scores.teamStats[team == kTeamRed ? 0 : 1]; }

void DrawAveragePing(const OwnerDrawCall& call, int team) {
    int total = 0, rows = 0;
    for (const ScoreRow& row : cg.scores.rows) {
        if (row.team != team) continue;
        total += row.ping;
        ++rows;
    }
    // A team without rows gets 0 instead of a division by zero. The division drops the fraction:
    // pings of 41, 60 and 80 add up to 181 and show as "(60)", in yellow.
    const int average = rows ? total / rows : 0;
    CG_DrawItemText(call, call.rect.x, call.rect.y, B_FormatTemp("(%d)", average), CG_PingColour(average),
                    ItemFont::kNormal);
}

void DrawPlayerCount(const OwnerDrawCall& call, int team) {
    int players = 0;
    for (int clientNum = 0; clientNum < cgs.maxClients; ++clientNum) {
        // Counts connected clients and not score rows, so the number doesn't depend on the scores
        // having arrived.
        if (cgs.clients[clientNum].valid && cgs.clients[clientNum].team == team) ++players;
    }
    const int type = cgs.gameType;
    const bool teamSized =
        type >= kGameTeamDeathmatch && type <= kGameAttackDefend && type != kGameOverload && type != kGameFreezeTag;
    const char* text;
    if (teamSized) {
        // With three players, a team size of 4 gives "(3/4)" and no set size gives "(3)". Game
        // types outside this group show "3 Players", or "1 Player" for one.
        text = cgs.teamSize > 0 ? B_FormatTemp("(%d/%d)", players, cgs.teamSize) : B_FormatTemp("(%d)", players);
    } else {
        text = B_FormatTemp("%d Player%s", players, players == 1 ? "" : "s");
    }
    CG_DrawItemText(call, call.rect.x, call.rect.y, text, ItemFont::kNormal);
}

void DrawTimeouts(const OwnerDrawCall& call, int team) {
    if (cgs.timeoutCount < 1) return;
    const char* left = CG_ConfigString(team == kTeamRed ? kConfigRedTimeouts : kConfigBlueTimeouts);
    // An empty config string means no count has been sent, so the full number of timeouts is
    // shown. Text is converted only if there is some; "0" is therefore shown as 0.
    const int count = left[0] ? B_TextToInt(left) : cgs.timeoutCount;
    CG_DrawItemText(call, call.rect.x, call.rect.y, B_FormatTemp("TO: %d", count));
}

void DrawCounter(const OwnerDrawCall& call, const CounterItem& entry, int team) {
    const int value = StatsOf(team)[entry.counter];
    if (entry.seconds) {
        CG_DrawItemText(call, call.rect.x, call.rect.y, CG_MinutesSecondsText(value), ItemFont::kNormal);
    } else {
        CG_DrawItemText(call, call.rect.x, call.rect.y, B_FormatTemp("%d", value));
    }
}

}  // namespace

// Both limits are inclusive: a ping of 40 is still green, 41 to 80 is yellow, and 81 or more is
// red.
Color CG_PingColour(int ping) {
    constexpr float kAlpha = 0.8f;
    constexpr int kQuick = 40, kFair = 80;
    const Vec3 rgb = ping <= kQuick ? Vec3{0, 1, 0} : ping <= kFair ? Vec3{1, 1, 0} : Vec3{1, 0, 0};
    return Color::FromRgb(rgb, kAlpha);
}

// Icons and values are two separate items that walk the weapons in the same way. Their rows line
// up only while both skip the same weapons and step by the same rectangle height.
bool CG_DrawAccuracyColumn(const OwnerDrawCall& call) {
    if (call.ownerDraw != kAccuracyIcons && call.ownerDraw != kAccuracyValues) return false;
    float y = call.rect.y;
    for (int weapon = kWeaponMachineGun; weapon < kWeaponCount; ++weapon) {
        // A skipped weapon doesn't move `y`, so the column has no gaps.
        if (weapon == kWeaponHook || !weaponInfos[weapon].registered) continue;
        if (call.ownerDraw == kAccuracyIcons) {
            CG_SysSetDrawColour(&call.colour);
            // The width is used for both sides, which keeps the icon square; the rectangle's
            // height is only the distance between rows.
            CG_DrawPicVirtual(call.rect.x, y, call.rect.w, call.rect.w, weaponInfos[weapon].gunIcon);
            CG_SysSetDrawColour(nullptr);
        } else {
            CG_DrawStyledText(call.rect.x, y, call.scale, call.colour, B_FormatTemp("%d%%", cg.accuracy[weapon]),
                              call.textStyle);
        }
        y += call.rect.h;
    }
    return true;
}

bool CG_DrawTeamStatItem(const OwnerDrawCall& call) {
    const bool red = call.ownerDraw >= kTeamPing && call.ownerDraw <= kTeamLastStat;
    const bool blue = call.ownerDraw >= kTeamPing + kBlueOffset && call.ownerDraw <= kTeamLastStat + kBlueOffset;
    // False tells the caller that the item isn't handled here. This includes numbers inside a
    // team's range that match no case and no table entry, such as the pickup panel at 292, which
    // CG_DrawTeamPickupPanel draws.
    if (!red && !blue) return false;
    const int team = red ? kTeamRed : kTeamBlue;
    const int item = red ? call.ownerDraw : call.ownerDraw - kBlueOffset;
    switch (item) {
        case kTeamPing: DrawAveragePing(call, team); return true;
        case kTeamPlayers: DrawPlayerCount(call, team); return true;
        case kTeamTimeouts: DrawTimeouts(call, team); return true;
        default: break;
    }
    for (const CounterItem& entry : kCounterItems) {
        if (entry.item == item) {
            DrawCounter(call, entry, team);
            return true;
        }
    }
    // The flag and round counters between them belong to the match routines.
    return false;
}

bool CG_DrawTeamPickupPanel(const OwnerDrawCall& call) {
    constexpr float kCoordinateLimit = 1000000;
    const bool red = call.ownerDraw == kTeamPickupPanel;
    if (!red && call.ownerDraw != kTeamPickupPanel + kBlueOffset) return false;
    float x = call.rect.x;
    const float y = call.rect.y;
    // Written as a negated range test so that it also catches NaN, for which every comparison is
    // false. The item still counts as handled, so the result is true although nothing is drawn.
    if (!(x >= -kCoordinateLimit && x <= kCoordinateLimit && y >= -kCoordinateLimit && y <= kCoordinateLimit)) {
        return true;
    }
    const int team = red ? kTeamRed : kTeamBlue;
    const auto& stats = StatsOf(team);

    struct Pickup {
        BoardPicture icon;
        TeamCounter count;
        float countX;
    };
    constexpr Pickup kItems[] = {{kPickupRedArmor, kTeamRedArmors, 14},
                                 {kPickupYellowArmor, kTeamYellowArmors, 11},
                                 {kPickupGreenArmor, kTeamGreenArmors, 14},
                                 {kPickupMegaHealth, kTeamMegaHealths, 14},
                                 {kPickupMedkit, kTeamMedkits, 14}};
    constexpr float kItemStep = 25, kCountDrop = 15;
    for (const Pickup& pickup : kItems) {
        // Items the team never picked up take no space, and those after them move left. With red
        // and green armour but no yellow, green is drawn 25 units after red.
        if (stats[pickup.count] <= 0) continue;
        CG_DrawPicVirtual(x, y, call.rect.w, call.rect.h, CG_BoardPicture(pickup.icon));
        CG_DrawStyledText(x + pickup.countX, y + kCountDrop, call.scale, call.colour,
                          B_FormatTemp("%d", stats[pickup.count]), call.textStyle);
        x += kItemStep;
    }

    struct TimedPickup {
        BoardPicture icon;
        TeamCounter count, seconds;
    };
    // A team picks up the other side's flag, so blue shows the red flag and red the blue one. In
    // the one-flag game both show the neutral flag.
    const BoardPicture flag = cgs.gameType == kGameOneFlag ? kPickupNeutralFlag
                              : team == kTeamBlue          ? kPickupRedFlag
                                                           : kPickupBlueFlag;
    // Not constexpr like kItems, because the first picture depends on the game type and the team.
    const TimedPickup kTimed[] = {{flag, kTeamFlagPickups, kTeamFlagSeconds},
                                  {kPickupQuad, kTeamQuads, kTeamQuadSeconds},
                                  {kPickupBattleSuit, kTeamBattleSuits, kTeamBattleSuitSeconds},
                                  {kPickupRegeneration, kTeamRegenerations, kTeamRegenerationSeconds},
                                  {kPickupHaste, kTeamHastes, kTeamHasteSeconds},
                                  {kPickupInvisibility, kTeamInvisibilities, kTeamInvisibilitySeconds}};
    constexpr float kTimedGap = 2, kTimedStep = 28, kIconLeft = 2, kIconRaise = 7, kTimedCountX = 12;
    constexpr float kTimedCountDrop = 8, kTimeDrop = 15;
    // Continues from where the first group ended, so its position depends on how many items were
    // drawn. With two of them from x = 100, this group starts at 152.
    x += kTimedGap;
    for (const TimedPickup& pickup : kTimed) {
        if (stats[pickup.count] <= 0) continue;
        // The offsets are taken from the entry's own x. At 152 the icon is drawn at 150 and 7
        // units up, the count at 164 and the time at 152 below it; the next entry starts at 180.
        CG_DrawPicVirtual(x - kIconLeft, y - kIconRaise, call.rect.w, call.rect.h, CG_BoardPicture(pickup.icon));
        CG_DrawStyledText(x + kTimedCountX, y + kTimedCountDrop, call.scale, call.colour,
                          B_FormatTemp("%d", stats[pickup.count]), call.textStyle);
        CG_DrawStyledText(x, y + kTimeDrop, call.scale, call.colour, CG_MinutesSecondsText(stats[pickup.seconds]),
                          call.textStyle);
        x += kTimedStep;
    }
    return true;
}
