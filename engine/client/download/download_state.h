#pragma once

#include <cstdint>

#include "abi/common/files.h"
#include "abi/common/limits.h"

/// The fetching of the paks that a server needs.
struct DownloadState {
    int serverFlags;                 ///< The server's sv_allowDownload: ServerDownloadFlag bits.
    char serverUrl[kMaxSystemPath];  ///< Its sv_dlURL.
    char neededPaks[8192];           ///< "@remote name@local name" for each that is still to come.
    bool restartFilesystem;          ///< A pak has arrived, so the search path must be mounted again.

    bool serverAwaitsDone;   ///< It was asked for a pak, and holds the game back until it is told "donedl".
    bool skippedPak;         ///< The game state that follows must not start on that pak again.
    bool leftServerForHttp;  ///< The server was told "disconnect", and is joined again afterwards.

    // The pak that is coming over the game's own channel.
    char localName[kMaxSystemPath];
    char temporaryName[kMaxSystemPath + 4];  ///< Empty when there is none.
    FileHandle file;
    int32_t expectedBlock;
    int32_t byteCount;
    int32_t announcedSize;
};
