#include "engine/botlib/support/host.h"

#include <ctime>

#include "base/text/format.h"

namespace {

constexpr size_t kLongestPrint = 2048;

BotLibImportTable host;
BotHomeFileCreator homeFileCreator;

}  // namespace

void BotLib_SetHost(const BotLibImportTable& imports, BotHomeFileCreator createHomeFile) {
    host = imports;
    homeFileCreator = createHomeFile;
}

const BotLibImportTable& BotLib_Host() { return host; }

std::FILE* BotLib_CreateHomeFile(const char* name) { return homeFileCreator ? homeFileCreator(name) : nullptr; }

void BotLib_Message(const char* format, ...) {
    char text[kLongestPrint];
    ZARN_FORMAT_INTO(text, format);
    host.Print(kBotPrintMessage, "%s", text);
}

void BotLib_Warning(const char* format, ...) {
    char text[kLongestPrint];
    ZARN_FORMAT_INTO(text, format);
    host.Print(kBotPrintWarning, "%s", text);
}

void BotLib_Error(const char* format, ...) {
    char text[kLongestPrint];
    ZARN_FORMAT_INTO(text, format);
    host.Print(kBotPrintError, "%s", text);
}

void BotLib_Fatal(const char* format, ...) {
    char text[kLongestPrint];
    ZARN_FORMAT_INTO(text, format);
    host.Print(kBotPrintFatal, "%s", text);
}

int BotLib_ProcessorClock() { return static_cast<int>(static_cast<int64_t>(std::clock()) * 1000 / CLOCKS_PER_SEC); }
