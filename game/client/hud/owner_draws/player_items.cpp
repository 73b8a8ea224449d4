/*
 * Draws the HUD items about players: the viewed player's armour, weapon, flag, keys and powerups,
 * the selected score row's figures, team names and scores, and the head that looks about.
 * CG_DrawPlayerItem is the way in and sends each item number to a helper. Most helpers read
 * cg.snap without a test, relying on CG_DrawPlayerItem to have returned early when there is no
 * snapshot. Media are registered or loaded just before their handles are read. The head is the one
 * item with state kept between frames; the others are worked out anew from cg and cgs.
 */
#include <algorithm>
#include <cmath>

#include "abi/game/powerups.h"
#include "base/fixed_vector.h"
#include "base/math/axis.h"
#include "base/math/random.h"
#include "base/math/scalar.h"
#include "base/math/trig.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "game/client/entities/entities.h"
#include "game/client/hud/chat/chat.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/menu_services.h"
#include "game/client/hud/owner_draws/item_text.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/hud/panels/panels.h"
#include "game/client/hud/text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/overlays/frag_feed.h"
#include "game/client/overlays/player_looks.h"
#include "game/client/overlays/race.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapon_media.h"
#include "game/shared/player_body.h"

namespace {

// Item numbers as the menus send them. One that needs the viewed player must appear in both later
// switches of CG_DrawPlayerItem, unless the row statistics fallback is meant to draw it.
enum PlayerItem {
    kHeadLook = 36,
    kArmorIcon = 38,
    kArmorIcon2D = 39,
    kArmorTier = 43,
    kWeaponIcon = 47,
    kWeaponIcon2D = 48,
    kHeldItem = 50,
    kCarriedFlag = 55,
    kCarriedFlag2D = 56,
    kSkulls = 57,
    kSkulls2D = 58,
    kKeys = 59,
    kRune = 60,
    kPowerupTimers = 61,
    kTeamBackground = 62,
    kRowAccuracy = 64,
    kRowAssists = 65,
    kRowCaptures = 66,
    kRowDefends = 68,
    kRowExcellents = 69,
    kRowGauntletFrags = 70,
    kRowImpressives = 71,
    kRowPerfect = 74,
    kRedTeamScore = 83,
    kBlueTeamScore = 86,
    kObituaries = 88,
    kChatHistory = 89,
    kRowTeamPicture = 92,
    kRowAccuracyText = 93,
    kFollowing = 94,
    kFollowedName = 95,
    kHealthTinted = 338,
};

/// The flag word bit that asks for the flat icon whatever the settings.
constexpr OwnerDrawFlags kForceFlatIcon = 0x10000000;

constexpr int kIconTurnPeriod = 2048;
// Also used for the skull model, so a change here moves both.
constexpr Vec3 kArmorModelOrigin = {90, 0, -10};
constexpr Vec3 kWeaponModelOrigin = {70, 0, 0};
constexpr float kWeaponSwayYaw = 90;
constexpr float kWeaponSway = 20;

bool Shows3d() { return cg_draw3dIcons.integer != 0; }
bool ShowsIcons() { return cg_drawIcons.integer != 0; }

// One full turn per period: 512 ms into it the yaw is 90 degrees. Taking the remainder first keeps
// the float exact however long the clock has run.
float TurningYaw() { return static_cast<float>(cg.time % kIconTurnPeriod) * 360 / kIconTurnPeriod; }

void DrawRect(const OwnerDrawCall& call, ShaderHandle shader) {
    CG_DrawPicVirtual(call.rect.x, call.rect.y, call.rect.w, call.rect.h, shader);
}

// Returns 0 for no item, which callers take as nothing to draw. Registration must come before the
// icon is read.
ShaderHandle ItemIcon(const ItemRecord* item) {
    if (!item) return 0;
    CG_RegisterItemVisuals(BG_ItemIndex(*item));
    return itemInfos[BG_ItemIndex(*item)].icon;
}

// Returns 0 for a number that is no weapon, so weaponInfos is not indexed with it.
ShaderHandle WeaponIcon(int weapon) {
    if (!IsWeapon(weapon)) return 0;
    CG_LoadWeaponMedia(weapon);
    return weaponInfos[weapon].gunIcon;
}

// Flat icons asked for by the item number or the flag bit are drawn even with cg_drawIcons off. A
// flat icon used because 3D is off needs that setting, and the model path is subject to it inside
// CG_Draw3DModel.
void DrawArmorIcon(const OwnerDrawCall& call, bool flatOnly) {
    const bool flat = flatOnly || (call.ownerDrawFlags & kForceFlatIcon);
    if (!flat && Shows3d()) {
        CG_Draw3DModel(call.rect.x, call.rect.y, call.rect.w, call.rect.h, cgs.media.armorModel, 0, kArmorModelOrigin,
                       {0, TurningYaw(), 0});
    } else if (flat || ShowsIcons()) {
        // The flat icon sits lower than the rectangle by half its height plus 1: at a height of 24
        // it is moved down 13.
        CG_DrawPicVirtual(call.rect.x, call.rect.y + call.rect.h / 2 + 1, call.rect.w, call.rect.h,
                          cgs.media.armorIcon);
    }
}

void DrawArmorTier(const OwnerDrawCall& call) {
    constexpr Vec3 kTierColours[] = {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    const int tier = cg.snap->player.stats[kStatArmorTier];
    // Tiers 0, 1 and 2 give green, yellow and red; any other value keeps the item's own colour.
    // The alpha is the item's in either case.
    const Vec3 rgb = B_InRange(tier, std::size(kTierColours)) ? kTierColours[tier] : call.colour.Rgb();
    CG_DrawColouredIcon(call.rect.x, call.rect.y, call.rect.w, call.rect.h, Color::FromRgb(rgb, call.colour.a),
                        call.shader);
}

void DrawWeaponIcon(const OwnerDrawCall& call, bool flatOnly) {
    const bool flat = flatOnly || (call.ownerDrawFlags & kForceFlatIcon);
    if (!flat && Shows3d()) {
        const int weapon = CG_CurrentWeapon();
        if (!weapon) return;
        CG_LoadWeaponMedia(weapon);
        const ModelHandle model = weaponInfos[weapon].gunMesh;
        if (!model) return;
        // Sways by 20 degrees about 90, so the yaw stays between 70 and 110 and the weapon is seen
        // from the side.
        const float yaw = kWeaponSwayYaw + kWeaponSway * B_Sin(cg.time / 1000.0);
        CG_Draw3DModel(call.rect.x, call.rect.y, call.rect.w, call.rect.h, model, 0, kWeaponModelOrigin, {0, yaw, 0});
    } else if (flat || ShowsIcons()) {
        // The flat icon follows the predicted weapon, while the model above follows
        // CG_CurrentWeapon.
        if (const ShaderHandle icon = WeaponIcon(cg.predicted.weapon)) DrawRect(call, icon);
    }
}

void DrawPlayerScore(const OwnerDrawCall& call) {
    // An item with a shader shows that picture in place of the number.
    if (call.shader)
        return CG_DrawColouredIcon(call.rect.x, call.rect.y, call.rect.w, call.rect.h, call.colour, call.shader);
    const char* text = B_FormatTemp("%i", cg.snap->player.persistant[kPersistScore]);
    const float width = static_cast<float>(CG_WidthOfText(text, call.scale));
    CG_DrawStyledText(call.rect.x + (call.rect.w - width) / 2, call.rect.y + call.rect.h, call.scale, call.colour, text,
                      call.textStyle);
}

void DrawCarriedFlag(const OwnerDrawCall& call, bool flat) {
    const int32_t* powerups = cg.predicted.powerups;
    int team;
    // The first flag found wins, in the order red, blue, neutral. No flag means nothing is drawn.
    if (powerups[kPowerupRedFlag]) {
        team = kTeamRed;
    } else if (powerups[kPowerupBlueFlag]) {
        team = kTeamBlue;
    } else if (powerups[kPowerupNeutralFlag]) {
        team = kTeamFree;
    } else {
        return;
    }
    const MenuRect& r = call.rect;
    if (flat) return CG_DrawFlagIcon(r.x, r.y, r.w, r.h, team, true);
    // The inset of 2 moves the left and top edges in and takes the same off the size, so the right
    // and bottom edges stay where they were.
    CG_DrawFlagIcon(r.x + 2, r.y + 2, r.w - 2, r.h - 2, team, false);
}

void DrawSkulls(const OwnerDrawCall& call, bool flat) {
    constexpr int kMostShown = 99;
    constexpr float kIconX = 3, kIconY = 16, kIconSize = 20, kModelSize = 35;
    if (cgs.gameType != kGameHarvester) return;
    // Capped so that the number never takes more than two digits; 120 skulls show as 99.
    const int skulls = std::min(SkullCount(cg.snap->player.generic1), kMostShown);
    const char* text = B_FormatTemp("%i", skulls);
    const float width = static_cast<float>(CG_WidthOfText(text, call.scale));
    // Starts one text width before the right edge, so the number is right-aligned. It is drawn
    // ahead of the icon test and therefore stays when icons are off.
    CG_DrawStyledText(call.rect.x + call.rect.w - width, call.rect.y + call.rect.h, call.scale, call.colour, text,
                      call.textStyle);
    if (!ShowsIcons()) return;
    // The skulls shown are in the opposing colour: a blue viewer gets red ones, and any other
    // viewer blue ones.
    const bool blue = CG_ViewedTeam() == kTeamBlue;
    if (flat || !Shows3d()) {
        CG_DrawPicVirtual(call.rect.x + kIconX, call.rect.y + kIconY, kIconSize, kIconSize,
                          blue ? cgs.media.redSkullIcon : cgs.media.blueSkullIcon);
    } else {
        CG_Draw3DModel(call.rect.x, call.rect.y, kModelSize, kModelSize,
                       blue ? cgs.media.redSkullModel : cgs.media.blueSkullModel, 0, kArmorModelOrigin,
                       {0, TurningYaw(), 0});
    }
}

void DrawKeys(const OwnerDrawCall& call) {
    const int keys = cg.snap->player.stats[kStatKeys];
    float x = call.rect.x;
    // Keys are bits of one number, drawn in this fixed order. One that is not held takes no room.
    for (const DoorKey key : {kDoorKeySilver, kDoorKeyGold, kDoorKeyMaster}) {
        if (!(keys & key)) continue;
        if (const ShaderHandle icon = ItemIcon(BG_FindItem(kItemKey, key))) {
            CG_DrawPicVirtual(x, call.rect.y, call.rect.w, call.rect.h, icon);
        }
        // Moves on by half a width so that the keys overlap: from x 100 with a width of 32 they
        // land at 100, 116 and 132. The step is taken even if a held key has no icon.
        x += call.rect.w / 2;
    }
}

void DrawRune(const OwnerDrawCall& call) {
    // Relies on the order of the game types; those before capture the flag show no rune.
    if (cgs.gameType < kGameCaptureTheFlag) return;
    if (const ShaderHandle icon = ItemIcon(BG_ItemForPersistantPowerup(cg.snap->player.stats[kStatRune]))) {
        DrawRect(call, icon);
    }
}

// Works in two passes: first it gathers the running powerups sorted by the time left, then it
// draws each as an icon with its whole seconds, the soonest to end first.
void CG_DrawPowerupTimers(const OwnerDrawCall& call) {
    constexpr int kLongest = 998999;
    constexpr int kBlinkTime = 5000;
    constexpr float kIconShare = 0.75f;
    constexpr float kTextGap = 3;
    // A dead player's powerups are not listed.
    if (cg.snap->player.stats[kStatHealth] <= 0) return;
    struct Running {
        int powerup;
        int remaining;
    };
    // One place per powerup slot is enough, as the loop adds at most one entry for each.
    FixedVector<Running, kPowerupSlots> running;
    for (int powerup = 0; powerup < kPowerupSlots; ++powerup) {
        const int remaining = cg.snap->player.powerups[powerup] - cg.time;
        // Powerups that have run out are skipped, and so are those with more than 998999 ms left,
        // which keeps the number to three digits.
        if (remaining < 1 || remaining > kLongest) continue;
        const Running entry = {powerup, remaining};
        size_t at = 0;
        while (at < running.size() && running[at].remaining < remaining) ++at;
        // Insertion keeps the list sorted. The entry is appended just to grow the list, then later
        // entries move up one and it is written at its place: 6000 put into 4000 and 9000 gets
        // index 1 and pushes 9000 to index 2.
        running.push_back(entry);
        for (size_t i = running.size() - 1; i > at; --i) running[i] = running[i - 1];
        running[at] = entry;
    }
    // Left-aligned lists run downwards and the others to the right. Both step by the rectangle's
    // width plus the item's special value, even when going down.
    float x = call.rect.x, y = call.rect.y;
    for (const Running& entry : running) {
        const ShaderHandle icon = ItemIcon(BG_ItemForPowerupNum(entry.powerup));
        // Skipped before the step at the end of the loop, so a powerup without an icon leaves no
        // gap.
        if (!icon) continue;
        if (entry.remaining < kBlinkTime) {
            const float seconds = static_cast<float>(entry.remaining) / 1000;
            // The fraction of the second serves as brightness and alpha: 3250 ms left gives 0.25.
            // It falls from nearly 1 to 0 within every second, so the icon fades once a second in
            // the last five.
            const float f = seconds - std::floor(seconds);
            const Color blink = {f, f, f, f};
            CG_SysSetDrawColour(&blink);
        }
        CG_DrawPicVirtual(x, y, kIconShare * call.rect.w, call.rect.h, icon);
        // Ends the blink tint so that it does not carry over to the next icon. Without a blink it
        // changes nothing.
        CG_SysSetDrawColour(nullptr);
        CG_DrawStyledText(x + kIconShare * call.rect.w + kTextGap, y + call.rect.h, call.scale, call.colour,
                          B_FormatTemp("%i", entry.remaining / 1000), call.textStyle);
        (call.alignment != kAlignLeft ? x : y) += call.rect.w + call.special;
    }
}

void DrawFraggedBy(const OwnerDrawCall& call) {
    constexpr float kIconSize = 16, kIconGap = 8, kIconRaise = 4;
    if (!cg.killerName[0]) return;
    // Selected before the text is measured, since the position and the icon both depend on the
    // width.
    CG_SelectHudFont(kHudFontNormal);
    const char* text = CG_FraggedByText();
    const float width = static_cast<float>(CG_WidthOfText(text, call.scale));
    const float x = CG_PlacedX(call.rect.x, width, call.alignment);
    CG_DrawStyledText(x, call.rect.y + call.rect.h, call.scale, call.colour, text, call.textStyle);
    if (cg.killerIcon) {
        // Placed after the end of the text, so it moves with the length of the killer's name.
        CG_DrawPicVirtual(x + width + kIconGap, call.rect.y - kIconRaise, kIconSize, kIconSize, cg.killerIcon);
    }
}

// Null when the selection is outside the list; the callers must test for it.
const ScoreRow* SelectedRow() {
    const int selected = cg.scores.selectedRow;
    return B_InRange(selected, static_cast<int64_t>(cg.scores.rows.size())) ? &cg.scores.rows[selected] : nullptr;
}

// Shows a statistic as a picture with its figure below. The picture is dim while the value is
// zero, and the figure is then left out.
void DrawRowStat(const OwnerDrawCall& call) {
    constexpr float kDim = 0.25f;
    constexpr int kGoodAccuracy = 50;
    constexpr float kTextDrop = 10;
    const ScoreRow* row = SelectedRow();
    if (!row) return;
    int value = 0;
    switch (call.ownerDraw) {
        case kRowAccuracy: value = row->accuracy; break;
        case kRowAssists: value = row->assists; break;
        case kRowCaptures: value = row->captures; break;
        case kRowDefends: value = row->defends; break;
        case kRowExcellents: value = row->excellents; break;
        case kRowGauntletFrags: value = row->gauntletFrags; break;
        case kRowImpressives: value = row->impressives; break;
        default: value = row->perfect; break;
    }
    Color colour = call.colour;
    colour.a = kDim;
    const char* text = nullptr;
    if (value > 0) {
        if (call.ownerDraw == kRowPerfect) {
            text = "Wow";
            colour.a = 1;
        } else if (call.ownerDraw == kRowAccuracy) {
            text = B_FormatTemp("%i%%", value);
            // Accuracy brightens the picture only above 50: at 50 the text "50%" stands under a
            // dim picture, at 51 under a bright one.
            if (value > kGoodAccuracy) colour.a = 1;
        } else {
            text = B_FormatTemp("%i", value);
            colour.a = 1;
        }
    }
    CG_DrawColouredIcon(call.rect.x, call.rect.y, call.rect.w, call.rect.h, colour, call.shader);
    if (!text) return;
    const float width = static_cast<float>(CG_WidthOfText(text, call.scale));
    // The text takes the item's colour but full alpha, so it stays readable under a dim picture.
    CG_DrawStyledText(call.rect.x + (call.rect.w - width) / 2, call.rect.y + call.rect.h + kTextDrop, call.scale,
                      Color::FromRgb(colour.Rgb(), 1), text, kHudTextPlain);
}

void DrawRowTeamPicture(const OwnerDrawCall& call) {
    const ScoreRow* row = SelectedRow();
    // Without a selection the first row decides the team, so an empty list is the one case with
    // nothing to draw.
    if (!row && cg.scores.rows.empty()) return;
    const int team = (row ? *row : cg.scores.rows[0]).team;
    CG_DrawColouredIcon(call.rect.x, call.rect.y, call.rect.w, call.rect.h,
                        CG_TeamOverlayColour(team).WithAlpha(call.colour.a), call.shader);
}

void DrawFollowedName(const OwnerDrawCall& call) {
    const ClientInfo* client = CG_ValidClient(CG_ViewedClient());
    if (!client) return;
    char text[80];
    if (call.ownerDraw == kFollowing) {
        B_Format(text, "Following - %s", client->name);
    } else {
        B_strncpyz(text, client->name);
    }
    // In team games the name takes its team's colour with full alpha; otherwise the item's own
    // colour stands.
    const Color colour = CG_IsTeamGame() ? Color::FromRgb(CG_TeamTextColor(client->team).Rgb(), 1) : call.colour;
    CG_DrawItemText(call, call.rect.x, call.rect.y, text, colour);
}

// The plain form always writes something, a dash when the side has no score or has forfeited. The
// other form leaves the item blank for a side without a score and pads single digits to two
// places.
void DrawTeamScore(const OwnerDrawCall& call, int score, bool plain) {
    if (plain) {
        const bool none = score == kScoreNobody || score == kScoreForfeited;
        CG_DrawItemText(call, call.rect.x, call.rect.y, none ? "-" : B_FormatTemp("%i", score));
    } else if (score != kScoreNobody) {
        CG_DrawStyledText(call.rect.x, call.rect.y, call.scale, call.colour, B_FormatTemp("%2i", score),
                          call.textStyle);
    }
}

void DrawTeamName(const OwnerDrawCall& call, bool blue) {
    const char* custom = blue ? cg_blueTeamName.text : cg_redTeamName.text;
    // A name set by the player wins; an empty setting falls back to the built-in one.
    const char* name = custom[0] ? custom : blue ? "Blue Team" : "Red Team";
    CG_DrawItemText(call, call.rect.x, call.rect.y, name, ItemFont::kNormal);
}

void DrawHealthTinted(const OwnerDrawCall& call) {
    const int clientNum = CG_ViewedClient();
    const bool dead = clientEntities[clientNum].current.eFlags & kEntityDead;
    // The entity's dead flag overrides the health in the snapshot, so a dead player is tinted as
    // having none.
    const Color tint = CG_HealthTint(clientNum, dead ? 0 : cg.snap->player.stats[kStatHealth]);
    CG_DrawColouredIcon(call.rect.x, call.rect.y, call.rect.w, call.rect.h, Color::FromRgb(tint.Rgb(), call.colour.a),
                        call.shader);
}

/// The head that looks about by itself, and turns away from a hit.
struct HeadLook {
    Vec2 start, target;  ///< Pitch and yaw.
    int startTime;
    // Also the moment from which the following movement is counted.
    int changeTime;
};
HeadLook head;

void ChooseHeadTargets() {
    constexpr float kYawSwing = 20, kPitchSwing = 5, kBaseYaw = 180;
    constexpr int kShortestHold = 100, kLongerHold = 2000;
    // A cosine lies between -1 and 1, so the yaw falls within 160 to 200 and the pitch within 5
    // degrees either way. A random angle put through it favours the ends of the range over the
    // middle.
    head.target.y = kBaseYaw + kYawSwing * B_Cos(BG_RandomSigned() * kPiDouble);
    head.target.x = kPitchSwing * B_Cos(BG_RandomSigned() * kPiDouble);
    // The next change comes 100 to 2100 ms from now. The lower bound keeps the span above zero for
    // the division in CG_DrawHeadLook.
    head.changeTime = cg.time + kShortestHold + static_cast<int>(BG_RandomFraction() * kLongerHold);
}

void CG_DrawHeadLook(const OwnerDrawCall& call) {
    constexpr int kFlinchTime = 500;
    constexpr float kFlinchYaw = 45, kFlinchSpan = 1.25f;
    float x = call.rect.x;
    const int sinceDamage = cg.time - cg.damage.time;
    // A damage time of 0 means no hit yet; without that test a fresh clock would look like a
    // recent hit.
    if (cg.damage.time && sinceDamage < kFlinchTime) {
        const float w = call.rect.w;
        // The shift starts at 0.625 of the width and shrinks evenly to 0 over the flinch time.
        // With a width of 48 it is 30 at once, 15 after 250 ms and 0 at 500.
        const float shift =
            kFlinchSpan * w * (1.5f - static_cast<float>(sinceDamage) / kFlinchTime * 0.5f) - kFlinchSpan * w;
        // The side of the hit scales the movement: damage.x of 1 moves the head left by the full
        // shift, 0 by half of it and -1 not at all.
        x -= shift * cg.damage.x * 0.5f + shift * 0.5f;
        // A hit with damage.x of 1 turns the head to a yaw of 225, one of -1 to 135.
        head.start.y = cg.damage.x * kFlinchYaw + 180;
        ChooseHeadTargets();
        // The start is set to now on each frame of the flinch, so the head holds the turned pose.
        // Once the flinch is over it eases towards the target chosen last.
        head.startTime = cg.time;
    } else if (cg.time >= head.changeTime) {
        // The new movement begins at the old target and at the time the old one was due to end,
        // not at this frame, so a late frame does not delay it.
        head.start = head.target;
        head.startTime = head.changeTime;
        ChooseHeadTargets();
    }
    // If the clock has gone back, a start time ahead of it would make the fraction negative.
    head.startTime = std::min(head.startTime, cg.time);
    const int span = head.changeTime - head.startTime;
    const float f = span > 0 ? static_cast<float>(cg.time - head.startTime) / static_cast<float>(span) : 1;
    // Smooths the movement so that it starts and stops gently: a fraction of 0.25 becomes about
    // 0.16, while 0, 0.5 and 1 stay as they are.
    const float g = (3 - 2 * f) * f * f;
    const Vec2 look = head.start + (head.target - head.start) * g;
    CG_DrawHeadForClient(x, call.rect.y, call.rect.w, call.rect.h, CG_ViewedClient(), {look.x, look.y, 0});
}

}  // namespace

// Runs in three steps: items that need no snapshot are drawn at once, then the rest are checked
// for belonging here, and last the viewed player's items are drawn. True means the item was
// claimed, not that something appeared.
bool CG_DrawPlayerItem(const OwnerDrawCall& call) {
    switch (call.ownerDraw) {
        case kObituaries: CG_DrawFragFeed(call.rect.x, call.rect.y, call.scale); return true;
        case kChatHistory:
            CG_DrawChatHistory(call.rect.x, call.rect.y, call.rect.w, call.rect.h, call.scale);
            return true;
        case kOwnerDrawRedName: DrawTeamName(call, false); return true;
        case kOwnerDrawBlueName: DrawTeamName(call, true); return true;
        case kRedTeamScore: DrawTeamScore(call, cgs.firstScore, false); return true;
        case kBlueTeamScore: DrawTeamScore(call, cgs.secondScore, false); return true;
        case kOwnerDrawRedScore: DrawTeamScore(call, cgs.firstScore, true); return true;
        case kOwnerDrawBlueScore: DrawTeamScore(call, cgs.secondScore, true); return true;
        case kRowTeamPicture: DrawRowTeamPicture(call); return true;
        case kRowAccuracyText: {
            const ScoreRow* row = SelectedRow();
            // Without a selected row this still writes "0%".
            CG_DrawStyledText(call.rect.x, call.rect.y, call.scale, call.colour,
                              B_FormatTemp("%d%%", row ? row->accuracy : 0), call.textStyle);
            return true;
        }
        case kOwnerDrawPlayerPreview:
        case kOwnerDrawWinnerPreview: CG_DrawPreviewItem(call); return true;
        case kRaceStatusLabel:
        case kRaceStatusTime:
            CG_DrawRaceStatus(call.ownerDraw, call.rect.x, call.rect.y, call.scale, call.alignment);
            return true;
        default: break;
    }
    // The rest show the viewed player.
    switch (call.ownerDraw) {
        case kHeadLook:
        case kArmorIcon:
        case kArmorIcon2D:
        case kArmorTier:
        case kWeaponIcon:
        case kWeaponIcon2D:
        case kHeldItem:
        case kOwnerDrawPlayerScore:
        case kCarriedFlag:
        case kCarriedFlag2D:
        case kSkulls:
        case kSkulls2D:
        case kKeys:
        case kRune:
        case kPowerupTimers:
        case kTeamBackground:
        case kOwnerDrawFraggedBy:
        case kRowAccuracy:
        case kRowAssists:
        case kRowCaptures:
        case kRowDefends:
        case kRowExcellents:
        case kRowGauntletFrags:
        case kRowImpressives:
        case kRowPerfect:
        case kFollowing:
        case kFollowedName:
        case kHealthTinted: break;
        default: return false;
    }
    // The item is known to belong here, so it is claimed although there is no player to show yet.
    if (!cg.snap) return true;
    switch (call.ownerDraw) {
        case kHeadLook: CG_DrawHeadLook(call); break;
        case kArmorIcon: DrawArmorIcon(call, false); break;
        case kArmorIcon2D: DrawArmorIcon(call, true); break;
        case kArmorTier: DrawArmorTier(call); break;
        case kWeaponIcon: DrawWeaponIcon(call, false); break;
        case kWeaponIcon2D: DrawWeaponIcon(call, true); break;
        case kHeldItem: {
            const int held = cg.snap->player.stats[kStatHoldable];
            // The stat is an index into ItemTable and is checked first, so a player holding
            // nothing gets no icon.
            if (BG_IsItemIndex(held)) DrawRect(call, ItemIcon(&ItemTable[held]));
            break;
        }
        case kOwnerDrawPlayerScore: DrawPlayerScore(call); break;
        case kCarriedFlag: DrawCarriedFlag(call, false); break;
        case kCarriedFlag2D: DrawCarriedFlag(call, true); break;
        case kSkulls: DrawSkulls(call, false); break;
        case kSkulls2D: DrawSkulls(call, true); break;
        case kKeys: DrawKeys(call); break;
        case kRune: DrawRune(call); break;
        case kPowerupTimers: CG_DrawPowerupTimers(call); break;
        case kTeamBackground:
            CG_DrawTeamBackground(call.rect.x, call.rect.y, call.rect.w, call.rect.h, call.colour.a, CG_ViewedTeam());
            break;
        case kOwnerDrawFraggedBy: DrawFraggedBy(call); break;
        case kFollowing:
        case kFollowedName: DrawFollowedName(call); break;
        case kHealthTinted: DrawHealthTinted(call); break;
        // What is left are the eight row statistics, which DrawRowStat tells apart by the item
        // number.
        default: DrawRowStat(call); break;
    }
    return true;
}
