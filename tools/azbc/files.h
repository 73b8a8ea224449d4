#pragma once

#include <string>

#include "base/bytes/byte_reader.h"

namespace azbc {

/// Reads a file of at most 1 MiB; a larger one fails with `tooLarge`.
std::string readSmallFile(const std::string& path, const char* tooLarge);
inline std::string readSourceFile(const std::string& path) { return readSmallFile(path, "source file is too large"); }
/// Reads a file of less than 4 GiB.
std::string readWholeFile(const std::string& path);

/// The input's path with the extension ".azb".
std::string defaultOutputPath(const std::string& input);
/// Creates the missing folders. An earlier file is replaced only once the new one is complete.
void writeOutputFile(const std::string& path, ByteSpan bytes);

}  // namespace azbc
