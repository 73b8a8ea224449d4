/*
 * Routes a menu item that the HUD must paint to the code that knows its identifier. Each routine
 * in the table answers whether the identifier is its own, and the first to say yes ends the
 * search. Identifiers that none of them takes fall through to a small switch, and unknown ones
 * draw nothing.
 */
#include "game/client/hud/boards/boards.h"
#include "game/client/hud/chat/chat.h"
#include "game/client/hud/clock/clock.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/menu_services.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/hud/panels/panels.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/menu/menus.h"

namespace {

enum OwnerDrawWithRoutine { kSpectatorMessages = 35, kSpectatorTicker = 81, kSpeed = 96 };

// The table holds functions that take the whole call, so this one and DrawVoteItem unpack it for
// routines with separate parameters.
bool DrawClockItem(const OwnerDrawCall& call) {
    return CG_DrawMatchClockItem(call.ownerDraw, call.rect.x, call.rect.y, call.alignment, call.scale, call.colour,
                                 call.textStyle);
}

bool DrawVoteItem(const OwnerDrawCall& call) {
    return CG_DrawVoteOption(call.ownerDraw, call.rect.x, call.rect.y, call.rect.w, call.rect.h, call.alignment,
                             call.scale, call.colour, call.textStyle);
}

/// The routines that know an identifier draw it, in this order; the first that takes it ends the call.
constexpr bool (*kOwnerDrawRoutines[])(const OwnerDrawCall& call) = {
    CG_DrawStatusOwnerDraw, DrawClockItem,         CG_DrawMatchInfoOwnerDraw, CG_DrawMatchTextItem,
    CG_DrawAwardWinnerItem, CG_DrawDuelPanelItem,  CG_DrawTeamStatItem,       CG_DrawTeamPickupPanel,
    DrawVoteItem,           CG_DrawAccuracyColumn, CG_DrawFlagItem,           CG_DrawPlayerItem,
};

}  // namespace

void CG_DrawOwnerItem(const OwnerDrawCall& call) {
    if (!cg_drawStatus.integer) return;
    for (const auto routine : kOwnerDrawRoutines) {
        // True means the item was recognised, not that something was drawn: match info returns it
        // even for a rectangle it cannot use.
        if (routine(call)) return;
    }
    switch (call.ownerDraw) {
        case kSpectatorMessages: CG_DrawSpectatorMessages(call.rect.x, call.rect.y); break;
        case kSpectatorTicker: CG_DrawSpectatorTicker(call); break;
        case kSpeed: CG_DrawSpeedText(call); break;
        default: break;
    }
}

void CG_OpenVoiceMenu() {
    Menus_OpenNamed("voiceMenu");
    CG_SysSetCvar("cl_conXOffset", "72");
    // Records the game time at which the menu was opened.
    cg.voiceMenuTime = cg.time;
}
