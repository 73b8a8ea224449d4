/*
 * Finds out what an OpenAL device and its context offer, and keeps the answers and the extension
 * functions in one object. The device pass clears that object, sets the flags of the device and
 * binds its functions. The context pass builds on those flags and functions, so it has to run
 * second, with the context current. The figures of the mixer are read in both passes, because
 * creating a context can change them. What cannot be read keeps its earlier value or stays empty.
 */
#include "engine/sound/openal/device/capabilities.h"

#include <algorithm>

namespace {

// Limits the reported count, and with it the loop that asks for the names: a report of -1 becomes
// 0, and one of 5000 becomes 1024.
constexpr int kMaxHrtfs = 1024;

struct Extension {
    bool OpenALCapabilities::*present;
    const char* name;
    bool ofRuntime = false;  ///< It may be listed for the runtime alone, and not for the device.
};

// Rows may share a flag here, because the probe joins their results with OR: either of the
// enumeration extensions is enough to set it.
constexpr Extension kDeviceExtensions[] = {
    {&OpenALCapabilities::enumeration, "ALC_ENUMERATE_ALL_EXT", true},
    {&OpenALCapabilities::enumeration, "ALC_ENUMERATION_EXT", true},
    {&OpenALCapabilities::disconnect, "ALC_EXT_disconnect"},
    {&OpenALCapabilities::hrtf, "ALC_SOFT_HRTF"},
    {&OpenALCapabilities::deviceClock, "ALC_SOFT_device_clock"},
    {&OpenALCapabilities::reopenDevice, "ALC_SOFT_reopen_device"},
    {&OpenALCapabilities::systemEvents, "ALC_SOFT_system_events", true},
    {&OpenALCapabilities::outputLimiter, "ALC_SOFT_output_limiter"},
    {&OpenALCapabilities::outputMode, "ALC_SOFT_output_mode"},
    {&OpenALCapabilities::loopback, "ALC_SOFT_loopback", true},
};

// Each row needs a flag of its own: the probe assigns the result, so of two rows with the same
// flag the last would decide.
constexpr Extension kContextExtensions[] = {
    {&OpenALCapabilities::deferredUpdates, "AL_SOFT_deferred_updates"},
    {&OpenALCapabilities::directChannels, "AL_SOFT_direct_channels"},
    {&OpenALCapabilities::directChannelsRemix, "AL_SOFT_direct_channels_remix"},
    {&OpenALCapabilities::multichannel, "AL_EXT_MCFORMATS"},
    {&OpenALCapabilities::bFormat, "AL_EXT_BFORMAT"},
    {&OpenALCapabilities::uhj, "AL_SOFT_UHJ"},
    {&OpenALCapabilities::uhjExtended, "AL_SOFT_UHJ_ex"},
    {&OpenALCapabilities::sourceSpatialize, "AL_SOFT_source_spatialize"},
    {&OpenALCapabilities::sourceLatency, "AL_SOFT_source_latency"},
    {&OpenALCapabilities::events, "AL_SOFT_events"},
};

}  // namespace

// Names that come back null are skipped, so a position in the list of names need not be the index
// that the device uses. If the second of three has no name, names[1] belongs to index 2.
HrtfList::HrtfList(const OpenALLibrary& al, ALCdevice* device)
    : count(std::clamp(al.queryDeviceInt(device, ALC_NUM_HRTF_SPECIFIERS_SOFT).value_or(0), 0, kMaxHrtfs)) {
    // Bound locally, because the device pass builds this list before it binds the member function
    // of the same name.
    LPALCGETSTRINGISOFT nameOf = nullptr;
    al.BindForDevice(device, "alcGetStringiSOFT", nameOf);
    for (int i = 0; nameOf && i < count; ++i) {
        if (const char* name = nameOf(device, ALC_HRTF_SPECIFIER_SOFT, i)) names.emplace_back(name);
    }
}

void OpenALCapabilities::QueryMixer(const OpenALLibrary& al, ALCdevice* device) {
    // A query that fails leaves the field as it was, so the context pass cannot wipe out a figure
    // that the device pass has read.
    const auto query = [&](ALCenum what, ALCint& value) { value = al.queryDeviceInt(device, what).value_or(value); };
    query(ALC_MAJOR_VERSION, majorVersion);
    query(ALC_MINOR_VERSION, minorVersion);
    query(ALC_FREQUENCY, frequency);
    query(ALC_REFRESH, refresh);
    query(ALC_MONO_SOURCES, monoSources);
    query(ALC_STEREO_SOURCES, stereoSources);
    if (hrtf) hrtfs = HrtfList(al, device);
}

// Needs the flags to be probed already. Without the support function the three answers stay 0, as
// the reset at the start of the device pass left them.
void OpenALCapabilities::QuerySystemEvents(const OpenALLibrary& al, ALCdevice* device) {
    LPALCEVENTISSUPPORTEDSOFT supportOf = nullptr;
    al.BindForDevice(device, "alcEventIsSupportedSOFT", supportOf);
    if (!supportOf) return;
    defaultChangedEvent = supportOf(ALC_EVENT_TYPE_DEFAULT_DEVICE_CHANGED_SOFT, ALC_PLAYBACK_DEVICE_SOFT);
    deviceAddedEvent = supportOf(ALC_EVENT_TYPE_DEVICE_ADDED_SOFT, ALC_PLAYBACK_DEVICE_SOFT);
    deviceRemovedEvent = supportOf(ALC_EVENT_TYPE_DEVICE_REMOVED_SOFT, ALC_PLAYBACK_DEVICE_SOFT);
}

