/*
 * Loads native libraries by name and finds their symbols, counting the lookups that fail.
 */
#include <utility>

#include "engine/common/error.h"
#include "engine/common/files/paths.h"
#include "engine/platform/system.h"
#include "engine/platform/system/native.h"

namespace {

int failedLookups;

}  // namespace

bool Sys_IsLibraryName(const char* name) { return name && !FS_IsSafeExtension(name, false); }

void* Sys_LoadLibrary(const char* name) {
    if (!name || !*name) return nullptr;
    if (!Sys_IsLibraryName(name)) {
        Com_RaiseError(kErrorFatal, "Sys_LoadLibrary: Unable to load library with '%s' extension", name);
    }
    return Native_LoadLibrary(name);
}

void* Sys_GetLibrarySymbol(void* library, const char* name) {
    // A null library or an empty name also gives null and counts as a failure.
    void* symbol = library && name && *name ? Native_FindSymbol(library, name) : nullptr;
    if (!symbol) ++failedLookups;
    return symbol;
}

// Taking the count resets it, so each call reports the failures since the last one.
int Sys_TakeSymbolFailureCount() { return std::exchange(failedLookups, 0); }
