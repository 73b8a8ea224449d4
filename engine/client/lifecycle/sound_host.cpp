/*
 * Hands the sound system a table of callbacks, so that it can ask for window, level and capture
 * state when it needs them. The last entry runs the other way: through it a stop clears both of
 * the client's sound flags.
 */
#include "engine/client/lifecycle/sound_host.h"

#include "engine/client/capture/video_capture.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/cvars.h"
#include "engine/platform/window/window.h"
#include "engine/sound/host.h"

void CL_BecomeSoundHost() {
    Snd_SetHost({
        .windowIsActive = WIN_IsActive,
        .windowIsMinimized = WIN_IsMinimized,
        .nativeWindow = WIN_NativeWindow,
        .mapPath = []() -> const char* { return clActive.mapName; },
        .captureFrameRate = [] { return CL_VideoCaptureActive() ? clCvars.aviFrameRate->value : 0; },
        .captureSamples = CL_CaptureAudioSamples,
        .soundStopped = [] { clStatic.soundStarted = clStatic.soundRegistered = false; },
    });
}
