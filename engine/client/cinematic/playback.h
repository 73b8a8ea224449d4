#pragma once

#include <optional>
#include <string>

#include "abi/common/files.h"
#include "abi/renderer/cinematic.h"
#include "engine/client/cinematic/roq_decoder.h"
#include "engine/client/screen/drawing.h"

/// The side to which frames are reduced for hardware with small textures.
constexpr int kReducedFrameSide = 256;

/// One open video.
struct CinematicRecord {
    std::string path;  ///< Empty while the record is free.
    FileHandle file = kNoFile;
    int32_t flags = 0;  ///< CinematicFlag bits.
    CinematicStatus status = kCinematicFinished;
    ScreenRect rect = {};

    int startTime = 0;
    int lastTime = 0;
    std::optional<int> frameCount;  ///< Nothing until the size is known.

    int width = 0, height = 0;
    bool reduced = false;
    const ByteColor* pixels = nullptr;  ///< Null before the first frame.
    bool dirty = false;                 ///< The renderer has not seen them.
    int uploadsLeft = 0;                ///< Before it freezes, when r_inGameVideo was off; negative for never.
};

/// Opens the file anew. Its status becomes restarted, or finished when it is no video.
void RoQ_Reset(CinematicRecord& video);
/// Plays on until that many frames are decoded or the status changes. All videos share one decoder, so one that
/// takes it over from another starts again.
void RoQ_DecodeUntil(CinematicRecord& video, int frameCount);
