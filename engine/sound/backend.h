#pragma once

#include "engine/sound/pcm.h"
#include "engine/sound/sound.h"

/// Always the first sample to be registered, and what stands in for one that is missing.
constexpr SoundHandle kDefaultSound = 0;
constexpr const char* kDefaultSoundName = "sound/feedback/hit.wav";
constexpr size_t kMaxSamples = 4096;
constexpr size_t kMaxOneShots = 96;

/// A sound has its full volume up to the first distance and has faded out at the second, in map units.
constexpr float kSoundNearDistance = 80;
constexpr float kSoundFarDistance = 1330;
/// No volume setting or scale goes beyond this.
constexpr float kMaxVolume = 2;

struct OneShotRequest {
    const Vec3* origin;  ///< Null to follow the entity.
    int entity;
    int channel;
    SoundHandle sound;
    float volume;
};

struct LoopRequest {
    int entity;
    Vec3 origin;
    Vec3 velocity;
    SoundHandle sound;
    bool lasting;  ///< It need not be added again in every frame.
};

struct Listener {
    int entity = 0;
    Vec3 origin = kVecZero;
    Axis axis = kIdentityAxis;
};

/// A way to make sound, from its start to its destruction. The front end has checked handles, entity numbers and names
/// before they get here, and asks for no sound while it is suspended.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;

    /// Makes sure that the default sample is registered.
    virtual void startRegistration() = 0;
    virtual SoundHandle registerSample(const char* name) = 0;
    virtual size_t sampleCount() const = 0;

    virtual void startSound(const OneShotRequest& request) = 0;
    virtual void addLoopingSound(const LoopRequest& request) = 0;
    virtual void resetLoopingSounds() = 0;
    virtual void dropLoopingSounds(bool killAll) = 0;
    virtual void endEntityLoop(int entity) = 0;

    virtual void setListener(const Listener& listener) = 0;
    virtual int listenerEntity() const = 0;
    virtual void updateEntityPosition(int entity, Vec3 origin) = 0;

    /// Neither name is empty.
    virtual void startBackgroundTrack(const char* intro, const char* loop) = 0;
    virtual void endBackgroundTrack() = 0;
    virtual void rawSamples(const PcmView& pcm, float volume) = 0;
    virtual void restartRawStream() = 0;
    virtual void addVoiceSamples(int client, int rate, std::span<const int16_t> samples) = 0;

    /// False when the device has failed for good.
    virtual bool frameUpdate(int milliseconds) = 0;
    /// Stops all but the music.
    virtual void clearMixBuffer() = 0;

    virtual void printBackendInfo() = 0;
    virtual void printSampleList() const = 0;

    // A back end without one of these answers false.
    virtual bool captureFormat(MixerFormat&) const { return false; }
    virtual bool voiceOverlayInfo(VoiceOverlayInfo&) const { return false; }
    virtual bool dumpSpatialDebug() const { return false; }
};

/// Null without one.
SoundBackend* Snd_ActiveBackend();
/// From the start, and from Snd_SuspendSounds, until Snd_StartRegistration.
bool Snd_IsSuspended();
