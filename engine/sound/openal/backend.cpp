/*
 * Brings up the OpenAL back end and drives it each frame. Installation opens the device, reserves
 * sources and buffers, and only then builds the playback objects that borrow them. The frame
 * update checks the device first, then applies settings, updates the spatial voices and finally
 * feeds the streams.
 */
#include "engine/sound/openal/backend.h"

#include "engine/common/print.h"
#include "engine/sound/audibility.h"
#include "engine/sound/openal/cvars.h"
#include "engine/sound/openal/device/names.h"
#include "engine/sound/openal/openal.h"

namespace {

bool Allocated(bool succeeded, const char* what) {
    if (!succeeded) Com_ConsolePrintf("^3WARNING: OpenAL could not allocate %s\n", what);
    return succeeded;
}

}  // namespace

// A back end that fails to start is destroyed on return, which releases whatever it had acquired.
// The null result makes the caller try the legacy back end.
std::unique_ptr<SoundBackend> SndAL_Install() {
    OpenAL_RegisterCvars();
    auto backend = std::make_unique<OpenALBackend>();
    if (backend->start()) return backend;
    Com_ConsolePrintf("^3WARNING: OpenAL device initialization did not complete\n");
    return nullptr;
}

void SndAL_RecoverDevice(bool force) {
    if (OpenALBackend* backend = OpenALBackend::instance()) return backend->Device().RecoverOnRequest(force);
    Com_ConsolePrintf("OpenAL device recovery unavailable for backend '%s'\n", sndCvars.backendActive->text);
}

OpenALBackend::Playback::Playback(OpenALBackend& owner, ALuint musicSource, ALuint rawSource)
    : space(owner.device_, owner.sources_),
      music(OpenALStream(owner.device_, owner.sources_, owner.buffers_, musicSource)),
      raw(owner.device_, owner.sources_, owner.buffers_, rawSource),
      speech(owner.device_, owner.sources_, owner.buffers_) {}

// On false `playback_` is still empty, so the object must not be used for playing anything.
bool OpenALBackend::start() {
    if (!device_.Open()) return false;
    // The two stream sources are taken before the gameplay voices, so the voices cannot use up
    // what music and raw audio require.
    const ALuint musicSource = sources_.genSource();
    const ALuint rawSource = sources_.genSource();
    // The checks stop at the first failure, so only one of these warnings is printed.
    if (!Allocated(musicSource && rawSource, "the required music/raw stream sources") ||
        !Allocated(sources_.GenerateVoiceSources(), "any gameplay voice sources") ||
        !Allocated(buffers_.Prepare(), "the required streaming buffers")) {
        return false;
    }
    device_.printCapabilityMatrix();
    WarnOfMissingExtensions();
    playback_.emplace(*this, musicSource, rawSource);
    return true;
}

void OpenALBackend::WarnOfMissingExtensions() const {
    const OpenALCapabilities& has = device_.capabilities;
    if (!has.hrtf && !has.outputMode && !has.loopback) {
        Com_ConsolePrintf("^3WARNING: the active OpenAL runtime (%s / %s) has no OpenAL Soft extensions; HRTF and "
                          "parts of the spatial filter set are unavailable.\n",
                          device_.al.Path(), TextOr(device_.activeName.c_str(), "unknown device"));
        Com_ConsolePrintf("^3         Install OpenAL Soft or place its soft_oal.dll (or OpenAL32.dll) next to the "
                          "executable, then run snd_restart.\n");
    }
    if (sndCvars.spatializeStereo->integer && !has.sourceSpatialize) {
        Com_ConsolePrintf("^3WARNING: s_alSpatializeStereo requested, but AL_SOFT_source_spatialize is unavailable; "
                          "stereo world samples will stay direct\n");
    }
}

void OpenALBackend::dropLoopingSounds(bool killAll) {
    if (killAll) return playback_->space.EndAllLoops();
    playback_->space.ExpireLoops(false);
}

// Music is left alone here; it has its own stop, endBackgroundTrack.
void OpenALBackend::clearMixBuffer() {
    playback_->space.stopAll();
    playback_->raw.stop();
    playback_->speech.resetLaneStreams();
}

bool OpenALBackend::frameUpdate(int milliseconds) {
    // Without a usable connection the rest of the frame is skipped, yet the result is still true.
    if (!device_.pollDeviceConnection(milliseconds)) return true;
    const bool muted = Snd_IsFocusMuted();
    device_.ApplySettings();

    const OpenALCapabilities& has = device_.capabilities;
    // Deferring lets the runtime apply the voice changes together. Processing is called only if
    // deferring succeeded, so the two calls stay paired.
    const bool batched = has.alDeferUpdatesSOFT && has.alProcessUpdatesSOFT && device_.al.Try(has.alDeferUpdatesSOFT);
    playback_->space.updateVoices(muted);
    if (batched) has.alProcessUpdatesSOFT();

    // Muting sets the gain to zero and does not stop the stream, so queued audio is kept.
    playback_->raw.setGain(muted ? 0 : 1, true);
    playback_->speech.Update(muted);
    playback_->music.Update(muted);
    return true;
}
