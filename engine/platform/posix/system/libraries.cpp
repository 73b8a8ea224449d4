#include <dlfcn.h>

#include "engine/platform/system.h"
#include "engine/platform/system/native.h"

void* Native_LoadLibrary(const char* name) { return dlopen(name, RTLD_NOW | RTLD_LOCAL); }

void* Native_FindSymbol(void* library, const char* name) { return dlsym(library, name); }

// The dynamic linker never searches the working directory.
void* Sys_LoadLibraryIsolated(const char* path) { return Native_LoadLibrary(path); }

const char* Sys_LibraryError() {
    const char* text = dlerror();
    return text ? text : "unknown error";
}

// The dynamic linker finds a library's companions through the paths that the library itself carries.
void* Sys_LoadLibraryWithCompanions(const char* path) { return Native_LoadLibrary(path); }

std::optional<uint32_t> Sys_LibraryErrorNumber() { return std::nullopt; }

void Sys_FreeLibrary(void* library) {
    if (library) dlclose(library);
}
