#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/sound/openal/device/api.h"

/// The runtimes to try, best first: those beside the program, then the system's.
std::vector<std::string> OpenAL_RuntimeCandidates(std::string_view programFolder);

// clang-format off
#define ZARN_OPENAL_FUNCTIONS(X) \
    X(alGetError) X(alGetString) X(alGetIntegerv) X(alIsExtensionPresent) X(alGetProcAddress) \
    X(alGenBuffers) X(alDeleteBuffers) X(alBufferData) X(alGenSources) X(alDeleteSources) \
    X(alSourcePlay) X(alSourceStop) X(alSourcePause) X(alSourcei) X(alSource3i) X(alSourcef) X(alSource3f) \
    X(alSourceQueueBuffers) X(alSourceUnqueueBuffers) X(alGetSourcei) X(alListenerf) X(alListener3f) X(alListenerfv) \
    X(alDistanceModel) X(alDopplerFactor) X(alSpeedOfSound) \
    X(alcOpenDevice) X(alcCloseDevice) X(alcCreateContext) X(alcDestroyContext) X(alcMakeContextCurrent) \
    X(alcGetError) X(alcGetIntegerv) X(alcIsExtensionPresent) X(alcGetProcAddress) X(alcGetString)
// clang-format on

/// An OpenAL runtime that is loaded for as long as this lives, with the functions of OpenAL 1.1 that we need.
class OpenALLibrary {
public:
    OpenALLibrary() = default;
    OpenALLibrary(const OpenALLibrary&) = delete;
    ~OpenALLibrary() { unload(); }

    /// Prefers a runtime beside the program to the system's.
    bool load();
    const char* Path() const { return path_.c_str(); }

#define ZARN_DECLARE(name) decltype(&::name) name = nullptr;
    ZARN_OPENAL_FUNCTIONS(ZARN_DECLARE)
#undef ZARN_DECLARE

    /// Runs calls of the context, and tells whether they raised no error.
    bool Try(auto calls) const {
        alGetError();
        calls();
        return alGetError() == AL_NO_ERROR;
    }
    /// The same for calls of a device.
    bool TryOn(ALCdevice* device, auto calls) const {
        alcGetError(device);
        calls();
        return alcGetError(device) == ALC_NO_ERROR;
    }
    /// Makes one object with a function such as alGenBuffers; 0 when that fails.
    ALuint Generate(void (*generate)(ALsizei, ALuint*)) const;

    /// Null for the default device. On failure `error` names the reason.
    ALCdevice* OpenDevice(const char* name, const char*& error) const;
    /// Empty when there is none.
    const char* DeviceText(ALCdevice* device, ALCenum what) const;
    std::optional<ALCint> queryDeviceInt(ALCdevice* device, ALCenum what) const;
    /// A null device asks for the extensions of the runtime itself.
    bool DeviceHas(ALCdevice* device, const char* extension) const;
    bool ContextHas(const char* extension) const;

    /// These look up a function of an extension. It is null when it is missing.
    template <typename Function>
    void BindForDevice(ALCdevice* device, const char* name, Function*& function) const {
        void* found = alcGetProcAddress(device, name);
        function = reinterpret_cast<Function*>(found ? found : alGetProcAddress(name));
    }
    template <typename Function>
    void BindForContext(ALCdevice* device, const char* name, Function*& function) const {
        void* found = alGetProcAddress(name);
        function = reinterpret_cast<Function*>(found ? found : alcGetProcAddress(device, name));
    }

private:
    bool TryCandidate(const std::string& path);
    void unload();

    void* module_ = nullptr;
    std::string path_;
};
