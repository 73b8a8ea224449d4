#pragma once

#include "engine/sound/openal/device/library.h"

/// The head-related transfer functions that a device can render with.
struct HrtfList {
    HrtfList() = default;
    HrtfList(const OpenALLibrary& al, ALCdevice* device);

    int count = 0;
    std::vector<std::string> names;  ///< May be fewer.
};

struct DeviceClock {
    int64_t timeNs;
    int64_t latencyNs;

    double Seconds() const { return static_cast<double>(timeNs) / 1e9; }
    double LatencyMs() const { return static_cast<double>(latencyNs) / 1e6; }
};

/// What a device and its context offer. An empty optional could not be read; a null function is missing.
struct OpenALCapabilities {
    /// Before the context exists, because it shapes the context's attributes.
    void probeDeviceExtensions(const OpenALLibrary& al, ALCdevice* device);
    void probeContextExtensions(const OpenALLibrary& al, ALCdevice* device);
    void queryDistanceModel(const OpenALLibrary& al);
    void queryDeviceClock(const OpenALLibrary& al, ALCdevice* device);

    bool IsLost() const { return connected == ALC_FALSE; }
    bool AttenuatesByDistance() const { return distanceModel.value_or(AL_NONE) != AL_NONE; }
    std::string pcmLayoutSummary() const;

    ALCint majorVersion = 0, minorVersion = 0;
    ALCint frequency = 0, refresh = 0, monoSources = 0, stereoSources = 0;

    // Extensions of the device.
    bool enumeration = false, hrtf = false, deviceClock = false, disconnect = false, reopenDevice = false;
    bool systemEvents = false, outputLimiter = false, outputMode = false, loopback = false;
    // Extensions of the context.
    bool events = false, deferredUpdates = false, directChannels = false, directChannelsRemix = false;
    bool multichannel = false, bFormat = false, uhj = false, uhjExtended = false;
    bool sourceSpatialize = false, sourceLatency = false;

    std::optional<ALCint> connected, hrtfStatus, limiterState, activeOutputMode;
    std::optional<ALint> distanceModel;
    std::optional<DeviceClock> clock;
    HrtfList hrtfs;
    ALCenum defaultChangedEvent = 0, deviceAddedEvent = 0, deviceRemovedEvent = 0;

    LPALCGETSTRINGISOFT alcGetStringiSOFT = nullptr;
    LPALCRESETDEVICESOFT alcResetDeviceSOFT = nullptr;
    LPALCREOPENDEVICESOFT alcReopenDeviceSOFT = nullptr;
    LPALCGETINTEGER64VSOFT alcGetInteger64vSOFT = nullptr;
    LPALDEFERUPDATESSOFT alDeferUpdatesSOFT = nullptr;
    LPALPROCESSUPDATESSOFT alProcessUpdatesSOFT = nullptr;
    LPALGETSOURCEDVSOFT alGetSourcedvSOFT = nullptr;
    // These are only reported.
    void *alcLoopbackOpenDeviceSOFT = nullptr, *alcIsRenderFormatSupportedSOFT = nullptr,
         *alcRenderSamplesSOFT = nullptr;
    void *alEventControlSOFT = nullptr, *alEventCallbackSOFT = nullptr;

private:
    void QueryMixer(const OpenALLibrary& al, ALCdevice* device);
    void QuerySystemEvents(const OpenALLibrary& al, ALCdevice* device);
};
