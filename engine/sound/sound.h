#pragma once

#include <cstdint>

#include "abi/client/sound.h"
#include "base/math/axis.h"

// The only door into the sound system. Without a back end every call does nothing, and gives 0. Main thread only.

void Snd_Initialize();
/// Also tells the client that sound is no longer started.
void Snd_Teardown();
/// Stops everything, and stays silent until the next Snd_StartRegistration.
void Snd_SuspendSounds();
void Snd_StartRegistration();
SoundHandle Snd_RegisterSample(const char* name, bool compressed);
void Snd_FrameUpdate(int milliseconds);
void Snd_SilenceAll();
void Snd_ClearMixBuffer();

/// A null origin makes the sound follow the entity. `channel` is a SoundChannel.
void Snd_StartSound(const Vec3* origin, int entity, int channel, SoundHandle sound);
void Snd_StartSoundScaled(const Vec3* origin, int entity, int channel, SoundHandle sound, float volume);
void Snd_StartLocalSound(SoundHandle sound, int channel);
void Snd_StartLocalSoundScaled(SoundHandle sound, int channel, float volume);

/// Marks every looping sound stale: those that are not added again this frame stop.
void Snd_ResetLoopingSounds();
void Snd_DropLoopingSounds(bool killAll);
void Snd_AddLoopingSound(int entity, Vec3 origin, Vec3 velocity, SoundHandle sound);
/// This one lasts until Snd_EndEntityLoop.
void Snd_AddRealLoopingSound(int entity, Vec3 origin, Vec3 velocity, SoundHandle sound);
void Snd_EndEntityLoop(int entity);

void Snd_SetListener(int entity, Vec3 origin, const Axis& axis, bool inWater);
void Snd_UpdateEntityPosition(int entity, Vec3 origin);

/// Either name may be null.
void Snd_StartBackgroundTrack(const char* intro, const char* loop);
void Snd_EndBackgroundTrack();

/// Queues PCM on the stream that cinematics use.
void Snd_RawSamples(int frames, int rate, int bytesPerSample, int channels, const uint8_t* data, float volume);
/// Makes that stream go on from the present moment, dropping what is queued.
void Snd_RestartRawStream();
void Snd_AddVoiceSamples(int client, int count, int rate, const int16_t* samples);

/// The samples that the mixer hands to CL_CaptureAudioSamples.
struct MixerFormat {
    int rate;  ///< In hertz.
    int channels;
    int bitsPerSample;
    bool floatingPoint;
};
/// False when the running back end feeds no samples to a video capture.
bool Snd_CaptureFormat(MixerFormat& format);

constexpr int kVoiceOverlayLines = 10;

/// What the debug overlay shows of the voices.
struct VoiceOverlayInfo {
    int32_t version;
    int32_t voiceSelected;  ///< 1 when the five figures at the end describe a voice.
    int32_t lineCount;
    char lines[kVoiceOverlayLines][128];
    float dry, wet;  ///< Gains.
    float occlusion;
    float pan;  ///< -1 to 1.
    float pitch;
};
static_assert(sizeof(VoiceOverlayInfo) == 1312);

/// Clears the record, and fills it when the back end has an overlay to show.
bool Snd_VoiceOverlayInfo(VoiceOverlayInfo& info);
