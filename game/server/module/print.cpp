/*
 * Formats text into stack buffers and passes it to the engine as console output, log lines,
 * errors, server commands or configstrings. The two quoted prints share SendQuoted, and the log
 * line takes its time stamp and its file from the level.
 */
#include "game/server/module/print.h"

#include <charconv>
#include <cstring>

#include "base/text/format.h"
#include "base/text/text.h"
#include "game/server/level/level.h"
#include "game/server/level/seconds.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"

namespace {

constexpr size_t kMaxConsoleText = 4096;
/// Leaves room in a server command for its word and its quotes.
constexpr size_t kMaxQuotedText = kMaxStringChars - 16;

/// A log line is stamped with the level time as minutes, seconds and tenths.
constexpr int kTenthsPerSecond = 10;
constexpr int kMsecPerTenth = kMsecPerSecond / kTenthsPerSecond;

void SendQuoted(int clientNum, const char* word, char* text) {
    // A double quote inside the text would end the quoted argument early. The replacement edits
    // the caller's buffer, so the text must be writable.
    B_ReplaceChar('"', '\'', text);
    G_SendCommand(clientNum, "%s \"%s\"", word, text);
}

}  // namespace

void G_ConsolePrintf(const char* format, ...) {
    char text[kMaxConsoleText];
    ZARN_FORMAT_INTO(text, format);
    G_SysConsolePrint(text);
}

void G_LogLine(const char* format, ...) {
    char line[kMaxPrintChars];
    // A level time of 83456 ms gives 834 tenths and 83 seconds, which are stamped as "  1:23.4 ".
    const int tenths = level.levelTime / kMsecPerTenth;
    const int seconds = tenths / kTenthsPerSecond;
    const int prefix = B_Format(line, "%3i:%02i.%i ", seconds / kSecondsPerMinute, seconds % kSecondsPerMinute,
                                tenths % kTenthsPerSecond);
    // The message starts right behind the stamp, so line + prefix is the message without its time.
    ZARN_FORMAT_INTO(std::span(line).subspan(prefix), format);

    // The console gets the message unstamped. Passing it through "%s" keeps a percent sign in it
    // from being read as a format.
    if (dedicated.integer) G_ConsolePrintf("%s", line + prefix);
    if (level.logFile != kNoFile) G_SysFileWriteBytes(line, static_cast<int>(std::strlen(line)), level.logFile);
}

void G_RaiseError(const char* format, ...) {
    char text[kMaxStringChars];
    ZARN_FORMAT_INTO(text, format);
    G_SysRaiseError(text);
}

void G_SendCommand(int clientNum, const char* format, ...) {
    char command[kMaxStringChars];
    ZARN_FORMAT_INTO(command, format);
    G_SysCommandToClient(clientNum, command);
}

void G_SendPrint(int clientNum, const char* format, ...) {
    char text[kMaxQuotedText];
    ZARN_FORMAT_INTO(text, format);
    SendQuoted(clientNum, "print", text);
}

void G_SendCenterPrint(int clientNum, const char* format, ...) {
    char text[kMaxQuotedText];
    ZARN_FORMAT_INTO(text, format);
    SendQuoted(clientNum, "cp", text);
}

void G_TeamServerCommand(Team team, const char* command) {
    for (const GameClient& client : G_ConnectedClients()) {
        // The command goes out as it stands, without formatting or quoting.
        if (client.currentTeam == team) G_SysCommandToClient(client.Number(), command);
    }
}

void G_StoreConfigText(int index, const char* format, ...) {
    char text[kMaxStringChars];
    ZARN_FORMAT_INTO(text, format);
    G_SysStoreConfigstring(index, text);
}

// Some of these are stored every frame: a number is written without the formatter.
void G_StoreConfigInt(int index, int value) {
    constexpr size_t kIntChars = 12;  // "-2147483648" and its end
    // std::to_chars writes no terminator, so it is given one byte less: 11 characters hold the
    // longest int, and the last byte is left for the end.
    char text[kIntChars];
    *std::to_chars(text, text + kIntChars - 1, value).ptr = '\0';
    G_SysStoreConfigstring(index, text);
}
