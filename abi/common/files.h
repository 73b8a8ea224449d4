#pragma once

/// An open file, 1 to 63.
using FileHandle = int;
constexpr FileHandle kNoFile = 0;

enum FileMode : int {
    kFileRead = 0,
    kFileWrite = 1,
    kFileAppend = 2,
    kFileAppendSync = 3,  ///< Flushed after every write.
};

enum SeekOrigin : int { kSeekCurrent = 0, kSeekEnd = 1, kSeekStart = 2 };

/// In place of a directory, lists the mods as pairs of texts: directory, description.
constexpr char kModListDirectory[] = "$modlist";
/// In place of an extension, lists directories.
constexpr char kListDirectories[] = "/";
