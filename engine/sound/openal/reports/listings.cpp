// What the runtime could offer. Without a running back end these load a runtime of their own.

#include "base/scope_exit.h"
#include "base/text/text.h"
#include "engine/common/print.h"
#include "engine/sound/openal/backend.h"
#include "engine/sound/openal/cvars.h"
#include "engine/sound/openal/device/names.h"
#include "engine/sound/openal/openal.h"

namespace {

// Prints the failure itself, so that callers only have to return.
bool LoadForListing(OpenALLibrary& al) {
    if (al.load()) return true;
    Com_ConsolePrintf("OpenAL library: unavailable\n");
    return false;
}

// A blank wanted name matches nothing, so an unset cvar or a missing active device marks no entry.
// Otherwise the comparison ignores case.
bool IsNamed(std::string_view name, std::string_view wanted) {
    return !B_Trim(wanted).empty() && B_SameTextNoCase(name, wanted);
}

/// The list holds terminated names, and then an empty one.
void PrintDeviceNames(const char* list, const char* defaultName, const char* activeName) {
    // Holds pointers into the caller's list, not copies, so the list has to stay valid until the
    // last line is printed. "A\0B\0\0" gives A and B; an empty string stops the loop at once and
    // leads to "none reported".
    std::vector<const char*> names;
    for (; *list; list += std::strlen(list) + 1) names.push_back(list);
    if (names.empty()) return Com_ConsolePrintf("Devices: none reported\n");

    Com_ConsolePrintf("Devices: %d\n", static_cast<int>(names.size()));
    int index = 0;
    for (const char* name : names) {
        const bool requested = IsNamed(name, sndCvars.device->text);
        const bool active = IsNamed(name, activeName);
        // One star covers both cases, and the tags tell which applies. A device that is requested
        // but not in use still gets the star, so there may be two starred lines.
        Com_ConsolePrintf("  %c [%d] %s%s%s%s\n", requested || active ? '*' : ' ', index++, name,
                          IsNamed(name, defaultName) ? " [default]" : "", requested ? " [requested]" : "",
                          active ? " [active]" : "");
    }
}

// Works on a runtime of its own and opens no device: a null device asks the library itself for its
// extensions and names. The active name comes from the caller, as this second runtime knows
// nothing of the running back end.
void OpenAL_ListPlaybackDevices(const char* activeName) {
    OpenALLibrary al;
    if (!LoadForListing(al)) return;
    // The list of all devices is preferred to the plain one. The same flag later picks the
    // specifier for the default name and for the list, so that both come from the same set of
    // names and the [default] tag can match.
    const bool listsAll = al.DeviceHas(nullptr, "ALC_ENUMERATE_ALL_EXT");
    const bool lists = listsAll || al.DeviceHas(nullptr, "ALC_ENUMERATION_EXT");
    // Stored as a string of its own, so the later query for the list cannot change it.
    const std::string defaultName =
        al.DeviceText(nullptr, listsAll ? ALC_DEFAULT_ALL_DEVICES_SPECIFIER : ALC_DEFAULT_DEVICE_SPECIFIER);

    Com_ConsolePrintf("OpenAL library: %s\n", al.Path());
    Com_ConsolePrintf("Enumeration: %s%s\n", Availability(lists), listsAll ? " (all devices)" : "");
    Com_ConsolePrintf("Requested device: %s\n", TextOr(sndCvars.device->text, "default"));
    Com_ConsolePrintf("Default device: %s\n", TextOr(defaultName.c_str(), "unknown"));
    Com_ConsolePrintf("Active device: %s\n", TextOr(activeName, "none"));
    // With neither extension an empty list is passed, which is printed as no devices reported.
    PrintDeviceNames(lists ? al.DeviceText(nullptr, listsAll ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER) : "",
                     defaultName.c_str(), activeName);
}

// Shared by the live and the offline listing. The reported count and the number of names are
// printed separately, because a runtime may give a count and yet no names.
void OpenAL_PrintHrtfList(bool available, const HrtfList& hrtfs) {
    Com_ConsolePrintf("ALC_SOFT_HRTF: %s\n", Availability(available));
    if (!available) return;
    Com_ConsolePrintf("HRTF count: %d\n", hrtfs.count);
    if (hrtfs.names.empty()) return Com_ConsolePrintf("Available HRTFs: none reported\n");

    Com_ConsolePrintf("Available HRTFs: %d\n", static_cast<int>(hrtfs.names.size()));
    const char* selection = sndCvars.hrtfId->text;
    int index = 0;
    for (const std::string& name : hrtfs.names) {
        // The cvar may hold an index or a name, so either match sets the star: "2" marks entry
        // [2], the third in the list, and a name marks the entry that equals it apart from case.
        Com_ConsolePrintf("  %c [%d] %s\n",
                          OpenAL_ParseIndex(selection) == index || IsNamed(name, selection) ? '*' : ' ', index,
                          name.c_str());
        ++index;
    }
}

// Reads only what the running device has already stored, so it neither loads a runtime nor
// disturbs playback.
void ListHrtfsLive(const OpenALDevice& device) {
    Com_ConsolePrintf("OpenAL library: %s\n", device.al.Path());
    Com_ConsolePrintf("Active device: %s\n", TextOr(device.activeName.c_str(), "unknown"));
    Com_ConsolePrintf("Requested HRTF: %s (id %s)\n", TextOr(sndCvars.hrtf->text, "auto"),
                      TextOr(sndCvars.hrtfId->text, "default"));
    Com_ConsolePrintf("Active HRTF status: %s\n", OpenAL_HrtfStatusName(device.capabilities.hrtfStatus));
    OpenAL_PrintHrtfList(device.capabilities.hrtf, device.capabilities.hrtfs);
}

// HRTFs are a property of a device, so unlike the device listing this one has to open a device for
// the duration of the call.
void OpenAL_ListHrtfsOffline() {
    OpenALLibrary al;
    if (!LoadForListing(al)) return;
    const char* requested = sndCvars.device->text;
    const char* error = nullptr;
    ALCdevice* device = al.OpenDevice(requested, error);
    // Only a named device is followed by a second try. With an empty name the first attempt was
    // already for the default, and repeating it would gain nothing.
    const bool fallsBack = !device && *requested;
    if (fallsBack) {
        Com_ConsolePrintf(
            "^3WARNING: requested OpenAL device '%s' could not be opened for HRTF listing; trying default\n",
            requested);
        device = al.OpenDevice(nullptr, error);
    }
    if (!device) return Com_ConsolePrintf("OpenAL device: unavailable\n");
    // Declared after the library, so it runs before the library is destroyed: the device is closed
    // while alcCloseDevice can still be called. It also stands after the null check, so there is
    // always a device to close.
    const ScopeExit close([&] { al.alcCloseDevice(device); });

    Com_ConsolePrintf("OpenAL library: %s\n", al.Path());
    Com_ConsolePrintf("Requested device: %s\n", TextOr(requested, "default"));
    Com_ConsolePrintf("Opened device: %s%s\n", TextOr(al.DeviceText(device, ALC_DEVICE_SPECIFIER), "unknown"),
                      fallsBack ? " [default fallback]" : "");
    const bool available = al.DeviceHas(device, "ALC_SOFT_HRTF");
    // The names are queried only if the extension is there. Otherwise an empty list is passed, and
    // the printing stops after the availability line.
    OpenAL_PrintHrtfList(available, available ? HrtfList(al, device) : HrtfList());
}

// Printed with Com_ConsolePrint, not the formatting variant: in a format string the "%A" of
// %AppData% would be taken for a conversion. Both branches of the hints command use it.
constexpr const char* kConfigFilesHint =
    "Config files: %AppData%\\alsoft.ini, or an app-local alsoft.ini beside the executable.\n";

// The version for a running back end. After the general advice it adds what this device supports
// and what is active, so that a change in a config file can be checked against it.
void printConfigHints(const OpenALCapabilities& has) {
    Com_ConsolePrintf("Zarn controls app-level startup requests with s_al* cvars; OpenAL Soft config files control "
                      "library-global behavior.\n");
    Com_ConsolePrint(kConfigFilesHint);
    Com_ConsolePrintf("High-value [general] options to inspect: stereo-mode, stereo-encoding, hrtf-mode, hrtf-size, "
                      "default-hrtf, resampler, period_size, periods, output-limiter, channels, sample-type.\n");
    Com_ConsolePrintf("Surround/ambisonic [decoder] options to inspect: hq-mode, distance-comp, nfc, speaker-dist, and "
                      "per-layout decoder files.\n");
    Com_ConsolePrintf("Backend-specific latency knobs are usually under [wasapi], [pipewire], [pulse], [alsa], or "
                      "[jack]. Change one setting at a time and verify with s_info.\n");
    // As in s_info, reopen support is judged by the loaded function, not by the extension flag.
    Com_ConsolePrintf("Live device support: disconnect query %s (state %s), reopen %s, system events %s.\n",
                      Availability(has.disconnect), OpenAL_ConnectionName(has.connected),
                      Availability(has.alcReopenDeviceSOFT), Availability(has.systemEvents));
    Com_ConsolePrintf("Live render support: HRTF %s (status %s), output mode %s (active %s), limiter %s (state %s), "
                      "resampler controlled by OpenAL Soft.\n",
                      Availability(has.hrtf), OpenAL_HrtfStatusName(has.hrtfStatus), Availability(has.outputMode),
                      OpenAL_OutputModeName(has.activeOutputMode), Availability(has.outputLimiter),
                      OpenAL_SwitchName(has.limiterState));
    Com_ConsolePrintf("Immersive asset support: %s\n", has.pcmLayoutSummary().c_str());
}

}  // namespace

