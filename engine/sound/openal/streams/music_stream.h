/*
 * Plays an intro and a loop through a single stream, which runs dry unless Update is called
 * regularly.
 */
#pragma once

#include "engine/sound/music.h"
#include "engine/sound/openal/streams/stream.h"

class MusicStream {
public:
    explicit MusicStream(OpenALStream stream) : stream_(std::move(stream)) {}

    void Start(const char* intro, const char* loop);
    void stopMusic();
    void Update(bool muted);

    const MusicReader& Reader() const { return reader_; }
    int QueuedCount() const { return stream_.QueuedCount(); }

private:
    void refillMusic();

    OpenALStream stream_;
    MusicReader reader_;
    /* The channel count last warned about; 0 when there was none. */
    int warnedChannels_ = 0;
};
