#pragma once

#include <cstdint>
#include <string_view>

#include "engine/services/lockstep/script.h"

// The recording of a session: for every frame, what the game was fed and what it produced. docs/lockstep.md has the
// format. Until a recording is prepared, and after it is closed, these do nothing.

/// The values are those of the file.
enum class SessionEnd : uint32_t { kFrameLimit, kServerShutdown };

/// From now on what happens is kept for the first frame.
void Lockstep_PrepareRecording();
/// Creates the file and writes its header.
void Lockstep_OpenRecording();
void Lockstep_RecordTimelineEvent(TimelineEvent::Kind kind, int slot, std::string_view text);
void Lockstep_WriteFrame(int frame);
void Lockstep_CloseRecording(int framesCompleted, SessionEnd reason);
