/*
 * Writes the library's log to a single file at a time. Opening sets the stream that writing and
 * closing test, so both do nothing before a successful open or after a close.
 */
#include "engine/botlib/support/log.h"

#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/support/variables.h"

namespace {

constexpr size_t kLongestName = 1024;
constexpr size_t kLongestEntry = 2048;

std::FILE* logFile;
char logName[kLongestName];

}  // namespace

void BotLib_LogOpen(const char* fileName) {
    // Asking for the value also creates the variable, as "0", when it does not exist.
    if (BotLib_VarValue("log", "0") == 0) return;
    if (!*fileName) return BotLib_Message("openlog <filename>\n");
    if (logFile) return BotLib_Error("log file %s is already opened\n", logName);

    logFile = BotLib_CreateHomeFile(fileName);
    if (!logFile) return BotLib_Error("can't open the log file %s\n", fileName);
    // The name outlives the stream, since the messages about closing still need it.
    B_strncpyz(logName, fileName);
    BotLib_Message("Opened log %s\n", logName);
}

void BotLib_LogClose() {
    if (!logFile) return;
    // The stream is gone even when closing it fails.
    if (std::fclose(std::exchange(logFile, nullptr)) != 0) return BotLib_Error("can't close log file %s\n", logName);
    BotLib_Message("Closed log %s\n", logName);
}

void BotLib_LogWrite(const char* format, ...) {
    if (!logFile) return;
    char text[kLongestEntry];
    ZARN_FORMAT_INTO(text, format);
    std::fputs(text, logFile);
    // Flushed per entry, so that the last lines are not left in the stream's buffer if the program
    // dies.
    std::fflush(logFile);
}
