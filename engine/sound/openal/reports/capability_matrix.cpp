/*
 * Prints what the opened device and its runtime support, one extension after another, as an
 * indented block on the console. OpenALDevice::printCapabilityMatrix() hands its capabilities,
 * requested attributes and effects to the helpers, which only read them. Where an extension brings
 * functions, its line shows the extension and the function bindings separately. Attributes that
 * were requested appear under their extension, and only if they were set. Nothing here refreshes
 * the state, so a caller that wants current values refreshes it first, as printBackendInfo() does.
 */
#include <algorithm>

#include "engine/common/print.h"
#include "engine/sound/openal/device/device.h"
#include "engine/sound/openal/device/names.h"
#include "engine/sound/openal/samples/registry.h"

namespace {

// Limits how many HRTF names are written out, so that a long list does not push the rest of the
// matrix off the console.
constexpr int kListedHrtfs = 8;

// Takes any type of function pointer, since each bound function has its own signature. Only null
// counts as missing.
const char* Binding(auto function) { return function ? "loaded" : "missing"; }
const char* YesNo(bool yes) { return yes ? "yes" : "no"; }

void PrintConnection(const OpenALCapabilities& has) {
    Com_ConsolePrintf("  ALC version: %d.%d\n", has.majorVersion, has.minorVersion);
    Com_ConsolePrintf("  Mixer: %d Hz refresh %d Hz, mono sources %d, stereo sources %d\n", has.frequency, has.refresh,
                      has.monoSources, has.stereoSources);
    Com_ConsolePrintf("  Device enumeration: %s\n", Availability(has.enumeration));
    // Two separate facts: whether the extension can report a lost device, and what the connection
    // state currently is.
    Com_ConsolePrintf("  ALC_EXT_disconnect: %s (state %s)\n", Availability(has.disconnect),
                      OpenAL_ConnectionName(has.connected));
    Com_ConsolePrintf("  ALC_SOFT_reopen_device: %s (alcReopenDeviceSOFT %s)\n", Availability(has.reopenDevice),
                      Binding(has.alcReopenDeviceSOFT));
    // The extension alone does not promise every kind of event, so the support of each kind is
    // printed on its own.
    Com_ConsolePrintf("  ALC_SOFT_system_events: %s (default %s, added %s, removed %s)\n",
                      Availability(has.systemEvents), OpenAL_EventSupportName(has.defaultChangedEvent),
                      OpenAL_EventSupportName(has.deviceAddedEvent), OpenAL_EventSupportName(has.deviceRemovedEvent));
}

// Shows the HRTF state, then what was asked for, then the names that can be chosen.
void PrintHrtf(const OpenALCapabilities& has, const RequestedAttributes& requested) {
    // The number here is the count field, while the listing below goes by the names actually held.
    Com_ConsolePrintf("  ALC_SOFT_HRTF: %s (status %s, HRTFs %d, alcGetStringiSOFT %s, alcResetDeviceSOFT %s)\n",
                      Availability(has.hrtf), OpenAL_HrtfStatusName(has.hrtfStatus), has.hrtfs.count,
                      Binding(has.alcGetStringiSOFT), Binding(has.alcResetDeviceSOFT));
    // The id is tested first because its line also includes the on/off switch. Testing the switch
    // first would hide the id whenever both are set. With neither set there is no line.
    if (requested.hrtfId) {
        Com_ConsolePrintf("    requested HRTF attr: %s, id %d\n", OpenAL_SwitchName(requested.hrtf), *requested.hrtfId);
    } else if (requested.hrtf) {
        Com_ConsolePrintf("    requested HRTF attr: %s\n", OpenAL_SwitchName(requested.hrtf));
    }
    // Converted to int so that std::min gets two arguments of one type and the subtraction below
    // is signed.
    const auto count = static_cast<int>(has.hrtfs.names.size());
    for (int i = 0; i < std::min(count, kListedHrtfs); ++i)
        Com_ConsolePrintf("    HRTF %d: %s\n", i, has.hrtfs.names[i].c_str());
    // With 11 names, entries 0 to 7 are listed and this line reports 3 more. With exactly 8 it is
    // not printed.
    if (count > kListedHrtfs) Com_ConsolePrintf("    ... %d more HRTF specifiers\n", count - kListedHrtfs);
}

// Covers the limiter, the output mode, the clock and loopback. Each requested attribute sits
// directly under the state it was meant to influence, so a refused request can be seen.
void PrintOutput(const OpenALCapabilities& has, const RequestedAttributes& requested) {
    Com_ConsolePrintf("  ALC_SOFT_output_limiter: %s (state %s)\n", Availability(has.outputLimiter),
                      OpenAL_SwitchName(has.limiterState));
    if (requested.limiter) Com_ConsolePrintf("    requested limiter attr: %s\n", OpenAL_SwitchName(requested.limiter));
    Com_ConsolePrintf("  ALC_SOFT_output_mode: %s (active %s)\n", Availability(has.outputMode),
                      OpenAL_OutputModeName(has.activeOutputMode));
    if (requested.outputMode)
        Com_ConsolePrintf("    requested output mode attr: %s\n", OpenAL_OutputModeName(requested.outputMode));

    Com_ConsolePrintf("  ALC_SOFT_device_clock: %s (alcGetInteger64vSOFT %s)\n", Availability(has.deviceClock),
                      Binding(has.alcGetInteger64vSOFT));
    // The reading is optional. If it is absent although the function is loaded, the query gave no
    // result, and that is said. If the function is missing too, the line above has already shown
    // it. The casts match %lld whatever the width of the stored type.
    if (has.clock) {
        Com_ConsolePrintf("    clock %.3f s (%lld ns), latency %.2f ms (%lld ns)\n", has.clock->Seconds(),
                          static_cast<long long>(has.clock->timeNs), has.clock->LatencyMs(),
                          static_cast<long long>(has.clock->latencyNs));
    } else if (has.alcGetInteger64vSOFT) {
        Com_ConsolePrintf("    timing query unavailable\n");
    }
    // Loopback takes three functions: one to open the device, one to test a format and one to
    // render. They are listed separately, since one missing binding is enough to make the feature
    // incomplete.
    Com_ConsolePrintf("  ALC_SOFT_loopback: %s (open %s, format query %s, render %s)\n", Availability(has.loopback),
                      Binding(has.alcLoopbackOpenDeviceSOFT), Binding(has.alcIsRenderFormatSupportedSOFT),
                      Binding(has.alcRenderSamplesSOFT));
}

void PrintSources(const OpenALCapabilities& has) {
    // The two functions work as a pair: the first holds source changes back, the second applies
    // them together.
    Com_ConsolePrintf("  AL_SOFT_deferred_updates: %s (defer %s, process %s)\n", Availability(has.deferredUpdates),
                      Binding(has.alDeferUpdatesSOFT), Binding(has.alProcessUpdatesSOFT));
    Com_ConsolePrintf("  AL_SOFT_direct_channels: %s (remix %s)\n", Availability(has.directChannels),
                      YesNo(has.directChannelsRemix));
    Com_ConsolePrintf("  AL_EXT_MCFORMATS: %s (PCM layouts %s)\n", Availability(has.multichannel),
                      has.pcmLayoutSummary().c_str());
    Com_ConsolePrintf("  AL_SOFT_UHJ: %s (extended encodings %s)\n", Availability(has.uhj), YesNo(has.uhjExtended));
    Com_ConsolePrintf("  AL_EXT_BFORMAT: %s\n", Availability(has.bFormat));
    Com_ConsolePrintf("  AL_SOFT_source_spatialize: %s\n", Availability(has.sourceSpatialize));
    // The spatial debug dump uses this same function for a source's offset and latency, and leaves
    // out its timing line when it is missing.
    Com_ConsolePrintf("  AL_SOFT_source_latency: %s (alGetSourcedvSOFT %s)\n", Availability(has.sourceLatency),
                      Binding(has.alGetSourcedvSOFT));
}

// Without usable filters only the first line appears, as the filter kinds below would mean
// nothing.
void PrintEffects(const OpenALEffects& effects) {
    Com_ConsolePrintf("  EFX: %s (filters %s, reverb send %s, effect %s, aux sends %d)\n",
                      Availability(effects.available), Availability(effects.FiltersUsable()),
                      Enablement(effects.ReverbSlot()), effects.ReverbEffectName(), effects.auxiliarySends);
    if (!effects.FiltersUsable()) return;
    // The note on degrading appears as soon as either highpass or bandpass is missing. Lowpass
    // does not affect it.
    Com_ConsolePrintf("    filter types: lowpass %s, highpass %s, bandpass %s%s\n", YesNo(effects.lowPass),
                      YesNo(effects.highPass), YesNo(effects.bandPass),
                      effects.highPass && effects.bandPass ? "" : " (unsupported kinds degrade to lowpass)");
}

}  // namespace

