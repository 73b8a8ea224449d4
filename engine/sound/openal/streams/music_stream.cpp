/*
 * Keeps a short queue of music pieces filled on one stream. Each Update sets the gain and then
 * reads at most two pieces while fewer than four are queued, which spreads the work over several
 * calls.
 */
#include "engine/sound/openal/streams/music_stream.h"

#include <array>
#include <utility>

#include "engine/common/print.h"
#include "engine/sound/cvars.h"

namespace {

constexpr size_t kPieceBytes = 32768;
constexpr int kQueueLength = 4;
constexpr int kPiecesPerRefill = 2;

}  // namespace

void MusicStream::Start(const char* intro, const char* loop) {
    stopMusic();
    reader_.Start(intro, loop);
}

void MusicStream::stopMusic() {
    reader_.Stop();
    stream_.stop();
    warnedChannels_ = 0;
}

void MusicStream::Update(bool muted) {
    const float volume = sndCvars.musicVolume->value;
    stream_.setGain(muted ? 0 : volume, true);
    // Muting only silences the music, which reads on and keeps its pace. A volume of 0 stops the
    // reading, so the track goes no further once the queue has run out.
    if (reader_.Playing() && volume > 0) refillMusic();
}

void MusicStream::refillMusic() {
    std::array<uint8_t, kPieceBytes> piece;
    for (int i = 0; i < kPiecesPerRefill && stream_.QueuedCount() < kQueueLength; ++i) {
        const PcmView pcm = reader_.Read(piece);
        const ChannelLayout layout = {LayoutPcm, pcm.channels};
        if (!OpenAL_LayoutIsValid(layout)) return stopMusic();

        const OpenALStream::Queued queued = stream_.queueStreamPcm(pcm, 1);
        if (queued == OpenALStream::Queued::kNothing) return;
        // The exchange makes the warning appear once for each change of channel count, not for
        // every piece.
        if (queued == OpenALStream::Queued::kAsDownmix &&
            std::exchange(warnedChannels_, pcm.channels) != pcm.channels) {
            Com_DeveloperPrintf("^3WARNING: OpenAL rejected %s stream buffers; using stereo downmix fallback\n",
                                OpenAL_LayoutName(layout));
        }
    }
}
