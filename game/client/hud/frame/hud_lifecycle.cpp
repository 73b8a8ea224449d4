/*
 * Passes the start of a level and each changed configstring on to the HUD parts concerned: chat,
 * complaint, centre prints, match timers and warm-up.
 */
#include "game/client/hud/chat/chat.h"
#include "game/client/hud/clock/clock.h"
#include "game/client/hud/frame/frame.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/warmup/warmup.h"

void CG_InitHud() {
    CG_ClearChatHistory();
    CG_ClearComplaint();
    CG_CancelCenterText();
    CG_CancelAnnouncement();
}

void CG_HudConfigstringChanged(int index) {
    CG_MatchTimerConfigstring(index);
    CG_WarmupConfigstring(index);
}

void CG_ReadHudConfigstrings() { CG_InitWarmupState(); }
