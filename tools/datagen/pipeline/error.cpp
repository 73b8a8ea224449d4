/*
 * Formats printf-style messages into a bounded buffer. A source mistake is thrown as DataError,
 * its file and line in front and the macro calls that led there behind.
 */
#include "tools/datagen/pipeline/error.h"

#include "base/text/format.h"

namespace datagen {
namespace {

constexpr size_t kMaxTextLength = 2048;

}  // namespace

void Fail(const SourceLocation& where, const char* format, ...) {
    char message[kMaxTextLength];
    ZARN_FORMAT_INTO(message, format);
    throw DataError(Format("%s:%d: %s", where.file.c_str(), where.line, message) + where.calls);
}

std::string Format(const char* format, ...) {
    char text[kMaxTextLength];
    ZARN_FORMAT_INTO(text, format);
    return text;
}

}  // namespace datagen
