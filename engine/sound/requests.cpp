// Checks what the rest of the engine asks for, and hands it to the back end.

#include "abi/game/limits.h"
#include "base/text/path.h"
#include "engine/common/error.h"
#include "engine/common/print.h"
#include "engine/sound/backend.h"

namespace {

// Both ends are accepted. Snd_AddVoiceSamples drops a packet whose rate lies outside them instead
// of clamping it.
constexpr int kMinVoiceRate = 8000;
constexpr int kMaxVoiceRate = 192000;

/// The back end, if it may make a sound now.
SoundBackend* Audible() { return Snd_IsSuspended() ? nullptr : Snd_ActiveBackend(); }

// A handle is checked against the sample count of the back end that runs now, so one kept from an
// earlier back end can fail here. Failure only prints; the caller has to give up by itself.
bool IsRegistered(const SoundBackend& backend, SoundHandle sound, const char* caller) {
    if (B_InRange(sound, backend.sampleCount())) return true;
    Com_ConsolePrintf("^3%s: handle %i out of range\n", caller, sound);
    return false;
}

// Serves both kinds of loop, which differ only in the request's last field. A bad handle is
// reported, but a bad entity number is dropped without a word.
void AddLoop(const LoopRequest& request, const char* caller) {
    SoundBackend* backend = Audible();
    if (backend && IsRegistered(*backend, request.sound, caller) && IsEntityNumber(request.entity))
        backend->addLoopingSound(request);
}

}  // namespace

// The name is checked before the back end, so a null or empty name is reported even when there is
// no sound. Every refusal gives kDefaultSound, never an error. The second argument is ignored.
SoundHandle Snd_RegisterSample(const char* name, bool) {
    SoundBackend* backend = Snd_ActiveBackend();
    if (!name || !*name) {
        Com_ConsolePrintf("NULL sound\n");
    } else if (!backend) {
        return kDefaultSound;
    } else if (std::strlen(name) >= kMaxGamePath) {
        Com_ConsolePrintf("Sound name exceeds MAX_BPATH\n");
    } else if (*name == '*') {
        Com_ConsolePrintf("^3WARNING: Tried to load player sound directly: %s\n", name);
    } else {
        // Runs before every registration and not once per batch, so a back end has to accept it
        // again and again.
        backend->startRegistration();
        return backend->registerSample(name);
    }
    return kDefaultSound;
}

void Snd_FrameUpdate(int milliseconds) {
    // A back end that returns false from its update ends the whole sound system. The update also
    // runs while sounds are suspended, since it doesn't go through Audible().
    if (SoundBackend* backend = Snd_ActiveBackend(); backend && !backend->frameUpdate(milliseconds)) Snd_Teardown();
}

void Snd_SilenceAll() {
    // The track ends first; in the other order it would still be running when the buffer had just
    // been cleared.
    Snd_EndBackgroundTrack();
    Snd_ClearMixBuffer();
}

void Snd_ClearMixBuffer() {
    if (SoundBackend* backend = Snd_ActiveBackend()) backend->clearMixBuffer();
}

void Snd_StartSound(const Vec3* origin, int entity, int channel, SoundHandle sound) {
    Snd_StartSoundScaled(origin, entity, channel, sound, 1);
}

// The entity matters only when there is no origin to place the sound, and then a bad number raises
// an error. With an origin the number is passed on unchecked. While suspended, nothing is checked
// at all.
void Snd_StartSoundScaled(const Vec3* origin, int entity, int channel, SoundHandle sound, float volume) {
    SoundBackend* backend = Audible();
    if (!backend) return;
    if (!origin && !IsEntityNumber(entity)) Com_RaiseError(kErrorDrop, "S_StartSound: bad entitynum %i", entity);
    if (!IsRegistered(*backend, sound, "S_StartSound")) return;
    backend->startSound({origin, entity, channel, sound, B_ClampFloat(0, kMaxVolume, volume)});
}

void Snd_StartLocalSound(SoundHandle sound, int channel) { Snd_StartLocalSoundScaled(sound, channel, 1); }

