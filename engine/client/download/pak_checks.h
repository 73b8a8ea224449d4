#pragma once

#include <cstddef>
#include <string_view>

#include "base/bytes/byte_reader.h"

// What is checked of a pak that comes from outside, and of its name, before anything is written.

/// With this many of a file's first bytes, the answer of CL_IsPakSignature is final.
constexpr size_t kPakSignatureBytes = 22;
bool CL_IsPakSignature(ByteSpan start);

/// The ".pk3" or ".pak" that ends a name; empty for any other.
std::string_view CL_PakSuffix(std::string_view name);

/// Whether it is printable ASCII that names a file and no folder.
bool Com_DL_ValidFileName(std::string_view name);
/// Whether it is "directory/name.pk3", and can stand in a command.
bool CL_IsValidPakPath(std::string_view path);
