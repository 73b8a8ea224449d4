/*
 * Sends each console text to the server's capture, the client console, the system output and the
 * log file, or collects it in a caller's buffer while a capture runs. The formatted prints all end
 * in Com_ConsolePrint, which makes that choice. Capture and log each carry a flag that keeps them
 * from feeding themselves: what a flush callback prints goes on to the console, and what is
 * printed while the log is being written stays out of the log.
 */
#include "engine/common/print.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "abi/common/limits.h"
#include "base/host.h"
#include "base/scope_exit.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/clock.h"
#include "engine/common/common_cvars.h"
#include "engine/common/console/history.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/files/files.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/hooks.h"
#include "engine/platform/system.h"

namespace {

constexpr char kLogFileName[] = "bconsole.log";
constexpr char kEchoMark = ']';

/// The values of "logfile".
enum LogMode { kLogOff, kLogBuffered, kLogFlushed, kLogAppendBuffered, kLogAppendFlushed };

struct Capture {
    std::span<char> buffer;
    void (*flush)(const char*);
    bool flushing;
} capture;

struct Log {
    CvarRecord* mode;
    FileHandle file;
    bool wasOpened;  ///< Opening it again must not wipe this run's earlier output.
    bool busy;       ///< The filesystem prints too.
} logState;

void (*systemOutput)(const char*) = Sys_ConsoleOutput;

// The flag is up while the callback runs, so that its own prints do not land in the buffer it is
// reading. The buffer is emptied only once the callback has returned.
void FlushCapture() {
    capture.flushing = true;
    const ScopeExit done([] { capture.flushing = false; });
    capture.flush(capture.buffer.data());
    capture.buffer[0] = '\0';
}

void CaptureText(std::string_view text) {
    const size_t capacity = capture.buffer.size() - 1;
    while (!text.empty()) {
        const size_t held = std::strlen(capture.buffer.data());
        // With a buffer of 8, 5 characters held and 4 to come, 9 exceed the capacity of 7, so the
        // 5 are flushed first and the new text stays whole. A text of 20 goes in as 7, 7 and 6,
        // and the last 6 wait for the next flush.
        if (held > 0 && held + text.size() > capacity) FlushCapture();
        const std::string_view piece = text.substr(0, capacity);
        B_strcat(capture.buffer, piece);
        text.remove_prefix(piece.size());
    }
}

void OpenLog() {
    const bool append = logState.wasOpened || logState.mode->integer >= kLogAppendBuffered;
    logState.file = append ? FS_FOpenFileAppend(kLogFileName) : FS_FOpenFileWrite(kLogFileName);
    if (logState.file == kNoFile) {
        Com_ConsolePrintf("^3WARNING: couldn't open %s; logging is off.\n", kLogFileName);
        // With the cvar off, the next print does not try to open the file again.
        Cvar_StoreInt("logfile", kLogOff);
        return;
    }
    logState.wasOpened = true;
    CalendarTime now;
    Com_WallClock(&now);
    FS_Printf(logState.file, "Log opened on %04d-%02d-%02d %02d:%02d:%02d\n", now.yearsSince1900 + kCalendarBaseYear,
              now.month + 1, now.dayOfMonth, now.hour, now.minute, now.second);
}

}  // namespace

void Com_WriteToLog(const char* text) {
    if (!logState.mode || logState.mode->integer == kLogOff || logState.busy || !FS_IsStarted()) return;
    // OpenLog may print a warning, which comes back here through Com_ConsolePrint; the flag ends
    // that round trip.
    logState.busy = true;
    const ScopeExit done([] { logState.busy = false; });

    if (logState.file == kNoFile) OpenLog();
    if (logState.file == kNoFile) return;
    FS_Write(text, static_cast<int>(std::strlen(text)), logState.file);
    const int mode = logState.mode->integer;
    if (mode == kLogFlushed || mode == kLogAppendFlushed) FS_Flush(logState.file);
}

void Com_ConsolePrint(const char* text) {
    if (capture.flush && !capture.flushing) return CaptureText(text);

    // Only a line with the echo mark is tested, and without the mark. A secret still shows on the
    // client console and the system output.
    const bool secret = text[0] == kEchoMark && Com_LineHoldsSecret(text + 1);
    if (!secret) Com_Server().CaptureConsoleOutput(text);
    if (!Com_IsDedicated()) Com_Client().AppendConsoleText(text);
    systemOutput(text);
    if (!secret) Com_WriteToLog(text);
}

void Com_ConsolePrintf(const char* format, ...) {
    char text[kMaxPrintChars];
    ZARN_FORMAT_INTO(text, format);
    Com_ConsolePrint(text);
}

void Com_DeveloperPrintf(const char* format, ...) {
    if (!Com_IsDeveloper()) return;
    char text[kMaxPrintChars];
    ZARN_FORMAT_INTO(text, format);
    Com_ConsolePrintf("^5%s", text);
}

void Com_EchoTypedLine(const char* line) { Com_ConsolePrintf("%c%s\n", kEchoMark, line); }

void Com_StartPrintCapture(std::span<char> buffer, void (*flush)(const char*)) {
    // One place belongs to the terminator, so a buffer of 1 would hold no text and the loop in
    // CaptureText would never end.
    if (buffer.size() < 2 || !flush) return;
    buffer[0] = '\0';
    capture = {buffer, flush};
}

void Com_StopPrintCapture() {
    // Runs after the last flush, which happens even when no text is held.
    const ScopeExit done([] { capture = {}; });
    if (capture.flush) FlushCapture();
}

void Com_AbandonPrintCapture() { capture = {}; }

void Com_StartLog() {
    logState.mode = Cvar_Register({nullptr, "logfile", "0", kCvarNotArchived | kCvarProtected,
                                   "Writes the console to bconsole.log: 1 buffered, 2 flushed at once, 3 and 4 the "
                                   "same but appended to the last run's log.",
                                   IntegerRange("0", "4")});
}

void Com_CloseLog() {
    // Without the cvar Com_WriteToLog returns at once, so a print during the closing cannot open
    // the file again. wasOpened stays set, and a later log of the same run is appended.
    logState.mode = nullptr;
    FS_CloseHandle(logState.file);
    logState.file = kNoFile;
}

void Com_RedirectSystemOutput(void (*sink)(const char*)) { systemOutput = sink ? sink : Sys_ConsoleOutput; }

void Com_ConnectBaseHost() {
    B_SetHost({.print = Com_ConsolePrint, .error = [](const char* text) { Com_RaiseError(kErrorDrop, "%s", text); }});
}
