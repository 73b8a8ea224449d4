/*
 * Maps the general sound interface onto OpenAL objects. Samples are looked up in the registry and
 * handed to the spatial state, while music, raw audio and remote voices each go to a stream of
 * their own. Most calls reach through `playback_`, which exists only after start() has succeeded.
 */
#pragma once

#include "engine/sound/openal/streams/music_stream.h"
#include "engine/sound/openal/streams/remote_voice.h"
#include "engine/sound/openal/voices/spatial_state.h"

/// Plays everything through an OpenAL runtime, with reverb, occlusion and the Doppler effect where it has them.
class OpenALBackend final : public SoundBackend {
public:
    // Call once, before any other use. SndAL_Install hands the object out only if this returns
    // true.
    bool start();

    /// The running back end; null while another or none runs.
    static OpenALBackend* instance() { return dynamic_cast<OpenALBackend*>(Snd_ActiveBackend()); }
    OpenALDevice& Device() { return device_; }

    void startRegistration() override { samples_.beginRegistration(); }
    SoundHandle registerSample(const char* name) override { return samples_.S_FindName(name); }
    size_t sampleCount() const override { return samples_.Count(); }

    void startSound(const OneShotRequest& request) override {
        playback_->space.startVoice(request, samples_[request.sound]);
    }
    void addLoopingSound(const LoopRequest& request) override {
        playback_->space.addLoop(request, samples_[request.sound]);
    }
    // Passes true, where dropLoopingSounds(false) passes false to the same ExpireLoops;
    // dropLoopingSounds(true) ends the loops outright.
    void resetLoopingSounds() override { playback_->space.ExpireLoops(true); }
    void dropLoopingSounds(bool killAll) override;
    void endEntityLoop(int entity) override { playback_->space.EndLoop(entity); }

    void setListener(const Listener& listener) override { playback_->space.SetListener(listener); }
    int listenerEntity() const override { return playback_->space.CurrentListener().entity; }
    void updateEntityPosition(int entity, Vec3 origin) override { playback_->space.SetEntityOrigin(entity, origin); }

    void startBackgroundTrack(const char* intro, const char* loop) override { playback_->music.Start(intro, loop); }
    void endBackgroundTrack() override { playback_->music.stopMusic(); }
    void rawSamples(const PcmView& pcm, float volume) override { playback_->raw.queueStreamPcm(pcm, volume); }
    // Stopping is enough: rawSamples queues into the same stream afterwards.
    void restartRawStream() override { playback_->raw.stop(); }
    void addVoiceSamples(int client, int rate, std::span<const int16_t> samples) override {
        playback_->speech.queueRemoteVoice(client, rate, samples);
    }

    bool frameUpdate(int milliseconds) override;
    void clearMixBuffer() override;

    void printBackendInfo() override;
    void printSampleList() const override { samples_.printSampleList(); }
    bool voiceOverlayInfo(VoiceOverlayInfo& info) const override;
    bool dumpSpatialDebug() const override;

private:
    void WarnOfMissingExtensions() const;

    /// All that needs the sources.
    struct Playback {
        // The owner's device, sources and buffers must be ready, as the members are built from
        // them. Both source names must be nonzero, which start() checks.
        Playback(OpenALBackend& owner, ALuint musicSource, ALuint rawSource);

        OpenALSpatialState space;
        MusicStream music;
        OpenALStream raw;
        RemoteVoice speech;
    };

    // In the order in which they depend on each other: a buffer cannot be deleted while a source holds it.
    OpenALDevice device_;
    // This and the members below are built from `device_`, so it has to be declared before them.
    SampleRegistry samples_{device_};
    StreamBufferPool buffers_{device_.al};
    SourcePool sources_{device_};
    // Declared last and so destroyed first, while the sources, buffers and device that it refers
    // to still exist. It is optional because its sources can be generated only once the device is
    // open.
    std::optional<Playback> playback_;
};
