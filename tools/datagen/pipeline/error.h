#pragma once

#include <stdexcept>
#include <string>

#include "base/compiler.h"

namespace datagen {

struct SourceLocation {
    std::string file;
    int line = 1;
    /// The macro calls that led there, innermost first, each on a line of its own that begins with a line break.
    std::string calls;
};

/// A mistake in a source. The text reads "file:line: message", followed by the calls.
class DataError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const SourceLocation& where, const char* format, ...) ZARN_PRINTF(2, 3);

std::string Format(const char* format, ...) ZARN_PRINTF(1, 2);

}  // namespace datagen
