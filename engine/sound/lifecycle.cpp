// Chooses, starts, suspends and stops the back end.

#include <utility>

#include "base/text/text.h"
#include "engine/common/print.h"
#include "engine/sound/audibility.h"
#include "engine/sound/commands.h"
#include "engine/sound/cvars.h"
#include "engine/sound/host.h"
#include "engine/sound/legacy/legacy.h"
#include "engine/sound/openal/openal.h"

namespace {

SoundHost host;
/// Owned, but never destroyed at exit: the libraries that it uses may be gone by then.
SoundBackend* backend;
// Starts true, and only Snd_StartRegistration clears it, so a fresh start stays suspended until
// registration begins.
bool suspended = true;

// Takes ownership of the back end. Null is accepted: it leaves no back end, stores "none" and
// returns false, which lets the caller fall back.
bool Adopt(std::unique_ptr<SoundBackend> started, const char* name) {
    backend = started.release();
    Cvar_Store("s_backendActive", backend ? name : "none");
    return backend != nullptr;
}

// A failed OpenAL start and an unknown name both end at the legacy back end, each after its own
// warning. Case is ignored, so "OpenAL" also selects OpenAL.
bool StartBackend() {
    const char* wanted = sndCvars.backend->text;
    if (B_SameTextNoCase(wanted, "openal")) {
        if (Adopt(SndAL_Install(), "openal")) return true;
        Com_ConsolePrintf("^3WARNING: OpenAL backend failed to initialize, falling back to legacy backend.\n");
    } else if (!B_SameTextNoCase(wanted, "legacy")) {
        Com_ConsolePrintf("^3WARNING: unknown s_backend '%s', falling back to legacy backend.\n", wanted);
    }
    return Adopt(S_LegacyInstall(), "legacy");
}

void StartSoundSystem() {
    Snd_RegisterCvars();
    // Returning here leaves `backend` null and adds no commands.
    if (!sndCvars.initSound->integer) {
        return Com_ConsolePrintf(
            "Sound disabled by s_initsound 0. Set s_initsound 1 and run snd_restart to enable it.\n");
    }
    Snd_AddCommands();
    suspended = true;
    // The commands stay registered after this failure, and `backend` stays null, so code that uses
    // it must check for null.
    if (!StartBackend()) {
        Com_ConsolePrintf("^3WARNING: no sound backend could initialize.\n");
        Com_ConsolePrintf("^3         Check the earlier OpenAL/platform-device errors, then run snd_restart.\n");
        Com_ConsolePrintf("^3         You can also try s_backend legacy (or clear s_alDevice) before snd_restart.\n");
        return Snd_PrintInfo();
    }

    Snd_PrintInfo();
    if (sndCvars.volume->value <= 0) {
        Com_ConsolePrintf("^3WARNING: s_volume is 0; the backend is active but all game audio is silent.\n");
    }
    if (Snd_IsFocusMuted())
        Com_ConsolePrintf("^3WARNING: audio is currently muted by the window focus/minimize settings.\n");
    Com_ConsolePrintf("Sound initialization successful.\n");
}

}  // namespace

void Snd_SetHost(const SoundHost& services) { host = services; }

const SoundHost& Snd_Host() { return host; }

SoundBackend* Snd_ActiveBackend() { return backend; }

bool Snd_IsSuspended() { return suspended; }

void Snd_Initialize() {
    Com_ConsolePrintf("------ Initializing Sound ------\n");
    if (backend) {
        Com_ConsolePrintf("^3WARNING: sound initialization requested while backend '%s' is already active\n",
                          sndCvars.backendActive->text);
    } else {
        StartSoundSystem();
    }
    Com_ConsolePrintf("--------------------------------\n");
}

void Snd_Teardown() {
    if (backend) {
        Snd_SilenceAll();
        // The exchange clears `backend` before the destructor runs, so Snd_ActiveBackend() already
        // returns null while the back end is being destroyed. Silencing comes first because it
        // still needs a live one.
        delete std::exchange(backend, nullptr);
        Cvar_Store("s_backendActive", "none");
    }
    Snd_RemoveCommands();
    // Called even if no back end was running. The host may leave this callback unset.
    if (host.soundStopped) host.soundStopped();
}

void Snd_SuspendSounds() {
    Snd_SilenceAll();
    suspended = true;
}

// Lifts the suspension even without a back end; only the forwarded call needs one.
void Snd_StartRegistration() {
    suspended = false;
    if (backend) backend->startRegistration();
}