void OpenALCapabilities::probeDeviceExtensions(const OpenALLibrary& al, ALCdevice* device) {
    *this = {};
    for (const Extension& extension : kDeviceExtensions) {
        // A null device asks the runtime itself, which is tried only for the rows marked for it.
        this->*extension.present |=
            al.DeviceHas(device, extension.name) || (extension.ofRuntime && al.DeviceHas(nullptr, extension.name));
    }
    QueryMixer(al, device);
    // Stays empty if the query fails. An empty optional does not equal ALC_FALSE, so IsLost() then
    // says false.
    connected = al.queryDeviceInt(device, ALC_CONNECTED);
    if (systemEvents) QuerySystemEvents(al, device);

    // A function whose extension is absent is not looked up and stays null from the reset.
    const auto bind = [&](bool present, const char* name, auto& function) {
        if (present) al.BindForDevice(device, name, function);
    };
    bind(hrtf, "alcGetStringiSOFT", alcGetStringiSOFT);
    bind(hrtf, "alcResetDeviceSOFT", alcResetDeviceSOFT);
    bind(reopenDevice, "alcReopenDeviceSOFT", alcReopenDeviceSOFT);
    bind(deviceClock, "alcGetInteger64vSOFT", alcGetInteger64vSOFT);
    bind(loopback, "alcLoopbackOpenDeviceSOFT", alcLoopbackOpenDeviceSOFT);
    bind(loopback, "alcIsRenderFormatSupportedSOFT", alcIsRenderFormatSupportedSOFT);
    bind(loopback, "alcRenderSamplesSOFT", alcRenderSamplesSOFT);
}

void OpenALCapabilities::probeContextExtensions(const OpenALLibrary& al, ALCdevice* device) {
    for (const Extension& extension : kContextExtensions) this->*extension.present = al.ContextHas(extension.name);
    QueryMixer(al, device);
    queryDistanceModel(al);
    queryDeviceClock(al, device);
    if (hrtf) hrtfStatus = al.queryDeviceInt(device, ALC_HRTF_STATUS_SOFT);
    if (outputLimiter) limiterState = al.queryDeviceInt(device, ALC_OUTPUT_LIMITER_SOFT);
    if (outputMode) activeOutputMode = al.queryDeviceInt(device, ALC_OUTPUT_MODE_SOFT);

    const auto bind = [&](bool present, const char* name, auto& function) {
        if (present) al.BindForContext(device, name, function);
    };
    bind(deferredUpdates, "alDeferUpdatesSOFT", alDeferUpdatesSOFT);
    bind(deferredUpdates, "alProcessUpdatesSOFT", alProcessUpdatesSOFT);
    bind(sourceLatency, "alGetSourcedvSOFT", alGetSourcedvSOFT);
    bind(events, "alEventControlSOFT", alEventControlSOFT);
    bind(events, "alEventCallbackSOFT", alEventCallbackSOFT);
}

void OpenALCapabilities::queryDistanceModel(const OpenALLibrary& al) {
    ALint model = 0;
    // The model counts only if the call raised no error; otherwise AttenuatesByDistance() sees an
    // empty value and says false.
    distanceModel = al.Try([&] { al.alGetIntegerv(AL_DISTANCE_MODEL, &model); }) ? std::optional(model) : std::nullopt;
}

// Relies on the function that the device pass bound. The old reading is dropped first, so a
// failure leaves no stale clock behind.
void OpenALCapabilities::queryDeviceClock(const OpenALLibrary& al, ALCdevice* device) {
    clock.reset();
    if (!alcGetInteger64vSOFT) return;
    ALCint64SOFT values[2] = {};
    const auto query = [&](ALCenum what, ALCsizei count, ALCint64SOFT* out) {
        return al.TryOn(device, [&] { alcGetInteger64vSOFT(device, what, count, out); });
    };
    // One query for both values is preferred, since it takes them at the same moment. Otherwise
    // they are read one after the other, and both must succeed. Readings of 2500000000 and
    // 20000000 ns give 2.5 seconds and a latency of 20 ms.
    if (query(ALC_DEVICE_CLOCK_LATENCY_SOFT, 2, values) ||
        (query(ALC_DEVICE_CLOCK_SOFT, 1, &values[0]) && query(ALC_DEVICE_LATENCY_SOFT, 1, &values[1]))) {
        clock = {values[0], values[1]};
    }
}

std::string OpenALCapabilities::pcmLayoutSummary() const {
    std::string summary = multichannel ? "mono/stereo/quad/5.1/6.1/7.1" : "mono/stereo";
    if (uhj) summary += ", UHJ 2/3/4";
    if (bFormat) summary += ", B-Format 2D/3D";
    return summary;
}
