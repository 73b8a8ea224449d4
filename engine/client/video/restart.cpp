/*
 * Restarts video by taking down whatever draws and then loading it again. The console commands
 * choose how deep the shutdown goes and end in CL_Vid_Restart, which unloads the client game, the
 * user interface and the renderer, withdraws the pure proof, frees level memory and starts the
 * subsystems anew. The client game comes back only if the connection state, or a request made
 * during a demo, calls for it.
 */
#include "engine/client/video/restart.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "base/text/text.h"
#include "engine/client/capture/video_capture.h"
#include "engine/client/client.h"
#include "engine/client/demo/demo.h"
#include "engine/client/modules/cgame.h"
#include "engine/client/modules/ui.h"
#include "engine/client/net/reliable_commands.h"
#include "engine/client/net/system_info.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/video_cvars.h"
#include "engine/client/video/window_restore.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/files/pure.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/sound/sound.h"
#include "engine/webui/webui.h"

namespace {

/// A mod may ask for a restart as it loads, and would then do so for ever.
constexpr int kQuietAfterLoadMsec = 500;
constexpr char kSwitchUsage[] = "usage: renderer_switch <renderer> [fast|keep_window|full]\n";

bool MeansKeepWindow(const char* word) {
    return B_SameTextNoCase(word, "fast") || B_SameTextNoCase(word, "keep_window");
}

// An empty word, as for a missing argument, keeps the window. An unknown word gives nothing, so
// that a typing error prints the usage and does not restart.
std::optional<RendererShutdown> DepthOfSwitch(const char* word) {
    if (!word[0] || MeansKeepWindow(word)) return kShutdownKeepWindow;
    if (B_SameTextNoCase(word, "full") || B_SameTextNoCase(word, "destroy_window")) return kShutdownDestroyWindow;
    return std::nullopt;
}

void StopEverythingThatDraws(RendererShutdown depth) {
    // Any restart makes a waiting window restore needless. When the restore itself runs this
    // restart, the call does nothing, because its request has already been taken.
    CL_CancelWindowRestore();
    CL_CloseAVI();
    if (clConnection.demo.recording) CL_StopRecord_f();

    Snd_SuspendSounds();
    CL_WebHost_ForgetMenuMusic();
    CL_UnloadCGame();
    CL_UnloadUI();
    CL_UnloadRenderer(depth);
    clStatic.soundRegistered = false;
}

/// The modules are loaded anew, so a pure server needs new proof of where they come from.
void WithdrawPureProof() {
    CL_AddReliableCommand("vdr");
    // Cleared before the modules load again, so that the checksums sent after CL_InitCGame rest on
    // fresh marks.
    FS_ResetPakReferenceFlags(kPakUsedByUi | kPakUsedByClientGame);
    if (!clConnection.demo.playing) FS_RestartIfNeeded(clConnection.checksumFeed, false);
}

}  // namespace

void CL_Vid_Restart(RendererShutdown depth) {
    StopEverythingThatDraws(depth);
    WithdrawPureProof();

    Cvar_Store("cl_paused", "0");
    CL_ReleaseLevelMemory();
    CL_StartClientSubsystems();

    // The exchange stands first so that the request is cleared even when no demo is playing.
    // Otherwise an old request would take effect in a later demo.
    const bool requested = std::exchange(clStatic.cgameRestartRequested, false) && clConnection.demo.playing;
    if (requested || (clStatic.state > CONN_CONNECTED && clStatic.state != CONN_CINEMATIC)) {
        CL_InitCGame();
        CL_SendPureChecksums();
    }
    CL_WebHost_InvalidateNativeConfig();
}

// The fast form skips the quiet period, unless r_noFastRestart turns it into a full restart. With
// a client game loaded at 10000, a full restart at 10300 is ignored and one at 10500 goes ahead. A
// load time of 0 means there is nothing to wait for.
void CL_Vid_Restart_f() {
    if (MeansKeepWindow(Cmd_ArgText(1)) && !Cvar_IntOf("r_noFastRestart")) return CL_Vid_Restart(kShutdownKeepWindow);

    const int loaded = clStatic.cgameLoadTime;
    if (loaded == 0 || std::abs(Sys_ElapsedMilliseconds() - loaded) >= kQuietAfterLoadMsec)
        CL_Vid_Restart(kShutdownDestroyWindow);
}

void CL_RendererSwitch_f() {
    if (!clVideoCvars.renderer) return Com_ConsolePrintf("renderer_switch: renderer cvars are not initialized\n");
    const char* active = clVideoCvars.renderer->text;
    if (Cmd_CountArgs() < 2 || Cmd_CountArgs() > 3) {
        return Com_ConsolePrintf("%srenderers: glx, vk, rtx\ncurrent renderer: %s\n", kSwitchUsage, active);
    }

    const char* wanted = Cmd_ArgText(1);
    if (!CL_IsRendererName(wanted)) return Com_ConsolePrintf("renderer_switch: invalid renderer name \"%s\"\n", wanted);
    const std::optional<RendererShutdown> depth = DepthOfSwitch(Cmd_ArgText(2));
    if (!depth) return Com_ConsolePrint(kSwitchUsage);

    if (B_SameText(wanted, active)) {
        Com_ConsolePrintf("renderer_switch: %s is already active, restarting renderer.\n", wanted);
    } else {
        // Printed before the store, as the active name points at the cvar's own text.
        Com_ConsolePrintf("renderer_switch: %s -> %s\n", active, wanted);
        Cvar_Store("cl_renderer", wanted);
    }
    CL_Vid_Restart(*depth);
}

void CL_Snd_Restart_f() {
    // A video restart only suspends the sound, so the full teardown has to happen here first.
    Snd_Teardown();
    // The modules hold sound handles, so they are loaded again too.
    CL_Vid_Restart(kShutdownKeepContext);
}
