/*
 * Draws the flag items of the HUD: the neutral flag, each team's flag status and the spectators'
 * tracker bar. CG_DrawFlagItem picks the routine by identifier, and the routine itself decides
 * from the game type and flag states whether anything appears. The states come from
 * cgs.flagStatus, while the tracker also needs the base configstrings and the positions of
 * carriers in the snapshot.
 */
#include <algorithm>
#include <cmath>

#include "abi/game/powerups.h"
#include "base/text/info.h"
#include "game/client/hud/announcements/feedback.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/module/engine_calls.h"
#include "game/client/state/state.h"
#include "game/shared/match_flags.h"

namespace {

enum FlagItem {
    kNeutralFlagStatus = 54,
    kRedFlagStatus = 283,
    kRedFlagStolenLook = 288,
    kBlueFlagStatus = 310,
    kBlueFlagStolenLook = 315,
    kFlagTracker = 337,
};

constexpr float kNeutralIconShift = 9;

void DrawNeutralFlag(const OwnerDrawCall& call) {
    if (cgs.gameType != kGameOneFlag) return;
    const int status = cgs.flagStatus[kFlagSlotNeutral];
    if (status < kFlagAtBase || status > kFlagTakenByBlue) return;
    // States above kFlagIconStolen share its picture; which team holds the flag is told by the
    // shift below.
    const int shown = std::min(status, static_cast<int>(kFlagIconStolen));
    float y = call.rect.y;
    const int red = cgs.firstScore, blue = cgs.secondScore;
    // The icon moves up for a leading holder and down for a trailing one. With red 3 and blue 1,
    // red's hold moves it up 9 and blue's down 9. A tie counts as red ahead, and a holder without
    // a score goes down.
    if (status == kFlagTakenByRed) y += red == kScoreNobody || red < blue ? kNeutralIconShift : -kNeutralIconShift;
    if (status == kFlagTakenByBlue) y += blue == kScoreNobody || blue <= red ? kNeutralIconShift : -kNeutralIconShift;
    CG_DrawTintedPicture(call.rect.x, y, call.rect.w, call.rect.h, CG_FlagStatusIcon(kFlagSlotNeutral, shown), true);
}

bool FlagStatusGame(int type) {
    // The range test depends on the order of the game type values: a type inserted between these
    // two would be accepted here.
    return type >= kGameCaptureTheFlag && type <= kGameAttackDefend && type != kGameFreezeTag;
}

void CG_DrawFlagStatusIcon(const OwnerDrawCall& call) {
    if (!FlagStatusGame(cgs.gameType)) return;
    const bool red = call.ownerDraw == kRedFlagStatus || call.ownerDraw == kRedFlagStolenLook;
    const bool stolenLook = call.ownerDraw == kRedFlagStolenLook || call.ownerDraw == kBlueFlagStolenLook;
    int row = red ? kFlagSlotRed : kFlagSlotBlue;
    int state;
    if (cgs.gameType == kGameOneFlag) {
        // With a single flag, a team's item shows that team's flag at base until the team holds
        // the neutral one; then it shows the neutral flag as stolen.
        const int holder = red ? kFlagTakenByRed : kFlagTakenByBlue;
        state = kFlagIconAtBase;
        if (cgs.flagStatus[kFlagSlotNeutral] == holder) {
            state = kFlagIconStolen;
            row = kFlagSlotNeutral;
        }
    } else {
        const int status = cgs.flagStatus[row];
        state = status == kFlagTaken     ? kFlagIconTaken
                : status == kFlagDropped ? (stolenLook ? kFlagIconTaken : kFlagIconDropped)
                                         : kFlagIconAtBase;
    }
    // Harvester and Domination draw in the colour that the menu has set.
    const bool white = cgs.gameType != kGameHarvester && cgs.gameType != kGameDomination;
    CG_DrawTintedPicture(call.rect.x, call.rect.y, call.rect.w, call.rect.h, CG_FlagStatusIcon(row, state), white);
}

bool TrackerGame(int type) {
    return type == kGameCaptureTheFlag || type == kGameOverload || type == kGameHarvester || type == kGameDomination ||
           type == kGameAttackDefend;
}

Vec3 BasePosition(Configstring index) {
    const char* info = CG_ConfigString(index);
    return {Info_FloatForKey(info, "x"), Info_FloatForKey(info, "y"), Info_FloatForKey(info, "z")};
}

/// Where the flag is: on its carrier when one is in view, else where it was last seen.
Vec3 FlagPosition(int slot, int carriedBit) {
    Vec3 position = cg.flagPositions[slot].origin;
    if (!cg.snap) return position;
    // The search runs through all entities, so if several carry the same bit the last one decides.
    // The carrier's drawn origin is used, which keeps the icon with the player as displayed.
    for (const entityState& entity : CG_EntitiesOf(*cg.snap)) {
        if (entity.eType == ET_PLAYER && CG_ValidClient(entity.clientNum) && (entity.powerups & carriedBit)) {
            position = clientEntities[entity.number].drawOrigin;
        }
    }
    return position;
}

void CG_DrawFlagTracker(const OwnerDrawCall& call) {
    constexpr Color kRedBar = {1, 0, 0, 0.5f};
    constexpr Color kBlueBar = {0, 0, 1, 0.5f};
    if (!TrackerGame(cgs.gameType) || !(cg.predicted.eFlags & kEntitySpectator)) return;
    const Vec3 redBase = BasePosition(kConfigRedBase);
    const Vec3 blueBase = BasePosition(kConfigBlueBase);
    const float span = Distance(redBase, blueBase);
    const int redStatus = cgs.flagStatus[kFlagSlotRed], blueStatus = cgs.flagStatus[kFlagSlotBlue];
    // The test is written as a negation so that a NaN span is refused along with zero; span is a
    // divisor below. With both flags at base not even the bar is drawn.
    if (!(span > 0) || (redStatus == 0 && blueStatus == 0)) return;

    const float x = call.rect.x, y = call.rect.y, w = call.rect.w, h = call.rect.h;
    const float barHeight = std::trunc(h / 8);
    // The rectangle's x is the middle of the bar, with red's half to the left and blue's to the
    // right.
    CG_FillRectVirtual(x - w / 2, y, w / 2, barHeight, kRedBar);
    CG_FillRectVirtual(x, y, w / 2, barHeight, kBlueBar);

    const auto drawFlag = [&](int slot, int status, float iconX) {
        // The pointer is half the icon's width and is shifted by a quarter, which centres it above
        // the icon.
        CG_DrawPicVirtual(iconX + h / 4, y, h / 2, h / 2, CG_TrackPointerIcon());
        CG_DrawPicVirtual(iconX, y + barHeight + h / 4, h, h,
                          CG_FlagStatusIcon(slot, status == kFlagTaken ? kFlagIconStolen : kFlagIconDropped));
    };
    if (redStatus != 0) {
        // Red's place follows from its distance to the blue base, capped at span so the icon stays
        // on the bar. With w 200, span 1000 and distance 250, its centre is at x + 100 - 50, three
        // quarters of the way from red's end. Blue mirrors this.
        const float travelled =
            std::min(Distance(FlagPosition(kFlagSlotRed, PowerupBit(kPowerupRedFlag)), blueBase), span);
        drawFlag(kFlagSlotRed, redStatus, x - h / 2 + w / 2 - travelled / span * w);
    }
    if (blueStatus != 0) {
        const float travelled =
            std::min(Distance(FlagPosition(kFlagSlotBlue, PowerupBit(kPowerupBlueFlag)), redBase), span);
        drawFlag(kFlagSlotBlue, blueStatus, x - h / 2 - w / 2 + travelled / span * w);
    }
}

}  // namespace

// A known identifier returns true even if the game type hides it, so no later routine is tried.
bool CG_DrawFlagItem(const OwnerDrawCall& call) {
    switch (call.ownerDraw) {
        case kNeutralFlagStatus: DrawNeutralFlag(call); return true;
        case kRedFlagStatus:
        case kRedFlagStolenLook:
        case kBlueFlagStatus:
        case kBlueFlagStolenLook: CG_DrawFlagStatusIcon(call); return true;
        case kFlagTracker: CG_DrawFlagTracker(call); return true;
        default: return false;
    }
}
