/*
 * Starts, stops and restarts what the client needs to show a level: renderer, sound, sound
 * registration and UI. Flags in clStatic record what is already up, so starting is repeatable and
 * fills in just what is missing. A restart stops the users of level memory, frees that memory and
 * then starts again, in that order.
 */
#include <utility>

#include "base/text/format.h"
#include "base/text/info.h"
#include "engine/client/capture/video_capture.h"
#include "engine/client/client.h"
#include "engine/client/download/http_redirect.h"
#include "engine/client/modules/cgame.h"
#include "engine/client/modules/ui.h"
#include "engine/client/net/game_directory.h"
#include "engine/client/screen/screen.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/cvars.h"
#include "engine/client/video/renderer.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/collision/collision.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/memory/hunk.h"
#include "engine/platform/window/window.h"
#include "engine/sound/host.h"
#include "engine/sound/sound.h"
#include "engine/webui/webui.h"

namespace {

/// The player's own commands for this map, or for any.
void QueueMapConfig() {
    // For a map named "arena1" this reads cl_mapConfig_arena1, and falls back to
    // cl_mapConfig_default when that is empty.
    const char* map = Info_ValueForKey(CL_ConfigstringText(kConfigServerInfo), "mapname");
    if (!map[0]) return;

    const char* commands = Cvar_TextOf(B_FormatTemp("cl_mapConfig_%s", map));
    if (!commands[0]) commands = Cvar_TextOf("cl_mapConfig_default");
    if (!commands[0]) return;
    Cbuf_AddText(commands);
    // Ends the last command, so that text added to the buffer later does not run on from it.
    Cbuf_AddText("\n");
}

void StartSound() {
    Snd_SetHost({
        .windowIsActive = WIN_IsActive,
        .windowIsMinimized = WIN_IsMinimized,
        .nativeWindow = WIN_NativeWindow,
        .mapPath = []() -> const char* { return clActive.mapName; },
        .captureFrameRate = [] { return CL_VideoCaptureActive() ? clCvars.aviFrameRate->value : 0.0f; },
        .captureSamples = CL_CaptureAudioSamples,
        .soundStopped = [] { clStatic.soundStarted = clStatic.soundRegistered = false; },
    });
    Snd_Initialize();
}

void StartOnce(bool& started, void (*start)()) {
    // The flag is set before the start routine runs, so a nested call made from inside it does not
    // start the same thing twice.
    if (!std::exchange(started, true)) start();
}

}  // namespace

void CL_StartClientSubsystems() {
    if (!CL_IsRunning()) return;
    if (clStatic.state > CONN_CONNECTED) QueueMapConfig();

    StartOnce(clStatic.rendererStarted, CL_StartRenderer);
    StartOnce(clStatic.soundStarted, StartSound);
    StartOnce(clStatic.soundRegistered, Snd_StartRegistration);
    StartOnce(clStatic.uiStarted, CL_InitUI);
}

void CL_ShutdownSubsystems() {
    CL_cURL_Cleanup();
    Snd_SuspendSounds();
    CL_WebHost_ForgetMenuMusic();
    CL_UnloadCGame();
    CL_UnloadUI();

    // Another game directory has video settings of its own.
    if (clRenderer.RE_Shutdown && CL_RendererKeepsRunning()) {
        CL_UnloadRenderer(kShutdownDestroyWindow);
    } else if (clRenderer.RE_Shutdown) {
        clRenderer.RE_Shutdown(kShutdownKeepContext);
    }
    CL_WebHost_ResetAvatarShaders();

    // soundStarted is not cleared here: if it is still set, the next start registers sounds again
    // without initialising the sound system anew.
    clStatic.rendererStarted = false;
    clStatic.soundRegistered = false;
    SCR_MarkUninitialized();
}

void CL_ReleaseLevelMemory() {
    // With a server in this process, the hunk goes back just to its mark, which keeps what was
    // allocated before it. Otherwise everything goes, and the collision map state has to be reset
    // along with it.
    if (comCvars.serverRunning->integer) {
        Hunk_RewindToMark();
    } else {
        Hunk_Clear();
        CM_ResetMapState();
    }
}

void CL_RestartClientSubsystems() {
    CL_ShutdownSubsystems();
    CL_ReleaseLevelMemory();
    CL_StartClientSubsystems();
}
