/*
 * Joins sample storage, one-shots, loops, raw audio, voices and music into one backend that mixes
 * in software. Open must accept the device's format first, and startRegistration must create the
 * sample store before sounds are registered or started. Between mixes, setListener works out the
 * volumes. Each frameUpdate then advances the shared clock, brings the sources up to date and
 * paints block by block, converting each block into the device's ring and handing over any part
 * that a capture wants.
 */
#include <utility>
#include <vector>

#include "base/scope_exit.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/sound/audibility.h"
#include "engine/sound/host.h"
#include "engine/sound/legacy/cvars.h"
#include "engine/sound/legacy/legacy.h"
#include "engine/sound/legacy/one_shots.h"
#include "engine/sound/legacy/streams.h"

namespace {

constexpr size_t kPaintBlockFrames = 4096;
constexpr int kUsualMusicRate = 22050;

// The mixing code divides by these values and computes ring offsets from them. The bit depth is
// checked before it is used as a divisor, and the bound on frames, 134217727 at 16 bits, keeps the
// later product of frames and channels from overflowing. Transfer wraps at the sample count, so
// that count must match the product exactly.
bool IsSafeFormat(const SoundDmaState& ring) {
    const bool knownValues = ring.isFloat ? ring.sampleBits == 32 : ring.sampleBits == 8 || ring.sampleBits == 16;
    return knownValues && (ring.channels == 1 || ring.channels == 2) && ring.speed > 0 && ring.frames > 0 &&
           ring.frames <= INT32_MAX / ring.sampleBits && ring.samples == ring.frames * ring.channels &&
           ring.submissionChunk > 0;
}

void WarnOfUnusualMusic(const char* name, const SoundInfo& info) {
    if (info.channels != 2 || info.rate != kUsualMusicRate)
        Com_ConsolePrintf("^3WARNING: music file %s is not 22k stereo\n", name);
}

/// Mixes every sound itself, in fixed point, into the ring of the platform's device.
class LegacyMixer final : public SoundBackend {
public:
    // Tests open_ and not the format, so a device that opened but was rejected by Open is closed
    // as well.
    ~LegacyMixer() override {
        if (open_) SNDDMA_CloseDevice();
    }
    bool Open();

    void startRegistration() override;
    // Needs startRegistration to have run while the device was open, because samples_ is used here
    // without a check.
    SoundHandle registerSample(const char* name) override {
        return DeviceIsOpen() ? samples_->S_RegisterSample(name) : kDefaultSound;
    }
    size_t sampleCount() const override { return samples_ ? samples_->Count() : 0; }

    void startSound(const OneShotRequest& request) override {
        // Resident loads the sample again if its memory was given up since it was registered.
        if (DeviceIsOpen()) oneShots_.S_StartSound(request, samples_->Resident(request.sound), listener_.entity);
    }
    void addLoopingSound(const LoopRequest& request) override {
        if (DeviceIsOpen()) loops_.S_AddLoopingSound(request, samples_->Resident(request.sound), listener_.entity);
    }
    void resetLoopingSounds() override { loops_.S_ResetLoopingSounds(); }
    void dropLoopingSounds(bool killAll) override { loops_.S_DropLoopingSounds(killAll); }
    void endEntityLoop(int entity) override { loops_.S_EndEntityLoop(entity); }

    void setListener(const Listener& listener) override;
    int listenerEntity() const override { return listener_.entity; }
    void updateEntityPosition(int entity, Vec3 origin) override { loops_.S_UpdateEntityPosition(entity, origin); }

    void startBackgroundTrack(const char* intro, const char* loop) override;
    void endBackgroundTrack() override;
    void rawSamples(const PcmView& pcm, float volume) override {
        // Data with more than two channels is ignored.
        if (DeviceIsOpen() && pcm.channels <= 2) raw_.S_RawSamples(pcm, volume);
    }
    void restartRawStream() override { raw_.Restart(); }
    void addVoiceSamples(int client, int rate, std::span<const int16_t> samples) override {
        if (DeviceIsOpen()) voices_.S_AddVoiceSamples(client, rate, samples);
    }

    bool frameUpdate(int milliseconds) override;
    void clearMixBuffer() override;

    void printBackendInfo() override;
    void printSampleList() const override {
        if (samples_) samples_->S_PrintSampleList();
    }
    // The format is filled in even when the result is false, so callers must look at the result.
    bool captureFormat(MixerFormat& format) const override {
        format = {ring_.speed, ring_.channels, ring_.sampleBits, ring_.isFloat};
        return DeviceIsOpen();
    }

private:
    /// The platform closes a device that is lost for good.
    bool DeviceIsOpen() const { return ring_.frames > 0; }
    void FillWithSilence(uint8_t* ring) const {
        // Bytes are unsigned and rest at kByteSilence; for 16-bit and float formats, zero bytes
        // are silence.
        std::fill_n(ring, ring_.Bytes(), ring_.sampleBits == 8 ? kByteSilence : 0);
    }
    uint8_t* ChooseOutput();
    void S_MixUntil(MixTime end);
    void Capture(const PaintBlock& block, const uint8_t* ring) const;

