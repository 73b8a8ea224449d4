#pragma once

#include <string>

#include "engine/sound/codecs/codec.h"

/// Decodes an intro and then, again and again, a loop.
class MusicReader {
public:
    /// Told of each file that is opened.
    using Inspector = void (*)(const char* name, const SoundInfo& info);

    explicit MusicReader(Inspector inspect = nullptr) : inspect_(inspect) {}

    void Start(const char* intro, const char* loop);
    void Stop();

    bool Playing() const { return stream_ != nullptr; }
    /// Of the file that is being played.
    const SoundInfo& Info() const { return stream_->info; }
    /// Empty while nothing plays.
    const std::string& Intro() const { return intro_; }
    const std::string& Loop() const { return loop_; }

    /// As many whole frames as fit in the buffer, or fewer. None means that the music has stopped.
    PcmView Read(std::span<uint8_t> buffer, size_t maxFrames = SIZE_MAX);

private:
    bool Open(const std::string& name);

    Inspector inspect_;
    std::unique_ptr<SoundStream> stream_;
    std::string intro_;
    std::string loop_;
};
