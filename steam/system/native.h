#pragma once

#include <cstdint>
#include <string_view>

// What each operating system supplies to the provider. Mechanism only.

namespace zarn::steam {

/// Loads a library from an absolute UTF-8 path, looking for what it needs only beside it and in the system's folder.
/// Null when the path is not valid UTF-8, is too long, or the library does not load.
void* Native_OpenLibrary(const char* path);
/// Null when the library lacks the export.
void* Native_FindExport(void* library, const char* name);
void Native_CloseLibrary(void* library);

/// Whether a path that has neither a drive nor a server is absolute here: on POSIX, one that begins with a slash.
bool Native_PathHasRoot(std::string_view path);

/// Whether the variable is set to a non-empty text.
bool Native_HasEnvironment(const char* name);
/// A null value removes the variable.
void Native_SetEnvironment(const char* name, const char* value);

/// Seconds since 1970 by the system clock.
int64_t Native_CalendarSeconds();

class ForeignMemory;
/// The memory of this process, read without faulting.
ForeignMemory& Native_ProcessMemory();

}  // namespace zarn::steam
