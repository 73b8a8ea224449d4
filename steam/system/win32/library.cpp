/*
 * Implements the library, path, environment and clock functions over the Win32 API, taking UTF-8
 * paths to the wide calls and leaving variable names and values to the ANSI ones.
 */
#include <windows.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <string_view>

#include "steam/common/utf8.h"
#include "steam/system/native.h"

namespace zarn::steam {

namespace {

constexpr int kMaxPathCharacters = 1024;

}  // namespace

void* Native_OpenLibrary(const char* path) {
    const std::string_view text = path;
    if (!isValidUtf8(text)) return nullptr;
    // The conversion gets an explicit length and so writes no terminator; the zeroed extra element
    // supplies it even after 1024 characters.
    std::array<wchar_t, kMaxPathCharacters + 1> wide{};
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                           wide.data(), kMaxPathCharacters);
    // Zero covers an empty path as well as one too long for the buffer.
    if (length <= 0) return nullptr;
    return LoadLibraryExW(wide.data(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void* Native_FindExport(void* library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void Native_CloseLibrary(void* library) {
    if (library) FreeLibrary(static_cast<HMODULE>(library));
}

// A leading slash here still depends on the current drive, so such a path is not absolute.
bool Native_PathHasRoot(std::string_view) { return false; }

bool Native_HasEnvironment(const char* name) {
    // The value's length, or the room that a longer one needs; 0 when it is not set or empty.
    constexpr DWORD kProbeSize = 16;
    char value[kProbeSize];
    // A value of 20 characters does not fit and returns 21, which still counts as set.
    return GetEnvironmentVariableA(name, value, kProbeSize) != 0;
}

void Native_SetEnvironment(const char* name, const char* value) { SetEnvironmentVariableA(name, value); }

int64_t Native_CalendarSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace zarn::steam
