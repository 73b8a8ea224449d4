/*
 * Opens a playback device, creates a context on it and sends the settings that hold for the whole
 * context. Opening goes through library, device, device extensions, context, effects and settings
 * in that order, as each step needs the ones before it. A refused device or context is tried again
 * with a plainer request, and the outcome is kept for reports. Closing takes things down in the
 * reverse order.
 */
#include "engine/sound/openal/device/device.h"

#include "engine/common/print.h"
#include "engine/sound/backend.h"
#include "engine/sound/openal/cvars.h"
#include "engine/sound/openal/device/names.h"

namespace {

constexpr const char* kThreadContextExtension = "ALC_EXT_thread_local_context";

}  // namespace

// After a failure, whatever was opened stays in the members, and the destructor closes it.
bool OpenALDevice::Open() {
    if (!al.load() || !OpenPlaybackDevice()) return false;
    capabilities.probeDeviceExtensions(al, device_);
    if (!createContext()) return false;
    effects.probeEfx(device_);
    ConfigureContext();
    return true;
}

// The effects go first, while their context is still current. The context must not be current when
// it is destroyed, and a device cannot be closed while it still has a context.
void OpenALDevice::closeDevice() {
    if (context_) {
        effects.Release();
        MakeCurrent(nullptr);
        al.alcDestroyContext(context_);
    }
    if (device_) al.alcCloseDevice(device_);
}

bool OpenALDevice::OpenPlaybackDevice() {
    requestedName = sndCvars.device->text;
    const char* error = nullptr;
    device_ = al.OpenDevice(requestedName.c_str(), error);
    if (device_) return true;
    // An empty name already meant the system's default, so there is nothing else to try.
    if (requestedName.empty()) {
        Com_ConsolePrintf("^3WARNING: system default OpenAL playback device could not be opened (%s)\n", error);
        return false;
    }

    Com_ConsolePrintf(
        "^3WARNING: requested OpenAL device '%s' could not be opened (%s); trying system default device\n",
        requestedName.c_str(), error);
    device_ = al.OpenDevice(nullptr, error);
    deviceFellBack = device_ != nullptr;
    if (!device_)
        Com_ConsolePrintf(
            "^3WARNING: system default OpenAL device could not be opened after requested-device failure (%s)\n", error);
    return device_ != nullptr;
}

// Tries all the wishes, then none of the optional ones, then no attribute list at all. requested_
// ends up with the wishes of the last attempt.
bool OpenALDevice::createContext() {
    requested_ = OpenAL_RequestedAttributes(capabilities, true);
    const AttributeList full = buildContextAttributes(requested_);
    if (tryCreateContext(full.data(), "requested", false)) return true;

    requested_ = {};
    // If the device had no optional wishes to drop, the list is the same and would only be refused
    // again, so this step is skipped.
    if (const AttributeList standard = buildContextAttributes(requested_); standard != full) {
        Com_ConsolePrintf("^3WARNING: retrying OpenAL context without HRTF/output-mode/output-limiter attributes\n");
        if (tryCreateContext(standard.data(), "standard", true)) return true;
    }
    Com_ConsolePrintf("^3WARNING: retrying OpenAL context with default attributes\n");
    return tryCreateContext(nullptr, "default", true);
}

bool OpenALDevice::tryCreateContext(const ALCint* attributes, const char* label, bool fallback) {
    const auto error = [&] { return OpenAL_AlcErrorName(al.alcGetError(device_)); };
    // Clears an older error, so that the one printed below belongs to this attempt.
    al.alcGetError(device_);
    ALCcontext* context = al.alcCreateContext(device_, attributes);
    if (!context) {
        Com_ConsolePrintf("^3WARNING: OpenAL context creation failed for %s attributes (%s)\n", label, error());
        return false;
    }
    if (!MakeCurrent(context)) {
        Com_ConsolePrintf("^3WARNING: OpenAL context activation failed for %s attributes (%s)\n", label, error());
        al.alcDestroyContext(context);
        return false;
    }
    // Set only once the context exists and is current, so closeDevice() does not meet one that was
    // already destroyed here.
    context_ = context;
    contextLabel = label;
    contextFellBack = fallback;
    return true;
}

bool OpenALDevice::MakeCurrent(ALCcontext* context) {
    if (!al.alcMakeContextCurrent(context)) return false;
    if (!alcSetThreadContext_ &&
        (al.DeviceHas(device_, kThreadContextExtension) || al.DeviceHas(nullptr, kThreadContextExtension))) {
        al.BindForDevice(device_, "alcSetThreadContext", alcSetThreadContext_);
    }
    // A thread's own context takes precedence over that of the process, so both must be changed
    // together. With null, this also lets go of the context before it is destroyed.
    if (alcSetThreadContext_) alcSetThreadContext_(context);
    return true;
}

void OpenALDevice::ConfigureContext() {
    capabilities.probeContextExtensions(al, device_);
    activeName = al.DeviceText(device_, ALC_DEVICE_SPECIFIER);
    applyDistanceModel();
    // A new context starts with default values. Without the reset, unchanged settings would count
    // as sent and would not reach it.
    applied_.reset();
    ApplySettings();
    // The property belongs to the effects extension. With it, 100 map units count as 2.54 metres.
    if (effects.available) al.Try([&] { al.alListenerf(AL_METERS_PER_UNIT, kMetersPerUnit); });
    placeListener(kVecZero, kVecZero, kIdentityAxis);
}

void OpenALDevice::applyDistanceModel() {
    requestedDistanceModel_ = OpenAL_ParseDistanceModel();
    if (!al.Try([&] { al.alDistanceModel(requestedDistanceModel_); })) {
        Com_ConsolePrintf("^3WARNING: OpenAL rejected distance model '%s'; retrying inverse_clamped\n",
                          OpenAL_DistanceModelName(requestedDistanceModel_));
        requestedDistanceModel_ = AL_INVERSE_DISTANCE_CLAMPED;
        al.alDistanceModel(requestedDistanceModel_);
    }
    // Reads the model back, so that the capabilities show what the context really uses.
    capabilities.queryDistanceModel(al);
}

void OpenALDevice::ApplySettings() {
    const ListenerSettings settings = {B_ClampFloat(0, kMaxVolume, sndCvars.volume->value), OpenAL_DopplerFactor(),
                                       OpenAL_SpeedOfSound()};
    if (applied_ == settings) return;
    applied_ = settings;
    al.Try([&] {
        al.alListenerf(AL_GAIN, settings.gain);
        al.alDopplerFactor(settings.dopplerFactor);
        al.alSpeedOfSound(settings.speedOfSound);
    });
}

void OpenALDevice::placeListener(Vec3 origin, Vec3 velocity, const Axis& axis) const {
    const Vec3 forward = axis[kAxisForward], up = axis[kAxisUp];
    const float orientation[] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    al.alListener3f(AL_POSITION, origin.x, origin.y, origin.z);
    al.alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z);
    al.alListenerfv(AL_ORIENTATION, orientation);
    // Drops any error from these calls, so that a later check does not take it for its own.
    al.alGetError();
}

// A rate outside 8000 to 192000 Hz, such as the 0 of a failed query, gives way to the requested
// one; 48000 is used as it is.
int OpenALDevice::MixRate() const {
    const int rate = capabilities.frequency;
    return rate >= kMinMixRate && rate <= kMaxMixRate ? rate : OpenAL_RequestedMixRate();
}

void OpenALDevice::RefreshStatus() {
    queryConnected();
    capabilities.queryDeviceClock(al, device_);
}
