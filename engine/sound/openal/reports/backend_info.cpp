// The OpenAL part of "s_info".

#include "engine/common/print.h"
#include "engine/sound/audibility.h"
#include "engine/sound/openal/backend.h"
#include "engine/sound/openal/cvars.h"
#include "engine/sound/openal/device/names.h"
#include "engine/sound/openal/reports/labels.h"

namespace {

// The notes on fallback and live reopen are added only when they apply, so an ordinary device
// gives the shorter text.
void PrintDevice(const OpenALDevice& device) {
    Com_ConsolePrintf("OpenAL library: %s\n", TextOr(device.al.Path(), "unknown"));
    Com_ConsolePrintf("Requested device: %s\n", TextOr(device.requestedName.c_str(), "default"));
    Com_ConsolePrintf("Active device: %s\n", TextOr(device.activeName.c_str(), "unknown"));
    if (device.deviceFellBack) Com_ConsolePrintf("Device fallback: using system default device\n");
    // Live reopen is reported from the loaded function itself, not from the extension flag. The
    // capability matrix further down shows both.
    Com_ConsolePrintf("Device state: %s%s\n", OpenAL_ConnectionName(device.capabilities.connected),
                      device.capabilities.alcReopenDeviceSOFT ? ", live reopen supported" : "");
    Com_ConsolePrintf("Context attributes: %s%s\n", device.contextLabel, device.contextFellBack ? " (fallback)" : "");
}

// The send, reverb and air absorption lines depend on EFX and are left out without it. Doppler
// stands outside that test, so its line is printed in either case.
void PrintEffects(const OpenALEffects& effects) {
    Com_ConsolePrintf("EFX support: %s\n", effects.available ? "enabled" : "unavailable");
    if (effects.available) {
        Com_ConsolePrintf("Auxiliary sends: %d\n", effects.auxiliarySends);
        Com_ConsolePrintf("Reverb send: %s (%s effect, %s)\n", Enablement(effects.ReverbSlot()),
                          effects.ReverbEffectName(), effects.ReverbState().c_str());
        Com_ConsolePrintf("Air absorption: %.2f (world units calibrated to %.4f m)\n", alCvars.airAbsorption->value,
                          kMetersPerUnit);
    }
    Com_ConsolePrintf("Doppler: %s (factor %.2f, speed of sound %.0f u/s)\n", Enablement(sndCvars.doppler->integer),
                      alCvars.dopplerFactor->value, alCvars.dopplerSpeed->value);
}

// Prints the wish and the outcome as two lines: the first comes from the cvars, the second from
// the capabilities read from the device. Where the two differ, the runtime did not follow the
// request.
void PrintRendering(const OpenALCapabilities& has) {
    // The nested fallback reads from the inside out: the cvar's own text comes first, then its
    // default text, and the word "default" if neither has anything to show.
    const auto setting = [](const CvarRecord* cvar) {
        return TextOr(cvar->text, TextOr(cvar->defaultText, "default"));
    };
    // Kept as a bool because it is used twice: for the on/off word, and to add "(unsupported)".
    // The suffix needs both a request and a missing capability, so with the setting off nothing is
    // said about support.
    const bool spatializeStereo = sndCvars.spatializeStereo->integer != 0;
    Com_ConsolePrintf(
        "OpenAL requested render: HRTF %s (id %s), output %s, distance %s, limiter %s, stereo spatialize %s%s\n",
        setting(sndCvars.hrtf), setting(sndCvars.hrtfId), setting(sndCvars.outputMode), setting(sndCvars.distanceModel),
        OpenAL_SwitchName(sndCvars.outputLimiter->integer), OpenAL_SwitchName(spatializeStereo),
        spatializeStereo && !has.sourceSpatialize ? " (unsupported)" : "");
    Com_ConsolePrintf("OpenAL active render: HRTF %s, output %s, distance %s, limiter %s\n",
                      OpenAL_HrtfStatusName(has.hrtfStatus), OpenAL_OutputModeName(has.activeOutputMode),
                      OpenAL_DistanceModelName(has.distanceModel), OpenAL_SwitchName(has.limiterState));
}

// As with the render settings, the cvars give the requested line and the capabilities the active
// one, in the same order of fields, so that the two can be compared column by column.
void PrintContext(const OpenALDevice& device) {
    const OpenALCapabilities& has = device.capabilities;
    Com_ConsolePrintf("OpenAL requested context: frequency %d Hz, refresh %d Hz, mono sources %d, stereo sources %d\n",
                      sndCvars.frequency->integer, sndCvars.refresh->integer, sndCvars.monoSources->integer,
                      sndCvars.stereoSources->integer);
    Com_ConsolePrintf("OpenAL active context: frequency %d Hz, refresh %d Hz, mono sources %d, stereo sources %d\n",
                      has.frequency, has.refresh, has.monoSources, has.stereoSources);
    Com_ConsolePrintf("OpenAL PCM layouts: %s\n", has.pcmLayoutSummary().c_str());
    Com_ConsolePrintf("OpenAL stream output: %d Hz cubic SRC\n", device.MixRate());
    // An actual reading is tested first, because it says more than the support flag. The flag
    // alone leads to the second message: the clock is supported, but there is no reading to take a
    // latency from.
    if (has.clock) {
        Com_ConsolePrintf("OpenAL timing: device clock %.3f s, device latency %.2f ms\n", has.clock->Seconds(),
                          has.clock->LatencyMs());
    } else if (has.deviceClock) {
        Com_ConsolePrintf("OpenAL timing: device clock supported, latency unavailable\n");
    } else {
        Com_ConsolePrintf("OpenAL timing: device clock unavailable\n");
    }
}

// Occlusion is printed before the zone checks, since each of those may end the function early.
void PrintSurroundings(const Surroundings& surroundings) {
    Com_ConsolePrintf("Occlusion: %s (strength %.2f)\n", Enablement(alCvars.occlusion->integer),
                      alCvars.occlusionStrength->value);
    const AudioZoneSet& set = surroundings.Zones();
    const EnvironmentState& place = surroundings.Current();
    // The checks run from the broadest cause to the narrowest, so exactly one line explains
    // missing zones: switched off, no map path, or a path that gave no zones. The last one names
    // the path that was looked for.
    if (!alCvars.audioZones->integer) return Com_ConsolePrintf("Audio zones: disabled\n");
    if (set.path.empty()) return Com_ConsolePrintf("Audio zones: no active map\n");
    if (set.zones.empty()) return Com_ConsolePrintf("Audio zones: none loaded (looked for %s)\n", set.path.c_str());
    // The cast makes the argument match %lu on platforms where size_t is not an unsigned long. The
    // flags are padded to two hex digits, so 5 is shown as 0x05.
    Com_ConsolePrintf("Audio zones: %lu loaded from %s, active %s, material %s, flags 0x%02x\n",
                      static_cast<unsigned long>(set.zones.size()), set.path.c_str(),
                      OpenAL_FormatZoneLabel(place).c_str(), OpenAL_MaterialLabel(place), place.zoneFlags);
}

}  // namespace

