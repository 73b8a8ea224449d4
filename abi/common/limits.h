#pragma once

#include <cstddef>

// Sizes that the engine and its modules agree on. Text sizes include the terminator.

/// A command line, a reliable command, or any other text of ordinary length.
constexpr size_t kMaxStringChars = 1024;
/// A path of the operating system.
constexpr size_t kMaxSystemPath = 256;
/// One formatted console print.
constexpr size_t kMaxPrintChars = 8192;
