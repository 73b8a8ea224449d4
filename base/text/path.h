#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

/// The size of a buffer for a path inside the game's folders and paks, with its terminator.
constexpr size_t kMaxGamePath = 64;

/// What follows the last '/'. Like the extension below it ends where the path ends, so it is terminated if that is.
std::string_view B_FileNamePart(std::string_view path);
/// What follows the last '.' of the file name, or nothing.
std::string_view B_ExtensionOf(std::string_view path);
/// The path without the extension and its dot. A dot that begins the path is kept.
std::string_view B_WithoutExtension(std::string_view path);
void B_CopyStripExtension(std::string_view path, std::span<char> out);
/// Appends `extension`, which includes its dot, unless the file name has one.
void B_AddMissingExtension(std::span<char> path, std::string_view extension);

/// A bucket of a table whose size is a power of two. Case, the kind of slash and all from the first '.' are ignored,
/// so a name shares its bucket with the same name under any extension.
uint32_t B_PathHash(std::string_view path, uint32_t tableSize);
