#pragma once

#include <string>
#include <string_view>

#include "abi/common/exec_mode.h"

// The command buffer: text that waits to be executed. Commands end at ';' or at a line end.

/// Appends the text as it stands. Text that does not fit is reported and dropped.
void Cbuf_AddText(const char* text);
/// Puts the text and a line end ahead of what is waiting.
void Cbuf_InsertText(const char* text);
/// With kExecNow and no text, runs the buffer.
void Cbuf_ExecuteText(ExecMode mode, const char* text);

/// Puts a command ahead of what is waiting, but after those that earlier calls put there.
void Cbuf_NestedAdd(const char* text);
/// Makes the next Cbuf_NestedAdd start at the front again.
void Cbuf_ClearNestedMark();

/// Runs commands until none is left or one waits.
void Cbuf_ExecutePending();
/// Holds the buffer for that many frames.
void Cbuf_Wait(int frames);
/// Counts one frame of a wait off.
void Cbuf_EndFrame();
void Cbuf_Clear();
bool Cbuf_IsEmpty();

/// The length of the first command of a text, without the ';' or line end that ends it.
size_t Cbuf_FirstCommandLength(std::string_view text);

/// Sets the waiting commands aside while it lives, so that a script can run without them. They come back after
/// whatever the script leaves.
class ScopedCommandBuffer {
public:
    ScopedCommandBuffer();
    ScopedCommandBuffer(const ScopedCommandBuffer&) = delete;
    ScopedCommandBuffer& operator=(const ScopedCommandBuffer&) = delete;
    ~ScopedCommandBuffer();

private:
    std::string text_;
    int waitFrames_;
};
