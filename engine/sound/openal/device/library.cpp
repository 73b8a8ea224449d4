/*
 * Picks an OpenAL runtime, binds its functions and wraps calls that can fail. Loading walks the
 * candidate paths in order and keeps the first module in which every listed function binds; a
 * module that lacks one is unloaded before the next is tried. The wrappers call through the bound
 * pointers, so they need a successful load first, and unloading sets those pointers back to null.
 */
#include "engine/sound/openal/device/library.h"

#include <algorithm>
#include <utility>

#include "base/text/text.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/sound/openal/device/names.h"

namespace {

/// A runtime kept in the tree above the program, for a program that is run where it was built.
constexpr std::string_view kBundledRuntimeFolders[] = {"..", "..", "..", "openal", "windows", "x86"};

}  // namespace

std::vector<std::string> OpenAL_RuntimeCandidates(std::string_view programFolder) {
    const std::string suffix = kSystem.librarySuffix;
    const std::string standard = "OpenAL32" + suffix, soft = "soft_oal" + suffix;
    std::vector<std::string> paths;
    // An empty folder is skipped, since the paths built from it would start with a separator and
    // so point at the root.
    if (!programFolder.empty()) {
        const auto beside = [&](std::string_view name) {
            return std::string(programFolder) + kSystem.pathSeparator + std::string(name);
        };
        std::string bundled;
        for (const std::string_view folder : kBundledRuntimeFolders)
            bundled += std::string(folder) + kSystem.pathSeparator;
        // Beside the program the standard name goes first, while among the bare names at the end
        // `soft` does; reordering either changes which runtime wins.
        paths = {beside(standard), beside(soft), beside(bundled + standard)};
    }
    paths.insert(paths.end(), {soft, standard});
    if (Sys_IsLibraryName("libopenal.so.1")) paths.emplace_back("libopenal.so.1");
    return paths;
}

namespace {

// Compares whole words, so a longer name that merely starts with `word` does not match: in "AB_CD
// AB" the word "AB" is found second, not first. Trimming on each turn keeps `first` from being
// empty, so the loop moves on.
bool ListsWord(const char* list, std::string_view word) {
    for (std::string_view rest = B_Trim(B_TextOrEmpty(list)); !rest.empty();) {
        const std::string_view first(rest.begin(), std::ranges::find_if(rest, B_IsSpace));
        if (first == word) return true;
        rest = B_Trim(rest.substr(first.size()));
    }
    return false;
}

}  // namespace

bool OpenALLibrary::TryCandidate(const std::string& path) {
    module_ = Sys_LoadLibrary(path.c_str());
    if (!module_) return false;
    path_ = path;

    std::vector<const char*> missing;
#define ZARN_BIND(name) \
    if (!Sys_BindSymbol(module_, #name, name)) missing.push_back(#name);
    ZARN_OPENAL_FUNCTIONS(ZARN_BIND)
#undef ZARN_BIND
    if (missing.empty()) return true;

    Com_ConsolePrintf("^3WARNING: OpenAL runtime '%s' is missing %d required OpenAL 1.1 entry point%s:", Path(),
                      static_cast<int>(missing.size()), missing.size() == 1 ? "" : "s");
    for (const char* name : missing) Com_ConsolePrintf(" %s", name);
    Com_ConsolePrintf("\n");
    // Comes after the warning, because it clears the path that Path() prints. It also drops the
    // functions that did bind.
    unload();
    return false;
}

bool OpenALLibrary::load() {
    if (module_ || std::ranges::any_of(OpenAL_RuntimeCandidates(Sys_ExecutableDirectory()),
                                       [&](const std::string& path) { return TryCandidate(path); }))
        return true;
    Com_ConsolePrintf("^3WARNING: no usable OpenAL runtime was found; checked the executable directory and standard "
                      "system library names\n");
    return false;
}

void OpenALLibrary::unload() {
    Sys_FreeLibrary(std::exchange(module_, nullptr));
    path_.clear();
    // Nothing may call into a library that is gone.
#define ZARN_FORGET(name) name = nullptr;
    ZARN_OPENAL_FUNCTIONS(ZARN_FORGET)
#undef ZARN_FORGET
}

ALuint OpenALLibrary::Generate(void (*generate)(ALsizei, ALuint*)) const {
    ALuint name = 0;
    return Try([&] { generate(1, &name); }) ? name : 0;
}

ALCdevice* OpenALLibrary::OpenDevice(const char* name, const char*& error) const {
    // A failed open leaves no device, so its error is read from the null device; an old one there
    // must be cleared first.
    alcGetError(nullptr);
    ALCdevice* device = alcOpenDevice(name && *name ? name : nullptr);
    error = OpenAL_AlcErrorName(alcGetError(device));
    return device;
}

const char* OpenALLibrary::DeviceText(ALCdevice* device, ALCenum what) const {
    const char* text = alcGetString(device, what);
    return text ? text : "";
}

std::optional<ALCint> OpenALLibrary::queryDeviceInt(ALCdevice* device, ALCenum what) const {
    ALCint value = 0;
    if (TryOn(device, [&] { alcGetIntegerv(device, what, 1, &value); })) return value;
    return std::nullopt;
}

bool OpenALLibrary::DeviceHas(ALCdevice* device, const char* extension) const {
    // The list is searched as well, so an extension counts when either answer has it.
    return alcIsExtensionPresent(device, extension) == ALC_TRUE ||
           ListsWord(alcGetString(device, ALC_EXTENSIONS), extension);
}

bool OpenALLibrary::ContextHas(const char* extension) const {
    return alIsExtensionPresent(extension) == AL_TRUE || ListsWord(alGetString(AL_EXTENSIONS), extension);
}
