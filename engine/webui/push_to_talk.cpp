/*
 * Keeps track of what is holding voice recording on, which may be several keys and a typed command
 * at once, and runs Steam's recording while any hold remains. The down and up commands change the
 * holds, and the stop functions differ in which holds they clear first. All of it shares one
 * state, and the recording flag in it keeps starts and stops from repeating.
 */
#include <algorithm>
#include <array>
#include <utility>

#include "abi/common/keys.h"
#include "base/math/scalar.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/print.h"
#include "engine/platform/steam/operations.h"
#include "engine/webui/steam_peer.h"
#include "engine/webui/webui.h"

namespace {

/// Each key that holds the recording down, and the command when it was typed without a key.
struct VoiceState {
    std::array<bool, kKeyCount> keyHolds{};
    bool commandHolds = false;
    // Set only once Steam has accepted the start, so a hold can exist while this is false.
    bool recording = false;
    bool firstPacketSent = false;
} voice;

bool commandsAdded = false;

constexpr CommandSpec kVoiceCommands[] = {
    {"+voice", CL_SteamVoice_KeyDown_f},
    {"steam_voice_start", CL_SteamVoice_KeyDown_f},
    {"-voice", CL_SteamVoice_KeyUp_f},
    {"steam_voice_stop", CL_SteamVoice_KeyUp_f},
};

void StartRecording() {
    // On failure the hold stays set but `recording` doesn't, so the next down command tries again.
    if (SteamProvider_StartVoiceRecording() != ZARN_STEAM_OK) {
        return Com_DeveloperPrintf("Steam voice recording is unavailable.\n");
    }
    voice.recording = true;
    voice.firstPacketSent = false;
    SteamProvider_SetInGameVoiceSpeaking(true);
    CL_ShowLocalPlayerTalking(true);
    Com_DeveloperPrintf("Steam voice recording started at decoder rate %u.\n",
                        SteamProvider_GetVoiceOptimalSampleRate());
}

// With two keys held, releasing one changes nothing; releasing the second stops the recording.
void StopUnlessHeld() {
    if (!CL_SteamVoice_AnyKeyHeld()) CL_SteamVoice_StopRecording();
}

}  // namespace

void CL_SteamVoice_KeyDown_f() {
    const ButtonCommandSource source = CL_ButtonCommandSource();
    if (source.origin == ButtonCommandOrigin::kTyped) {
        voice.commandHolds = true;
    } else if (source.origin == ButtonCommandOrigin::kKey && B_InRange(source.key, kKeyCount)) {
        voice.keyHolds[static_cast<size_t>(source.key)] = true;
    } else {
        // Any other origin, or a key outside the table, neither holds nor starts anything.
        return;
    }
    if (!voice.recording) StartRecording();
}

void CL_SteamVoice_KeyUp_f() {
    const ButtonCommandSource source = CL_ButtonCommandSource();
    // A typed stop ends the recording even while keys are down; a key's release drops only its own
    // hold.
    if (source.origin == ButtonCommandOrigin::kTyped) return CL_SteamVoice_StopAll();
    if (source.origin == ButtonCommandOrigin::kKey) CL_SteamVoice_KeyUp(source.key);
}

void CL_SteamVoice_KeyUp(int key) {
    if (!B_InRange(key, kKeyCount)) return;
    voice.keyHolds[static_cast<size_t>(key)] = false;
    StopUnlessHeld();
}

void CL_SteamVoice_StopAll() {
    voice.keyHolds = {};
    voice.commandHolds = false;
    CL_SteamVoice_StopRecording();
}

void CL_SteamVoice_ReleaseKeys() {
    voice.keyHolds = {};
    // A recording started by a typed command outlives the release of the keys, unlike in
    // CL_SteamVoice_StopAll.
    if (!voice.commandHolds) CL_SteamVoice_StopRecording();
}

void CL_SteamVoice_StopRecording() {
    if (!voice.recording) return;
    SteamProvider_SetInGameVoiceSpeaking(false);
    SteamProvider_StopVoiceRecording();
    voice.recording = false;
    CL_ShowLocalPlayerTalking(false);
}

bool CL_SteamVoice_AnyKeyHeld() {
    // The typed command counts as a hold too, despite the name.
    return voice.commandHolds || std::ranges::find(voice.keyHolds, true) != voice.keyHolds.end();
}

bool CL_SteamVoice_Recording() { return voice.recording; }

// True once per recording: the exchange returns the old flag, and StartRecording clears it again.
bool CL_SteamVoice_NoteFirstPacket() { return !std::exchange(voice.firstPacketSent, true); }

void CL_SteamVoice_AddCommands() {
    if (std::exchange(commandsAdded, true)) return;
    Cmd_AddCommands(kVoiceCommands);
}

void CL_SteamVoice_RemoveCommands() {
    if (!std::exchange(commandsAdded, false)) return;
    Cmd_DeleteCommands(kVoiceCommands);
    // Cleared first, since otherwise ReleaseKeys would leave a typed recording running after its
    // stop commands are gone.
    voice.commandHolds = false;
    CL_SteamVoice_ReleaseKeys();
}
