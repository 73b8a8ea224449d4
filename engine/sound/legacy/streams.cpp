#include "engine/sound/legacy/streams.h"

#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/sound/legacy/cvars.h"

namespace {

constexpr size_t kMusicPieceBytes = 30000;
/// Enough to fill the queue from any sensible file; a loop of a few frames must not hold up the game.
constexpr int kMaxPiecesPerRefill = 32;
/// A stream that runs dry begins again at the end of the last mix, since the next update begins before there. It
/// begins no further past the painted time than this, so that the ring keeps room for what is queued after it.
constexpr MixTime kMostResumeLead = kStreamRingFrames / 2;

size_t Slot(MixTime time) { return static_cast<size_t>(time % kStreamRingFrames); }

int64_t GainOf(float volume) { return B_FloatToInt(volume * kPaintUnit); }

/// The value at a frame of the output, between two of the input.
int16_t Interpolate(std::span<const int16_t> input, int64_t frame, int inputRate, int outputRate) {
    const int64_t position = frame * inputRate;
    const int64_t past = position % outputRate;
    const auto at = [&](int64_t index) {
        return input[static_cast<size_t>(std::min<int64_t>(index, std::ssize(input) - 1))];
    };
    return static_cast<int16_t>(
        (at(position / outputRate) * (outputRate - past) + at(position / outputRate + 1) * past) / outputRate);
}

}  // namespace

MixTime RawStream::ResumePoint() const {
    return std::clamp(clock_.mixed, clock_.painted, clock_.painted + kMostResumeLead);
}

void RawStream::S_RawSamples(const PcmView& pcm, float volume) {
    // What lies before the painted time is final. Frames written there would never be heard.
    if (end_ < clock_.painted) {
        Com_DeveloperPrintf("S_RawSamples: resetting minimum: %i < %i\n", static_cast<int>(end_),
                            static_cast<int>(clock_.painted));
        BeginAt(ResumePoint());
    }
    Append(pcm, volume);
}

void RawStream::Append(const PcmView& pcm, float volume) {
    const int64_t gain = GainOf(volume);
    const int rightChannel = pcm.channels > 1 ? 1 : 0;
    const int64_t frames = S_ScaledSampleCount(pcm.frames, pcm.rate, clock_.Rate());
    for (int64_t i = std::max<int64_t>(frames - kStreamRingFrames, 0); i < frames; ++i) {
        const auto source = static_cast<size_t>(i * pcm.rate / clock_.Rate());
        ring_[Slot(end_ + i)] = {pcm.Value(source, 0) * gain, pcm.Value(source, rightChannel) * gain};
    }
    end_ += frames;
    if (end_ > clock_.sound + kStreamRingFrames) {
        Com_DeveloperPrintf("S_RawSamples: overflowed %i > %i\n", static_cast<int>(end_),
                            static_cast<int>(clock_.sound));
    }
}

void RawStream::S_StreamBackgroundTrack(MusicReader& music) {
    if (!music.Playing() || sndCvars.musicVolume->value == 0) return;
    // This update mixes from the painted time on, so music that starts or has run dry is heard from there.
    if (end_ < clock_.painted) BeginAt(clock_.painted);

    std::array<uint8_t, kMusicPieceBytes> piece;
    for (int i = 0; i < kMaxPiecesPerRefill; ++i) {
        const int64_t wanted = (clock_.sound + kStreamRingFrames - end_) * music.Info().rate / clock_.Rate();
        if (wanted <= 0) return;
        const PcmView pcm = music.Read(piece, static_cast<size_t>(std::min<int64_t>(wanted, piece.size())));
        if (pcm.frames == 0) return;
        Append(pcm, sndCvars.musicVolume->value);
    }
}

void RawStream::Paint(const PaintBlock& block) const {
    for (MixTime time = std::max(block.start, start_); time < std::min(block.End(), end_); ++time) {
        block.At(time).left += ring_[Slot(time)].left;
        block.At(time).right += ring_[Slot(time)].right;
    }
}

void VoiceLanes::S_AddVoiceSamples(int client, int rate, std::span<const int16_t> samples) {
    const int now = Sys_ElapsedMilliseconds();
    VoiceLane* lane = Snd_ChooseLane<VoiceLane>(lanes_, client, now);
    if (!lane)
        return Com_DeveloperPrintf("S_AddVoiceSamples: all remote-voice lanes are busy; dropping client %i packet\n",
                                   client);
    const auto number = static_cast<int>(lane - lanes_.data());

    if (!lane->Active()) {
        lane->read = lane->write =
            clock_.painted + clock_.FramesIn(mixerCvars.mixPreStep->value) + clock_.FramesIn(sndCvars.voiceStep->value);
    }
    const int64_t room = lane->read + kStreamRingFrames - lane->write;
    if (room == 0)
        return Com_DeveloperPrintf("S_AddVoiceSamples: remote-voice lane %i is full; dropping client %i packet\n",
                                   number, client);

    const int64_t wanted = S_ScaledSampleCount(static_cast<int>(samples.size()), rate, clock_.Rate());
    for (int64_t i = 0; i < std::min(wanted, room); ++i)
        lane->ring[Slot(lane->write++)] = Interpolate(samples, i, rate, clock_.Rate());
    lane->client = client;
    lane->lastActivity = now;
    if (wanted > room)
        Com_DeveloperPrintf("S_AddVoiceSamples: remote-voice lane %i overflowed; truncated client %i packet\n", number,
                            client);
}

void VoiceLanes::S_ResetVoiceLanes() {
    for (VoiceLane& lane : lanes_) lane = {};
}

void VoiceLanes::Advance() {
    for (VoiceLane& lane : lanes_) lane.read = std::clamp(clock_.painted, lane.read, lane.write);
}

void VoiceLanes::S_MixVoiceLanes(const PaintBlock& block) const {
    const int64_t gain = GainOf(sndCvars.voiceVolume->value);
    for (const VoiceLane& lane : lanes_) {
        for (MixTime time = std::max(block.start, lane.read); time < std::min(block.End(), lane.write); ++time) {
            block.At(time).left += lane.ring[Slot(time)] * gain;
            block.At(time).right += lane.ring[Slot(time)] * gain;
        }
    }
}

int VoiceLanes::ActiveCount() const { return static_cast<int>(std::ranges::count_if(lanes_, &VoiceLane::Active)); }
