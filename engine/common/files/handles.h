#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

#include "engine/common/files/files.h"
#include "engine/common/files/pak/byte_source.h"

// The table of open files, for the files of this folder. When it is full these close what they were given, say so,
// and return no handle.

/// Returns the length, or -1 for a null source. Without a place for the handle the source is closed again.
int FS_AdoptSource(std::unique_ptr<ByteSource> source, std::string_view name, FileHandle* handle);

enum class FileOutputKind { kFile, kFlushedFile, kPipe };
FileHandle FS_AdoptOutput(std::FILE* stream, FileOutputKind kind, std::string_view name);
