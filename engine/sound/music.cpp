/*
 * Streams music from an intro into an endlessly reopened loop, and stops itself when a file cannot
 * be opened or the loop yields nothing.
 */
#include "engine/sound/music.h"

#include <algorithm>

#include "engine/common/print.h"

void MusicReader::Start(const char* intro, const char* loop) {
    intro_ = intro;
    loop_ = loop;
    Open(intro_);
}

void MusicReader::Stop() {
    stream_.reset();
    intro_.clear();
    loop_.clear();
}

bool MusicReader::Open(const std::string& name) {
    stream_.reset();
    stream_ = SoundCodec_OpenStream(name.c_str());
    if (!stream_) {
        Com_ConsolePrintf("^3WARNING: couldn't open music file %s\n", name.c_str());
        // Must follow the warning: `name` may refer to `intro_` or `loop_`, which Stop clears.
        Stop();
        return false;
    }
    if (inspect_) inspect_(name.c_str(), stream_->info);
    return true;
}

// Needs an open stream, so callers check Playing() first.
PcmView MusicReader::Read(std::span<uint8_t> buffer, size_t maxFrames) {
    const auto readOnce = [&] {
        PcmView pcm = {stream_->info, buffer.data()};
        // Rounds down to whole frames: 30000 bytes hold 7500 frames of four bytes.
        const size_t frames = std::min(maxFrames, buffer.size() / pcm.FrameBytes());
        pcm.frames = static_cast<int>(stream_->Read(buffer.first(frames * pcm.FrameBytes())) / pcm.FrameBytes());
        return pcm;
    };
    if (const PcmView pcm = readOnce(); pcm.frames > 0) return pcm;
    if (!Open(loop_)) return {};
    if (const PcmView pcm = readOnce(); pcm.frames > 0) return pcm;

    Com_ConsolePrintf("^3WARNING: music loop %s produced no audio\n", loop_.c_str());
    Stop();
    return {};
}
