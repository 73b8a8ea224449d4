/*
 * Implements the sound system's console commands and binds them to their names. The handlers check
 * their arguments and pass the work to the active back end, to the general sound functions or
 * directly to the OpenAL code. A back end may be absent at any time, so handlers that need one ask
 * for it on each call.
 */
#include "engine/sound/commands.h"

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/print.h"
#include "engine/sound/backend.h"
#include "engine/sound/cvars.h"
#include "engine/sound/openal/openal.h"

namespace {

void Play() {
    if (!Snd_ActiveBackend()) return;
    if (Cmd_CountArgs() < 2)
        return Com_ConsolePrintf("Usage: play <sound filename> [sound filename] [sound filename] ...\n");
    for (int i = 1; i < Cmd_CountArgs(); ++i) {
        const SoundHandle sound = Snd_RegisterSample(Cmd_ArgText(i), false);
        // A name that yields the default sound is passed over without a word, and the loop goes on
        // to the next.
        if (sound != kDefaultSound) Snd_StartLocalSound(sound, kChannelInterface);
    }
}

void Music() {
    if (!Snd_ActiveBackend()) return;
    if (Cmd_CountArgs() != 2 && Cmd_CountArgs() != 3) return Com_ConsolePrintf("Usage: music <musicfile> [loopfile]\n");
    Snd_StartBackgroundTrack(Cmd_ArgText(1), Cmd_ArgText(2));
}

void ListSamples() {
    if (const SoundBackend* backend = Snd_ActiveBackend()) backend->printSampleList();
}

void DumpSpatialDebug() {
    // Having no back end and having one that returns false both lead to the message below.
    if (const SoundBackend* backend = Snd_ActiveBackend(); backend && backend->dumpSpatialDebug()) return;
    Com_ConsolePrintf("Spatial audio debug dump unavailable for backend '%s'\n", sndCvars.backendActive->text);
}

void RecoverDevice() {
    const char* word = Cmd_ArgText(1);
    // Any number but 0 counts as yes, so "1" and "2" force the recovery and "0" does not. There is
    // no check for an active back end here.
    SndAL_RecoverDevice(B_SameTextNoCase(word, "force") || B_SameTextNoCase(word, "true") ||
                        B_SameTextNoCase(word, "yes") || B_TextToInt(word) != 0);
}

// Adding and removing both use this table, so a new row is enough for a command to be registered
// and also taken away again.
constexpr CommandSpec kCommands[] = {
    {"play", Play},
    {"music", Music},
    {"stopmusic", Snd_EndBackgroundTrack},
    {"s_list", ListSamples},
    {"s_stop", Snd_SilenceAll},
    {"s_info", Snd_PrintInfo},
    {"s_alDebugDump", DumpSpatialDebug},
    {"s_alListDevices", SndAL_ListDevices},
    {"s_alListHrtfs", SndAL_ListHrtfs},
    {"s_alConfigHints", SndAL_PrintConfigHints},
    {"s_alRecoverDevice", RecoverDevice},
};

}  // namespace

void Snd_AddCommands() { Cmd_AddCommands(kCommands); }

void Snd_RemoveCommands() { Cmd_DeleteCommands(kCommands); }

void Snd_PrintInfo() {
    Com_ConsolePrintf("----- Sound Info -----\n");
    if (SoundBackend* backend = Snd_ActiveBackend()) {
        backend->printBackendInfo();
    } else {
        Com_ConsolePrintf("No sound backend is active.\n");
        // These lines follow pointers in sndCvars, so the cvars must be registered before this can
        // run without a back end.
        Com_ConsolePrintf("Configured backend: %s\n", sndCvars.backend->text);
        Com_ConsolePrintf("s_initsound: %s\n", sndCvars.initSound->integer ? "enabled" : "disabled");
        Com_ConsolePrintf("Master volume: %.2f\n", sndCvars.volume->value);
        Com_ConsolePrintf("Run snd_restart after correcting the device or sound settings.\n");
    }
    Com_ConsolePrintf("----------------------\n");
}
