/*
 * Moves buffers between a shared pool and the queue of a single OpenAL source. A buffer is taken
 * from the pool, filled and queued, and goes back once it has been played or the stream stops. The
 * waiting flag marks a queue that was never started; until Resume clears it, reclaimProcessed
 * leaves the queue alone.
 */
#include "engine/sound/openal/streams/stream.h"

#include "engine/sound/openal/device/told.h"

namespace {

constexpr int kPreparedBuffers = 48;

}  // namespace

StreamBufferPool::~StreamBufferPool() {
    // OpenAL refuses to delete a buffer that is still queued on a source, so the streams must have
    // let go of theirs by now.
    for (const ALuint buffer : all_) al_.alDeleteBuffers(1, &buffer);
}

bool StreamBufferPool::Grow() {
    const ALuint buffer = all_.full() ? 0 : al_.Generate(al_.alGenBuffers);
    return buffer && all_.push_back(buffer) && free_.push_back(buffer);
}

bool StreamBufferPool::Prepare() {
    while (Count() < kPreparedBuffers && Grow()) {
    }
    return Count() > 0;
}

ALuint StreamBufferPool::Take() {
    // Beyond the 48 prepared buffers, more are made on demand up to kMaxBuffers.
    if (free_.empty() && !Grow()) return 0;
    const ALuint buffer = free_.back();
    free_.pop_back();
    return buffer;
}

OpenALStream::OpenALStream(const OpenALDevice& device, SourcePool& sources, StreamBufferPool& buffers, ALuint source)
    : device_(device), sources_(sources), buffers_(buffers), source_(source) {
    // Brings the borrowed source into a known state, and toldGain_ with it.
    stop();
}

bool OpenALStream::queue(std::span<const int16_t> values, int channels, int rate) {
    reclaimProcessed();
    const ALuint buffer = values.empty() ? 0 : buffers_.Take();
    if (!buffer) return false;

    const OpenALLibrary& al = device_.al;
    const ALenum format = alFormatFor({LayoutPcm, channels}, device_.capabilities);
    if (!al.Try(
            [&] { al.alBufferData(buffer, format, values.data(), static_cast<ALsizei>(values.size_bytes()), rate); }) ||
        !al.Try([&] { al.alSourceQueueBuffers(source_, 1, &buffer); })) {
        buffers_.release(buffer);
        return false;
    }
    // Data added to a started queue must not set the flag, or its played buffers would no longer
    // be reclaimed.
    if (queued_.empty()) waiting_ = true;
    // Values are divided by channels to get frames: 1764 stereo values at 44100 Hz are 882 frames,
    // or 0.02 s.
    return queued_.push_back({buffer, static_cast<double>(values.size() / channels) / rate});
}

OpenALStream::Queued OpenALStream::queueStreamPcm(const PcmView& pcm, float volume) {
    const ChannelLayout layout = {LayoutPcm, pcm.channels};
    if (!OpenAL_LayoutIsValid(layout)) return Queued::kNothing;

    const auto playAs = [&](int channels) {
        OpenAL_ConvertRawPcm(pcm, LayoutPcm, volume, device_.MixRate(), channels, converted_);
        if (!queue(converted_, channels, device_.MixRate())) return false;
        Resume();
        return true;
    };
    const bool surround = pcm.channels > kStereoLayout.channels && alFormatFor(layout, device_.capabilities) != AL_NONE;
    // Mono is also converted to stereo, so mono and stereo pieces can share a queue.
    if (playAs(surround ? pcm.channels : kStereoLayout.channels)) return Queued::kAsAsked;
    if (!surround) return Queued::kNothing;

    // A queue holds one format. If it already holds a downmix, stopping it would cut the sound off at every buffer.
    if (playAs(kStereoLayout.channels)) return Queued::kAsDownmix;
    // The queue may still hold surround buffers, which would make the source refuse stereo.
    // Stopping gives up what they had left to play.
    stop();
    return playAs(kStereoLayout.channels) ? Queued::kAsDownmix : Queued::kNothing;
}

void OpenALStream::reclaimProcessed() {
    // A stopped source counts every buffer as processed, also those that it has yet to play. With nothing queued,
    // nothing can have been played.
    if (waiting_ || queued_.empty()) return;
    const OpenALLibrary& al = device_.al;
    for (int count = sources_.Query(source_, AL_BUFFERS_PROCESSED).value_or(0); count > 0 && !queued_.empty();
         --count) {
        ALuint buffer = 0;
        if (!al.Try([&] { al.alSourceUnqueueBuffers(source_, 1, &buffer); })) return;
        buffers_.release(buffer);
        // A source unqueues its buffers in the order they were queued, so the first entry is the
        // one just released.
        queued_.erase_at(0);
    }
}

void OpenALStream::stop() {
    // The source is reset before its buffers return to the pool, since another stream may take and
    // refill them at once.
    SourcePlacement placement = sources_.resetSource(source_);
    toldGain_ = kResetSourceFactor;
    sources_.PlaceAtListener(source_, 0, true, placement);
    for (const QueuedBuffer& buffer : queued_) buffers_.release(buffer.name);
    queued_.clear();
    waiting_ = false;
}

void OpenALStream::setGain(float gain, bool allowPlay) {
    if (OpenAL_Changes(toldGain_, gain)) device_.al.alSourcef(source_, AL_GAIN, gain);
    reclaimProcessed();
    if (allowPlay && !queued_.empty()) Resume();
}

void OpenALStream::Resume() {
    waiting_ = false;
    // A failed query counts as playing, so a source in an unknown state is not started again.
    if (sources_.Query(source_, AL_SOURCE_STATE).value_or(AL_PLAYING) != AL_PLAYING) sources_.Play(source_);
}

double OpenALStream::QueuedSeconds() const {
    double seconds = 0;
    for (const QueuedBuffer& buffer : queued_) seconds += buffer.seconds;
    return seconds;
}