// The sections go from the device outwards to sources and effects. The requested attributes are
// passed along only where a section compares them with the active state.
void OpenALDevice::printCapabilityMatrix() const {
    Com_ConsolePrintf("OpenAL capability matrix:\n");
    Com_ConsolePrintf("  Context attributes: %s%s\n", contextLabel, contextFellBack ? " (fallback)" : "");
    PrintConnection(capabilities);
    PrintHrtf(capabilities, requested_);
    PrintOutput(capabilities, requested_);
    PrintSources(capabilities);
    PrintEffects(effects);
    Com_ConsolePrintf("  AL_SOFT_events: %s (event control %s, callback %s)\n", Availability(capabilities.events),
                      Binding(capabilities.alEventControlSOFT), Binding(capabilities.alEventCallbackSOFT));
    // The requested model is kept by the device apart from the active one in the capabilities, so
    // a model that was not taken over shows up here.
    Com_ConsolePrintf("  Distance model: requested %s, active %s\n", OpenAL_DistanceModelName(requestedDistanceModel_),
                      OpenAL_DistanceModelName(capabilities.distanceModel));
    // Taken from a sample built with nothing set, so these are the default distances and not those
    // of a sound that is playing.
    const Attenuation plain = OpenALSample().Range();
    Com_ConsolePrintf("    world source distance params: reference %.1f, max %.1f, rolloff %.2f\n", plain.nearDistance,
                      plain.farDistance, plain.rolloff);
}
