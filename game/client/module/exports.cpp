/*
 * Builds the table of functions through which the engine drives the client game, and answers its
 * small queries from the shared state in cg and cgs. CG_BindEngine stores the imports before it
 * returns the table, because the functions in it call back into the engine. Larger jobs such as
 * startup, drawing and input go straight to other modules.
 */
#include "game/client/module/exports.h"

#include "base/text/color_codes.h"
#include "base/text/text.h"
#include "game/client/hud/hud.h"
#include "game/client/module/engine_calls.h"
#include "game/client/module/input.h"
#include "game/client/settings/cvars.h"
#include "game/client/startup/startup.h"
#include "game/client/view/view.h"

namespace {

constexpr int kCrosshairMemory = 1000;
constexpr int kNoticeDuration = 3000;

struct ChatField {
    float top;
    float width;
    int columns;
};
constexpr ChatField kWideChatField = {kDefaultChatFieldTop, kDefaultChatFieldWidth, kDefaultChatFieldColumns};
constexpr ChatField kSmallChatField = {455, 300, 30};

const ChatField& CurrentChatField() { return cg.eventHandling == kCGameEventEscape ? kSmallChatField : kWideChatField; }

// Both notice entries share this and differ only in the deadline they pass. At a cg.time of 5000
// the deadline becomes 8000.
int NoteLastMessage(int& deadline) {
    deadline = cg.time + kNoticeDuration;
    CG_PushChatLine(CG_SysCvarText("cg_lastmsg").text, false, 0);
    return 0;
}

int CG_PlayerIdentity(int clientNum, PlayerIdentityRecord* identity) {
    const ClientInfo* client = CG_ValidClient(clientNum);
    // A null record or an invalid client leaves the record untouched.
    if (!identity || !client) return false;
    *identity = {.clientNum = clientNum, .steamId = client->steamId};
    B_strncpyz(identity->name, client->name);
    B_strncpyz(identity->cleanName, client->name);
    // Strips in place, so the name has to be copied first; `name` keeps its colour codes.
    B_StripColors(identity->cleanName);
    return true;
}

int CG_SetVoiceActivity(int clientNum, int talking) {
    // Guards the array index; a number out of range is ignored, and the result is 0 either way.
    if (IsClientNumber(clientNum)) {
        cgs.clients[clientNum].voiceActivity = talking;
        cgs.clients[clientNum].voiceActivityTime = cg.time;
    }
    return 0;
}

// The lambdas capture nothing, so they convert to plain function pointers, and some turn the
// engine's int flags into bool. The initialisers must keep the order of the table's fields.
constexpr CGameExportTable kExports = {
    .Init = CG_InitClientGame,
    .RegisterCvars = CG_RegisterSettings,
    .Shutdown = CG_ShutdownClientGame,
    .ConsoleCommand = []() -> int { return CG_DispatchConsoleCommand(); },
    .DrawFrame = [](int time, StereoFrame stereo, int demo) { CG_DrawFrame(time, stereo, demo != 0); },
    .CrosshairClient = CG_CrosshairClient,
    .LastAttackerClient = CG_LastAttackerClient,
    .KeyEvent = [](int key, int down) { CG_HudKeyEvent(key, down != 0); },
    .CursorEvent = CG_CursorEvent,
    .SetEventHandling = CG_HudEventHandling,
    .LastMessageNoticeA = [] { return NoteLastMessage(cg.noticeDeadlines[0]); },
    .LastMessageNoticeB = [] { return NoteLastMessage(cg.noticeDeadlines[1]); },
    .ChatFieldOpened = [] { cg.chatFieldOpen = true; },
    .ChatFieldClosed = [] { cg.chatFieldOpen = false; },
    .GameClock = [] { return cg.physicsTime; },
    .PlayerIdentity = CG_PlayerIdentity,
    .unused16 = nullptr,
    .ChatFieldTop = [] { return CurrentChatField().top; },
    .ChatFieldWidth = [] { return CurrentChatField().width; },
    .ChatFieldColumns = [] { return CurrentChatField().columns; },
    .SetVoiceActivity = CG_SetVoiceActivity,
};

}  // namespace

const CGameExportTable& CG_BindEngine(const CGameImportTable* imports) {
    CG_UseImports(imports);
    return kExports;
}

// Gives the client last seen under the crosshair, or -1. One seen at 4000 is still reported at
// 5000, but no longer at 5001.
int CG_CrosshairClient() {
    // A fresh server's clock starts near 0, so a time of 0 is "nobody seen yet", not a sighting just now.
    const bool seen = cg.crosshairClientTime != 0 && cg.time - cg.crosshairClientTime <= kCrosshairMemory;
    return seen ? cg.crosshairClient : -1;
}

int CG_LastAttackerClient() {
    // The snapshot is tested before it is read, as there may be none yet. An attackerTime of 0
    // stands for no attacker.
    return cg.snap && cg.attackerTime != 0 ? cg.snap->player.persistant[kPersistLastAttacker] : -1;
}

bool CG_ClientMuted(int clientNum) {
    const ClientInfo* client = CG_ValidClient(clientNum);
    // An invalid client counts as not muted, and the engine is not asked.
    return client && CG_SysIsSteamIdMuted(client->steamId);
}
