#pragma once

#include <string>
#include <string_view>

/// The system path of a file, in one of a few rotating buffers. A null or empty `game` is the active game directory.
const char* FS_MakeSystemPath(const char* base, const char* game, const char* path);
/// Joins a system path and a relative one with the system's separators.
std::string FS_JoinPath(std::string_view systemPath, std::string_view path);
/// The same, spelled as it is on a disk that minds case. What does not exist keeps the given spelling.
std::string FS_JoinExistingPath(const std::string& systemPath, std::string_view path, bool* exists = nullptr);
/// Creates the directories that a system path's file lies in.
bool FS_CreateParentDirectories(const char* systemPath);

/// A path as paks spell it: forward slashes, none at the start and none doubled.
std::string FS_NormalizePath(std::string_view path);
/// Whether a relative path stays below the folder that it is joined to, on every system.
bool FS_IsSafePath(std::string_view path);
/// Whether a text cannot be the name of a game directory. The empty name stands for the base game, and is safe.
bool FS_IsUnsafeDirName(const char* name);
/// False for programs and libraries, and for paks unless those are allowed. `extension`, which may be null, then
/// points at the offending ending.
bool FS_IsSafeExtension(const char* name, bool allowPaks, const char** extension = nullptr);

/// Ignores case and the kind of slash.
bool FS_PathsDiffer(std::string_view a, std::string_view b);
/// Removes an ending, ignoring case. False when the text does not have it.
bool FS_StripSuffix(char* text, std::string_view suffix);
/// A copy in the zone.
char* FS_DupString(const char* text);