// The back end may be absent. An empty active name then stands in for it, so no device is tagged
// as active, while the rest of the listing works the same.
void SndAL_ListDevices() {
    OpenALBackend* backend = OpenALBackend::instance();
    Com_ConsolePrintf("----- OpenAL Playback Devices -----\n");
    OpenAL_ListPlaybackDevices(backend ? backend->Device().activeName.c_str() : "");
    Com_ConsolePrintf("-----------------------------------\n");
}

// A running back end is asked directly. Only without one is a runtime loaded and a device opened,
// both for the length of the listing.
void SndAL_ListHrtfs() {
    Com_ConsolePrintf("----- OpenAL HRTFs -----\n");
    if (OpenALBackend* backend = OpenALBackend::instance()) {
        ListHrtfsLive(backend->Device());
    } else {
        OpenAL_ListHrtfsOffline();
    }
    Com_ConsolePrintf("------------------------\n");
}

// Support details need a device, so without a back end the user gets general option names and is
// told how to start one.
void SndAL_PrintConfigHints() {
    Com_ConsolePrintf("----- OpenAL Soft Configuration Hints -----\n");
    if (OpenALBackend* backend = OpenALBackend::instance()) {
        printConfigHints(backend->Device().capabilities);
    } else {
        Com_ConsolePrintf("OpenAL backend is not active; start it with s_backend openal and snd_restart for live "
                          "capability details.\n");
        Com_ConsolePrint(kConfigFilesHint);
        Com_ConsolePrintf(
            "Useful OpenAL Soft options include stereo-mode, stereo-encoding, hrtf-mode, hrtf-size, resampler, "
            "period_size, periods, output-limiter, channels, sample-type, and decoder hq-mode/distance-comp/nfc.\n");
    }
    Com_ConsolePrintf("-------------------------------------------\n");
}
