/*
 * Drives the server from one engine frame to the next and registers its parts at start.
 * SV_RunServerFrame serves the operators, adds the elapsed time to server.pendingMsec, and lets
 * RunDueGameFrames spend it in steps of fixed length. Snapshots, time-outs and Steam's work follow
 * when at least one step ran. Operators and the game can stop the server midway, so the run state
 * is tested again after such calls.
 */
#include "engine/server/server.h"

#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/frame/frame.h"
#include "engine/common/net/net.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/server/admin/frame_times.h"
#include "engine/server/admin/operator_commands.h"
#include "engine/server/admin/remote_console.h"
#include "engine/server/bots/bots.h"
#include "engine/server/clients/lifecycle.h"
#include "engine/server/clients/userinfo.h"
#include "engine/server/cvars.h"
#include "engine/server/game/game_module.h"
#include "engine/server/level/configstrings.h"
#include "engine/server/level/level.h"
#include "engine/server/level/map_commands.h"
#include "engine/server/online/game_server.h"
#include "engine/server/online/policy.h"
#include "engine/server/snapshots/delivery.h"
#include "engine/server/state.h"
#include "engine/services/lockstep/lockstep.h"
#include "engine/services/rotation/rotation.h"
#include "engine/services/zmq/zmq_services.h"

ServerState server;

namespace {

/// After about three weeks the level is loaded anew, before the game's times can overflow.
constexpr int kLatestGameTime = 0x70000000;
/// How long a dedicated server without a map waits between frames.
constexpr int kIdleFrameMsec = 50;

bool IsRunning() { return server.runState == kServerRunning; }

/// Only a player who is alone with bots can pause the game.
bool UpdatePause() {
    // The count stays 0 unless the client asks for a pause, so `paused` is then false. One human
    // with three bots counts 1 and may pause; a second human makes it 2 and the game runs on.
    int humans = 0;
    if (comCvars.clientPaused->integer) {
        for (const ServerClient& client : server.clients) humans += client.state >= kSlotConnected && !client.IsBot();
    }
    const bool paused = humans == 1 && !Com_IsDedicated();
    if (paused != (comCvars.serverPaused->integer != 0)) Cvar_StoreInt("sv_paused", paused);
    return paused;
}

void RestartIfDue() {
    // The limit is 1879048192 ms, about 21.7 days, which leaves some three days before a signed
    // 32-bit clock overflows. A restart time of 0 means that none is planned.
    if (server.gameTime > kLatestGameTime) {
        Com_ConsolePrintf("Loading the map again: its clock has run out.\n");
        SV_ReloadMap();
    } else if (server.restartTime != 0 && server.gameTime >= server.restartTime) {
        SV_RestartMap();
    }
}

void RefreshPings() {
    for (ServerClient& client : server.clients) {
        if (client.state != kSlotActive) {
            // Written only when it changes: most slots stay empty, and a clean line needs no writing back.
            if (client.ping != kUnknownPing) client.ping = kUnknownPing;
            continue;
        }
        // In lockstep a scripted value takes precedence over the measured one, which depends on
        // the real network and would differ between runs.
        if (!Lockstep_ScriptedClientPing(SV_ClientNumber(client), client.ping))
            client.ping = client.IsBot() ? 0 : SV_MeasuredPing(client);
        SV_GameClientByNumber(SV_ClientNumber(client)).ping = client.ping;
    }
}

/// True when at least one frame ran.
bool RunDueGameFrames() {
    const int frameMsec = SV_FrameMsec();
    if (server.pendingMsec < frameMsec) return false;

    const int started = Sys_ElapsedMilliseconds();
    RefreshPings();
    // With frames of 25 ms and 60 ms pending, two frames run and 10 ms are kept for later. The
    // state is tested each time because a frame may end the level.
    while (IsRunning() && server.pendingMsec >= frameMsec) {
        server.pendingMsec -= frameMsec;
        // Bots think at the old time, before the clock moves, so their input is ready for the game
        // frame that follows.
        SV_RunBotFrame(server.gameTime);
        server.gameTime += frameMsec;
        Lockstep_UpdateScriptedClients();
        SV_CallGame(kGameRunFrame, server.gameTime);
        Lockstep_EndFrame();
    }
    comFrameTimings.game = B_WrappingSub(Sys_ElapsedMilliseconds(), started);
    return true;
}

/// Any of these may run a command that changes the map or stops the server.
void ServeOperators() {
    ZMQ_CheckCredentialChanges();
    ZMQ_PollRcon();
    SV_RunAdminCommands();
}

}  // namespace

void SV_InitServerSubsystem() {
    SV_RegisterCvars();
    SV_RegisterMapCommands();
    SV_RegisterOperatorCommands();
    SV_RegisterBotCvars();
    SV_BotInitBotLib();
    Rotation_EnsureLoaded();
    Rotation_RegisterCommands();
    Lockstep_RegisterCvars();
    SV_InitOnlineServices();
    ZMQ_RegisterCvars();
}

// With 25 ms frames and 10 ms pending the wait is 15 ms. If a frame is already overdue the result
// is 1, not zero or a negative number.
int SV_MsecUntilNextFrame() { return IsRunning() ? std::max(SV_FrameMsec() - server.pendingMsec, 1) : kIdleFrameMsec; }

void SV_RunServerFrame(int msec, int realMsec) {
    if (svCvars.killServer->integer) {
        // Reset before the shutdown, or the next frame would find the cvar still set and shut the
        // server down again.
        Cvar_Store("sv_killserver", "0");
        return SV_ShutdownWithMessage("Server was killed");
    }
    if (!IsRunning()) return;

    ServeOperators();
    // A paused frame ends before any time is added, so neither the game's clock nor
    // server.realTime moves on, and there is no backlog to catch up with afterwards.
    if (!IsRunning() || UpdatePause()) return;

    if (Lockstep_IsActive()) {
        realMsec = Lockstep_FrameMsec();
        Lockstep_BeginFrame();
        if (!IsRunning()) return;
        // Set, not added, so each call runs one game frame however much real time has passed.
        server.pendingMsec = SV_FrameMsec();
    } else {
        server.pendingMsec += msec;
    }
    // The connections' clock takes unscaled time and moves even when no game frame is due, so
    // time-outs do not depend on the game's speed.
    server.realTime = B_WrappingAdd(server.realTime, realMsec);
    RestartIfDue();

    const int64_t started = Sys_Microseconds();
    SV_SetCvarConfigstrings(false);
    // Without a new game frame there is nothing fresh to deliver, so the rest waits for the next
    // call that runs one.
    if (!RunDueGameFrames() || !IsRunning()) return;

    SV_ApplyDeferredUserinfo();
    SV_CheckTimeouts();
    SV_DeliverDueSnapshots();
    SV_SendQueuedPackets();
    // Comes after the snapshots and queued packets, so that what they put up for sending leaves in
    // this frame.
    NET_FlushSends();
    SV_RunSteamGameServer();
    SV_NoteFrameTime(Sys_Microseconds() - started);
}
