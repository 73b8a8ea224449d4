#pragma once

#include <array>
#include <cstdint>

#include "abi/common/files.h"
#include "abi/common/limits.h"
#include "abi/net/protocol.h"

struct DemoRecording {
    FileHandle file;
    char name[kMaxSystemPath];  ///< The path without its extension.
    bool namedExplicitly;
    bool singlePlayer;            ///< The menus started it; no indicator is shown.
    bool waitingForFullSnapshot;  ///< Messages before that one would be deltas from nothing.
    bool legacyExtension;         ///< Nothing was stored that a reader of the oldest protocol would not know.
    bool writeFailed;

    // For a recording made during playback, whose messages are written anew.
    int32_t lastCommandWritten;
    int32_t messageCounter;
    bool wroteSnapshot;
};

struct DemoPlayback {
    FileHandle file;
    bool firstFrameSkipped;

    int timedemoFrames;
    int timedemoStart;         ///< On the system clock.
    int32_t timedemoBaseTime;  ///< The server time of the first frame.
};

struct DemoState {
    bool recording;
    bool playing;
    DemoRecording record;
    DemoPlayback playback;
    /// The played message being parsed. It is too large for the stack of a routine that runs each frame.
    std::array<uint8_t, kMaxMessageBytes> playedMessage;
};
