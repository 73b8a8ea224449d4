/*
 * Keeps the host's table of functions, through which the rest of the library prints, allocates and
 * reaches files. BotLib_SetHost fills it, and the prints call straight into it, so it has to be
 * set first.
 */
#include "engine/botlib/support/host.h"

#include <ctime>

#include "base/text/format.h"

namespace {

constexpr size_t kLongestPrint = 2048;

BotLibImportTable host;
BotHomeFileCreator homeFileCreator;

}  // namespace

void BotLib_SetHost(const BotLibImportTable& imports, BotHomeFileCreator createHomeFile) {
    // Copied, so the caller's table need not outlive this call.
    host = imports;
    homeFileCreator = createHomeFile;
}

const BotLibImportTable& BotLib_Host() { return host; }

std::FILE* BotLib_CreateHomeFile(const char* name) { return homeFileCreator ? homeFileCreator(name) : nullptr; }

/// Defines a print of the library's that goes to the host at one level.
#define ZARN_BOTLIB_PRINT_AT(function, level) \
    void function(const char* format, ...) {  \
        char text[kLongestPrint];             \
        ZARN_FORMAT_INTO(text, format);       \
        host.Print(level, "%s", text);        \
    }

// The finished text is passed as an argument of "%s", so a percent sign in it is not read as a
// format again.
ZARN_BOTLIB_PRINT_AT(BotLib_Message, kBotPrintMessage)
ZARN_BOTLIB_PRINT_AT(BotLib_Warning, kBotPrintWarning)
ZARN_BOTLIB_PRINT_AT(BotLib_Error, kBotPrintError)
ZARN_BOTLIB_PRINT_AT(BotLib_Fatal, kBotPrintFatal)
#undef ZARN_BOTLIB_PRINT_AT

int BotLib_ProcessorClock() { return static_cast<int>(static_cast<int64_t>(std::clock()) * 1000 / CLOCKS_PER_SEC); }
