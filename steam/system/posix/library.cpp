#include <dlfcn.h>

#include <cstdlib>
#include <ctime>
#include <string_view>

#include "steam/common/utf8.h"
#include "steam/system/native.h"

namespace zarn::steam {

namespace {

constexpr size_t kMaxPathCharacters = 1024;

}  // namespace

void* Native_OpenLibrary(const char* path) {
    const std::string_view text = path;
    if (text.size() > kMaxPathCharacters || !isValidUtf8(text)) return nullptr;
    // A path with a slash is never searched for; what it needs is found as the system finds it.
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* Native_FindExport(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

void Native_CloseLibrary(void* library) {
    if (library) dlclose(library);
}

bool Native_PathHasRoot(std::string_view path) { return path.starts_with('/'); }

bool Native_HasEnvironment(const char* name) {
    const char* const value = std::getenv(name);
    return value && *value;
}

void Native_SetEnvironment(const char* name, const char* value) {
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

int64_t Native_CalendarSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace zarn::steam
