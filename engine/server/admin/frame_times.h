#pragma once

#include <cstdint>

/// Keeps how long a server frame took, with its snapshots.
void SV_NoteFrameTime(int64_t microseconds);
/// Prints how long the frames since the last call took, or the last few thousand.
void SV_PrintFrameTimes();
