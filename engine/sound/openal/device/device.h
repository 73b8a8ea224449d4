#pragma once

#include "base/math/axis.h"
#include "engine/sound/openal/device/attributes.h"
#include "engine/sound/openal/device/effects.h"

/// A map unit is an inch.
constexpr float kMetersPerUnit = 0.0254f;

/// The runtime, the playback device and its context, with the settings that hold for the whole context.
class OpenALDevice {
public:
    OpenALDevice() = default;
    OpenALDevice(const OpenALDevice&) = delete;
    ~OpenALDevice() { closeDevice(); }

    bool Open();

    /// Sends the volume and the Doppler settings when they have changed.
    void ApplySettings();
    void placeListener(Vec3 origin, Vec3 velocity, const Axis& axis) const;
    /// The rate that streams are converted to.
    int MixRate() const;

    /// Looks once a second whether the device is still there, and tries to get it back. False while it is not.
    bool pollDeviceConnection(int elapsedMs);
    /// The command "s_alRecoverDevice".
    void RecoverOnRequest(bool force);

    /// Reads the connection and the clock anew.
    void RefreshStatus();
    void printCapabilityMatrix() const;

    OpenALLibrary al;
    OpenALCapabilities capabilities;
    OpenALEffects effects{al};

    std::string requestedName;  ///< Empty for the system's default.
    std::string activeName;
    bool deviceFellBack = false;
    const char* contextLabel = "not-created";  ///< Which attributes the context accepted.
    bool contextFellBack = false;

private:
    bool OpenPlaybackDevice();
    bool createContext();
    bool tryCreateContext(const ALCint* attributes, const char* label, bool fallback);
    /// Also makes the context this thread's own, where the runtime allows it: each call then finds its context
    /// without taking the runtime's lock on all of its contexts.
    bool MakeCurrent(ALCcontext* context);
    void applyDistanceModel();
    void ConfigureContext();
    void closeDevice();

    bool queryConnected();
    bool recoverDevice(bool force);
    bool TryRecovery(const char* method, auto attempt);
    void reapplyAfterRecovery();

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    PFNALCSETTHREADCONTEXTPROC alcSetThreadContext_ = nullptr;
    RequestedAttributes requested_;
    ALint requestedDistanceModel_ = AL_INVERSE_DISTANCE_CLAMPED;

    struct ListenerSettings {
        float gain, dopplerFactor, speedOfSound;
        bool operator==(const ListenerSettings&) const = default;
    };
    std::optional<ListenerSettings> applied_;

    int sincePollMs_ = 0;
    int recoveryCooldownMs_ = 0;
    bool disconnected_ = false;
};