// Refreshes the device status before printing, because the sections below read stored capabilities
// and would otherwise show an older state. The order of the calls is the order on the console:
// device first, then surroundings, source and buffer counts, samples and music.
void OpenALBackend::printBackendInfo() {
    device_.RefreshStatus();
    Com_ConsolePrintf("Using OpenAL backend\n");
    Snd_PrintAudibility();
    PrintDevice(device_);
    PrintEffects(device_.effects);
    PrintRendering(device_.capabilities);
    PrintContext(device_);
    device_.printCapabilityMatrix();
    // From here on the report reads through playback_, which has to exist when the command runs.
    PrintSurroundings(playback_->space.CurrentSurroundings());

    Com_ConsolePrintf("%5d voice sources (%d free)\n", sources_.VoiceCount(), sources_.FreeCount());
    Com_ConsolePrintf("%5d stream buffers (%d free)\n", buffers_.Count(), buffers_.FreeCount());
    Com_ConsolePrintf("Music stream buffers: %d queued\n", playback_->music.QueuedCount());
    Com_ConsolePrintf("Raw stream buffers: %d queued\n", playback_->raw.QueuedCount());
    Com_ConsolePrintf("Remote voice lanes: %d allocated, %d active\n", playback_->speech.LaneCount(),
                      playback_->speech.ActiveCount());
    // The rules are loaded before they are counted. Counting first would report only what had been
    // loaded up to then.
    samples_.rules.load();
    Com_ConsolePrintf("%5d weapon sound shader rules\n", samples_.rules.Count());
    Com_ConsolePrintf("%5lu registered samples\n", static_cast<unsigned long>(samples_.Count()));

    // A reference into the playback state, used only within this call.
    const MusicReader& music = playback_->music.Reader();
    Com_ConsolePrintf("Background track: %s\n", TextOr(music.Intro().c_str(), "none"));
    // The loop gets a line only when it adds something: with intro "a" and loop "a" just the track
    // is printed, with loop "b" both are.
    if (!music.Loop().empty() && music.Loop() != music.Intro())
        Com_ConsolePrintf("Background loop: %s\n", music.Loop().c_str());
}
