/*
 * Holds command text until it may run, and feeds it to Cmd_ExecuteLine one command at a time. Text
 * is appended at the end, inserted at the front, or added behind earlier nested additions, whose
 * end is kept as a mark. Each command leaves the buffer before it runs, so its handler may insert,
 * clear or wait freely. A wait stops the loop until Cbuf_EndFrame has counted it down.
 */
#include "engine/common/cmd/buffer.h"

#include <algorithm>
#include <string>

#include "base/text/text.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/cmd/script_text.h"
#include "engine/common/error.h"
#include "engine/common/print.h"

namespace {

constexpr size_t kBufferSize = 64 << 10;
/// Far more than the buffer holds: only a script that feeds itself without a "wait" gets here.
constexpr int kMaxCommandsPerRun = 100000;

struct CommandBuffer {
    std::string text;
    // Length of the front part that Cbuf_NestedAdd has filled. It must shift with each insertion
    // or removal ahead of it.
    size_t nestedMark;
    int waitFrames;
} buffer;

bool HasRoom(size_t size, const char* caller) {
    if (buffer.text.size() + size < kBufferSize) return true;
    Com_ConsolePrintf("%s: overflow\n", caller);
    return false;
}

/// Returns the number of characters inserted.
size_t InsertLine(size_t position, std::string_view text, const char* caller) {
    if (text.empty() || !HasRoom(text.size() + 1, caller)) return 0;
    // The line end goes in first and the text then lands before it, so the inserted text cannot
    // run into what follows.
    buffer.text.insert(position, 1, '\n').insert(position, text);
    return text.size() + 1;
}

void TakeFirstCommand(std::string& command) {
    const size_t length = Cbuf_FirstCommandLength(buffer.text);
    command.assign(buffer.text, 0, length);
    buffer.text.erase(0, length + 1);
    // The mark is unsigned, so the subtraction stops at 0. With "a\nb\n" and a mark of 4, taking
    // "a" removes two characters and leaves 2.
    buffer.nestedMark -= std::min(buffer.nestedMark, length + 1);
}

}  // namespace

size_t Cbuf_FirstCommandLength(std::string_view text) {
    bool quoted = false;
    bool atWordStart = true;
    size_t position = 0;
    while (position < text.size()) {
        const char c = text[position];
        // A line end closes a command even inside quotes, a ';' only outside them: `echo
        // "a;b";quit` gives 10.
        if (c == '\n' || c == '\r' || (c == ';' && !quoted)) break;
        const size_t comment = !quoted && atWordStart ? Cmd_CommentLength(text.substr(position)) : 0;
        if (c == '"') quoted = !quoted;
        atWordStart = comment > 0 || c == '"' || static_cast<unsigned char>(c) <= ' ';
        position += std::max<size_t>(comment, 1);
    }
    return position;
}

void Cbuf_AddText(const char* text) {
    const std::string_view added = B_TextOrEmpty(text);
    // No line end is added: without one of its own, the text joins with whatever is appended next.
    if (HasRoom(added.size(), "Cbuf_AddText")) buffer.text += added;
}

void Cbuf_InsertText(const char* text) {
    const size_t inserted = InsertLine(0, B_TextOrEmpty(text), "Cbuf_InsertText");
    if (buffer.nestedMark > 0) buffer.nestedMark += inserted;
}

void Cbuf_NestedAdd(const char* text) {
    buffer.nestedMark += InsertLine(buffer.nestedMark, B_TextOrEmpty(text), "Cbuf_NestedAdd");
}

void Cbuf_ClearNestedMark() { buffer.nestedMark = 0; }

void Cbuf_ExecuteText(ExecMode mode, const char* text) {
    switch (mode) {
        // Given text runs at once as a single command; it is not split at ';'.
        case kExecNow: return text && *text ? Cmd_ExecuteLine(text) : Cbuf_ExecutePending();
        case kExecInsert: return Cbuf_InsertText(text);
        case kExecAppend: return Cbuf_AddText(text);
    }
    Com_RaiseError(kErrorDrop, "Cbuf_ExecuteText: bad mode %i", mode);
}

void Cbuf_ExecutePending() {
    std::string command;
    for (int count = 0; !buffer.text.empty() && buffer.waitFrames == 0; ++count) {
        if (count == kMaxCommandsPerRun) {
            Com_ConsolePrintf("^3WARNING: a script runs itself without end; the waiting commands are dropped.\n");
            return Cbuf_Clear();
        }
        TakeFirstCommand(command);
        Cmd_ExecuteLine(command.c_str());
    }
}

void Cbuf_Wait(int frames) { buffer.waitFrames = std::max(frames, 0); }

void Cbuf_EndFrame() { Cbuf_Wait(buffer.waitFrames - 1); }

void Cbuf_Clear() { buffer = {}; }

bool Cbuf_IsEmpty() { return buffer.text.empty(); }

ScopedCommandBuffer::ScopedCommandBuffer() : text_(std::move(buffer.text)), waitFrames_(buffer.waitFrames) {
    Cbuf_Clear();
}

ScopedCommandBuffer::~ScopedCommandBuffer() {
    // Appended without the size check, so the commands set aside are not dropped for lack of room.
    buffer.text += text_;
    // The longer of the two waits holds.
    buffer.waitFrames = std::max(buffer.waitFrames, waitFrames_);
}
