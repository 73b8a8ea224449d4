#include <windows.h>

#include "base/text/format.h"
#include "engine/platform/system.h"
#include "engine/platform/system/native.h"
#include "engine/platform/win32/system/wide_text.h"

namespace {

constexpr size_t kLongestWidePath = 4096;

DWORD lastLoadError;

void* Remembering(HMODULE library) {
    if (!library) lastLoadError = GetLastError();
    return library;
}

}  // namespace

void* Native_LoadLibrary(const char* name) { return Remembering(LoadLibraryA(name)); }

void* Native_FindSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void* Sys_LoadLibraryIsolated(const char* path) {
    wchar_t widePath[kLongestWidePath];
    constexpr DWORD kSearch = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
    return Remembering(Sys_WidenText(path, widePath) ? LoadLibraryExW(widePath, nullptr, kSearch) : nullptr);
}

void* Sys_LoadLibraryWithCompanions(const char* path) {
    wchar_t widePath[kLongestWidePath];
    if (!Sys_WidenText(path, widePath)) return Remembering(nullptr);
    constexpr DWORD kSearch = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;
    HMODULE library = LoadLibraryExW(widePath, nullptr, kSearch);
    // A system without the search flags refuses them as an invalid parameter.
    if (!library && GetLastError() == ERROR_INVALID_PARAMETER)
        library = LoadLibraryExW(widePath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return Remembering(library);
}

std::optional<uint32_t> Sys_LibraryErrorNumber() { return lastLoadError; }

const char* Sys_LibraryError() {
    static char text[256];
    constexpr DWORD kFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK;
    if (!FormatMessageA(kFlags, nullptr, lastLoadError, 0, text, sizeof(text), nullptr))
        B_Format(text, "error %lu", lastLoadError);
    return text;
}

void Sys_FreeLibrary(void* library) {
    if (library) FreeLibrary(static_cast<HMODULE>(library));
}

// The Windows builds have no leak check.
void Sys_KeepForeignLibrariesForLeakCheck() {}