void Snd_StartLocalSoundScaled(SoundHandle sound, int channel, float volume) {
    const SoundBackend* backend = Audible();
    // The handle is checked here as well as in Snd_StartSoundScaled, so that the message names
    // this caller.
    if (!backend || !IsRegistered(*backend, sound, "S_StartLocalSound")) return;
    Snd_StartSoundScaled(nullptr, backend->listenerEntity(), channel, sound, volume);
}

void Snd_ResetLoopingSounds() {
    if (SoundBackend* backend = Snd_ActiveBackend()) backend->resetLoopingSounds();
}

// Like the other calls that only keep loops, listener and positions up to date, this one uses
// Snd_ActiveBackend() and so works during suspension.
void Snd_DropLoopingSounds(bool killAll) {
    if (SoundBackend* backend = Snd_ActiveBackend()) backend->dropLoopingSounds(killAll);
}

void Snd_AddLoopingSound(int entity, Vec3 origin, Vec3 velocity, SoundHandle sound) {
    AddLoop({entity, origin, velocity, sound, false}, "S_AddLoopingSound");
}

void Snd_AddRealLoopingSound(int entity, Vec3 origin, Vec3 velocity, SoundHandle sound) {
    AddLoop({entity, origin, velocity, sound, true}, "S_AddRealLoopingSound");
}

void Snd_EndEntityLoop(int entity) {
    if (SoundBackend* backend = Snd_ActiveBackend(); backend && IsEntityNumber(entity)) backend->endEntityLoop(entity);
}

// A bad entity number leaves the listener as it was. The last argument is ignored.
void Snd_SetListener(int entity, Vec3 origin, const Axis& axis, bool) {
    if (SoundBackend* backend = Snd_ActiveBackend(); backend && IsEntityNumber(entity))
        backend->setListener({entity, origin, axis});
}

void Snd_UpdateEntityPosition(int entity, Vec3 origin) {
    SoundBackend* backend = Snd_ActiveBackend();
    if (!backend) return;
    // Stricter than Snd_SetListener: a bad number raises an error here, even while sounds are
    // suspended.
    if (!IsEntityNumber(entity)) Com_RaiseError(kErrorDrop, "S_UpdateEntityPosition: bad entitynum %i", entity);
    backend->updateEntityPosition(entity, origin);
}

// No intro means stop. Without a loop name the intro repeats: ("a", "") starts "a" followed by
// "a".
void Snd_StartBackgroundTrack(const char* intro, const char* loop) {
    if (!intro || !*intro) return Snd_EndBackgroundTrack();
    if (SoundBackend* backend = Snd_ActiveBackend()) backend->startBackgroundTrack(intro, loop && *loop ? loop : intro);
}

void Snd_EndBackgroundTrack() {
    if (SoundBackend* backend = Snd_ActiveBackend()) backend->endBackgroundTrack();
}

void Snd_RawSamples(int frames, int rate, int bytesPerSample, int channels, const uint8_t* data, float volume) {
    SoundBackend* backend = Audible();
    if (!backend || !data || frames <= 0 || rate <= 0 || channels <= 0 || (bytesPerSample != 1 && bytesPerSample != 2))
        return;
    // Data of more than one channel is taken as signed, which matters only for 8-bit values: the
    // byte 128 is silence (0) in mono, but -32768 in stereo. The view borrows `data`, and the
    // volume is passed on unclamped.
    backend->rawSamples({{rate, bytesPerSample, channels, frames}, data, channels > 1}, volume);
}

void Snd_RestartRawStream() {
    if (SoundBackend* backend = Snd_ActiveBackend()) backend->restartRawStream();
}

void Snd_AddVoiceSamples(int client, int count, int rate, const int16_t* samples) {
    SoundBackend* backend = Audible();
    if (!backend || !IsClientNumber(client) || !samples || count <= 0 || rate < kMinVoiceRate || rate > kMaxVoiceRate)
        return;
    backend->addVoiceSamples(client, rate, {samples, static_cast<size_t>(count)});
}

bool Snd_CaptureFormat(MixerFormat& format) {
    // Not gated by suspension, so a capture can learn the format while nothing may sound.
    const SoundBackend* backend = Snd_ActiveBackend();
    return backend && backend->captureFormat(format);
}

bool Snd_VoiceOverlayInfo(VoiceOverlayInfo& info) {
    info = {};
    const SoundBackend* backend = Snd_ActiveBackend();
    return backend && backend->voiceOverlayInfo(info);
}