    // The clock is built from the ring, and the one-shots, raw stream and voices from the clock,
    // so the members are declared in that order.
    SoundDmaState ring_;
    bool open_ = false;
    MixClock clock_{ring_};
    int lastUpdateMs_ = 0;
    std::optional<SampleStore> samples_;

    MixerListener listener_;
    OneShotChannels oneShots_{clock_};
    LoopingSounds loops_;
    RawStream raw_{clock_};
    VoiceLanes voices_{clock_};
    MusicReader music_{WarnOfUnusualMusic};

    std::array<PaintFrame, kPaintBlockFrames> paint_;
    bool muted_ = false;
    std::vector<uint8_t> mutedRing_;  ///< Takes the mix while the window silences it, so that a capture still gets it.
};

bool LegacyMixer::Open() {
    S_RegisterMixerCvars();
    open_ = SNDDMA_OpenDevice(ring_, SNDDMA_RateOfKilohertz(mixerCvars.kilohertz->integer), Snd_Host().nativeWindow());
    if (!open_) return false;
    if (!IsSafeFormat(ring_)) {
        Com_ConsolePrintf("^3WARNING: legacy audio device returned an unsafe DMA format (channels %d, bits %d, rate "
                          "%d, samples %d, frames %d); rejecting it\n",
                          ring_.channels, ring_.sampleBits, ring_.speed, ring_.samples, ring_.frames);
        return false;
    }
    clearMixBuffer();
    return true;
}

void LegacyMixer::startRegistration() {
    // The store takes its size from the clock's rate, so the device must be open. The default
    // sound is registered first because S_FreeOldestSound gives up the first entry last. Later
    // calls do nothing.
    if (!samples_ && DeviceIsOpen()) samples_.emplace(clock_).S_RegisterSample(kDefaultSoundName);
}

void LegacyMixer::setListener(const Listener& listener) {
    // While suspended, the volumes of the last listener stay in force.
    if (Snd_IsSuspended()) return;
    listener_ = {listener, ring_.channels == 1};
    // The entity positions kept by the loops also place the one-shots that follow an entity.
    oneShots_.Spatialize(listener_, loops_);
    loops_.Spatialize(listener_, clock_.sound);
}

void LegacyMixer::startBackgroundTrack(const char* intro, const char* loop) {
    Com_DeveloperPrintf("S_StartBackgroundTrack( %s, %s )\n", intro, loop);
    music_.Start(intro, loop);
}

void LegacyMixer::endBackgroundTrack() {
    if (!music_.Playing()) return;
    music_.Stop();
    // Music reaches the mix through the raw stream, so what is already queued there must go too.
    // The early return above leaves the stream alone when no music plays, as rawSamples feeds it
    // as well.
    raw_.Clear();
}

void LegacyMixer::clearMixBuffer() {
    loops_.Clear();
    oneShots_.Clear();
    Com_DeveloperPrintf("Channel memory manager started\n");
    raw_.Clear();
    voices_.S_ResetVoiceLanes();
    // The sources are cleared in any case; the ring is touched only while the platform grants
    // access to it.
    if (SNDDMA_BeginPainting() != PaintAccess::kGranted) return;
    FillWithSilence(ring_.buffer);
    SNDDMA_EndPainting();
}

// Returns false only when the device is reported broken. Suspension, a clock that has not moved
// and access that is merely refused all count as success.
bool LegacyMixer::frameUpdate(int milliseconds) {
    if (Snd_IsSuspended()) return true;
    if (mixerCvars.show->integer == kTraceChannels) oneShots_.PrintAudible();
    if (!clock_.Advance()) return true;

    // Gives new one-shots their start time, which their Paint reads without a check, so it has to
    // come before S_MixUntil.
    oneShots_.Advance();
    voices_.Advance();
    // Music is queued before the mix, so that the blocks painted below can already contain it.
    raw_.S_StreamBackgroundTrack(music_);

    const int now = Sys_ElapsedMilliseconds();
    // Takes the longer of the measured and the given time: 40 ms since the last update outweighs a
    // frame of 16 ms, so a slow frame makes the mix reach further.
    const MixTime end = clock_.MixEnd(std::max(now - std::exchange(lastUpdateMs_, now), milliseconds));
    const PaintAccess access = SNDDMA_BeginPainting();
    if (access == PaintAccess::kGranted) {
        const ScopeExit endPainting(SNDDMA_EndPainting);
        S_MixUntil(end);
    }
    return access != PaintAccess::kBroken;
}

uint8_t* LegacyMixer::ChooseOutput() {
    const bool muted = Snd_IsFocusMuted();
    // On each change of muting the ring is wiped, so sound mixed earlier does not go on playing
    // when the mute begins. While muted nothing more is written to it.
    if (std::exchange(muted_, muted) != muted) FillWithSilence(ring_.buffer);
    if (!muted) return ring_.buffer;
    // As large as the ring, so that the same offsets work for both.
    mutedRing_.resize(ring_.Bytes());
    return mutedRing_.data();
}

void LegacyMixer::S_MixUntil(MixTime end) {
    // Gain is on the scale of 0 to 255: a volume of 1 gives 255.
    const int masterGain = B_FloatToInt(sndCvars.volume->value * kMaxChannelVolume);
    uint8_t* output = ChooseOutput();
    // A block longer than the ring would wrap and overwrite its own beginning.
    const MixTime blockFrames = std::min<MixTime>(paint_.size(), ring_.frames);
    // Mixes further than playback needs when a capture is waiting for more.
    end = std::max(end, clock_.captureEnd);
    for (MixTime start = clock_.painted; start < end; start += blockFrames) {
        // The last block may be shorter. From 1000 to 6000, with a ring of at least 4096 frames,
        // the blocks hold 4096 and 904 frames.
        const PaintBlock block = {start,
                                  std::span(paint_).first(static_cast<size_t>(std::min(end - start, blockFrames)))};
        // The buffer is reused for each block and the channels add to what is there, so it must
        // start at zero.
        std::ranges::fill(block.frames, PaintFrame{});
        raw_.Paint(block);
        voices_.S_MixVoiceLanes(block);
        oneShots_.Paint(block, masterGain);
        loops_.Paint(block, masterGain);
        // Comes after the sources because it overwrites the block instead of adding to it.
        if (mixerCvars.testSound->integer) S_PaintTestTone(block);
        S_TransferMix(block, ring_, output);
        Capture(block, output);
    }
    clock_.mixed = end;
}

// Hands over the converted bytes, so it must follow S_TransferMix for the same block. Frames from
// captureEnd on are left out.
void LegacyMixer::Capture(const PaintBlock& block, const uint8_t* ring) const {
    const auto frameBytes = static_cast<int>(ring_.Bytes() / ring_.frames);
    const MixTime end = std::min(block.End(), clock_.captureEnd);
    for (MixTime time = block.start; time < end;) {
        const auto offset = static_cast<int>(time % ring_.frames);
        // Splits at the end of the ring: 600 frames from offset 16000 in a ring of 16384 go out as
        // 384 and then 216.
        const auto frames = static_cast<int>(std::min<MixTime>(end - time, ring_.frames - offset));
        Snd_Host().captureSamples(ring + offset * frameBytes, frames * frameBytes);
        time += frames;
    }
}

void LegacyMixer::printBackendInfo() {
    if (!DeviceIsOpen()) return Com_ConsolePrintf("sound system not started\n");
    Com_ConsolePrintf("Backend: legacy\n");
    Snd_PrintAudibility();
    Com_ConsolePrintf("%5d channels\n", ring_.channels);
    Com_ConsolePrintf("%5d samples\n", ring_.samples);
    Com_ConsolePrintf("%5d samplebits (%s)\n", ring_.sampleBits, ring_.isFloat ? "float" : "int");
    Com_ConsolePrintf("%5d submission_chunk\n", ring_.submissionChunk);
    Com_ConsolePrintf("%5d speed\n", ring_.speed);
    Com_ConsolePrintf("%p dma buffer\n", static_cast<void*>(ring_.buffer));
    if (ring_.deviceName) Com_ConsolePrintf("Using %s subsystem\n", ring_.deviceName);
    if (music_.Playing()) {
        Com_ConsolePrintf("Background file: %s\n", music_.Loop().c_str());
    } else {
        Com_ConsolePrintf("No background file.\n");
    }
    Com_ConsolePrintf("Remote voice lanes: %i allocated, %i active\n", kVoiceLaneCount, voices_.ActiveCount());
}

}  // namespace

std::unique_ptr<SoundBackend> S_LegacyInstall() {
    auto mixer = std::make_unique<LegacyMixer>();
    // Dropping the mixer here runs its destructor, which closes a device whose format was refused.
    if (!mixer->Open()) return nullptr;
    return mixer;
}
