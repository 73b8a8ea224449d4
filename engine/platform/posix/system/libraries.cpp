#include <dlfcn.h>
#include <link.h>

#include <string_view>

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

#if defined(__SANITIZE_ADDRESS__)
namespace {

bool IsOurs(std::string_view path) { return path.starts_with(Sys_ExecutableDirectory()); }

int KeepLoaded(dl_phdr_info* info, size_t, void*) {
    const std::string_view path = info->dlpi_name;
    if (path.empty() || IsOurs(path)) return 0;
    // Taking no new reference, this only marks a library that is already loaded as never to be unmapped.
    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

}  // namespace

void Sys_KeepForeignLibrariesForLeakCheck() { dl_iterate_phdr(KeepLoaded, nullptr); }
#else
void Sys_KeepForeignLibrariesForLeakCheck() {}
#endif
