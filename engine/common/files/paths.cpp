/*
 * Joins, respells, compares and judges paths. Relative paths are taken apart by TakeComponent at
 * either kind of slash, and FS_JoinPath puts them together again with the system's separator.
 * FS_JoinExistingPath and FS_CreateParentDirectories consult the disk, while FS_IsSafePath and its
 * relatives judge the text alone. Joining checks nothing and keeps a "..", so a name from outside
 * has to pass FS_IsSafePath first.
 */
#include "engine/common/files/paths.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "abi/common/limits.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/files/pak/pak.h"
#include "engine/common/memory/zone.h"
#include "engine/platform/system.h"
#include "engine/platform/system/directory.h"

namespace {

constexpr std::string_view kSlashes = "/\\";
/// Windows gives these a meaning of their own, or refuses them.
constexpr std::string_view kForbiddenCharacters = ":*?\"<>|";
constexpr std::string_view kProgramEndings[] = {".dll", ".exe", ".so", ".dylib", ".bvm"};
constexpr std::string_view kVersionedLibraryEnding = ".so.";
constexpr std::string_view kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
constexpr std::string_view kNumberedDevices[] = {"com", "lpt"};

char WithForwardSlash(char c) { return c == '\\' ? '/' : c; }

// Cuts the first component and its slash off `path`. "a//b" yields "a", an empty component and
// "b", so callers loop until the path is empty, not until a component is.
std::string_view TakeComponent(std::string_view& path) {
    const std::string_view component = path.substr(0, path.find_first_of(kSlashes));
    // The last component has no slash after it, and the minimum keeps the cut inside the text.
    path.remove_prefix(std::min(component.size() + 1, path.size()));
    return component;
}

/// On Windows such a name opens a device in any folder and with any extension.
bool IsDeviceName(std::string_view component) {
    // Windows looks only at the part before the first dot, without blanks, so "nul.tar.gz" and
    // "con .txt" both name devices.
    const std::string_view stem = B_Trim(component.substr(0, component.find('.')));
    const auto isOneOf = [](std::string_view name, const auto& names) {
        return std::any_of(std::begin(names), std::end(names),
                           [&](auto known) { return B_SameTextNoCase(name, known); });
    };
    return isOneOf(stem, kDevices) ||
           (stem.size() == 4 && B_IsDigit(stem[3]) && isOneOf(stem.substr(0, 3), kNumberedDevices));
}

/// Windows drops dots and blanks at the end of a name, which would let "x.dll." or ".. " pass for something else.
bool IsSafeComponent(std::string_view component) {
    // Neither leads anywhere: FS_JoinPath drops empty components, and "." stays in the same
    // folder. The dot test below also catches "..", which is what keeps a path from climbing.
    if (component.empty() || component == ".") return true;
    return component.back() != '.' && component.back() != ' ' && !IsDeviceName(component);
}

bool Exists(const std::string& systemPath) {
    uint32_t size;
    int64_t time;
    return Sys_FileSizeAndTimes(systemPath.c_str(), &size, &time, &time);
}

/// How a directory spells a name that it holds in any case.
std::optional<std::string> SpellingIn(const std::string& directory, std::string_view name) {
    for (DirectoryEntry& entry : Sys_ReadDirectory(directory.c_str())) {
        if (B_SameTextNoCase(entry.name, name)) return std::move(entry.name);
    }
    return std::nullopt;
}

/// The length of the ending that makes a name a program's or a library's, or 0.
size_t ProgramEndingLength(std::string_view name) {
    for (const std::string_view ending : kProgramEndings) {
        if (B_HasSuffix(name, ending)) return ending.size();
    }
    // For "libx.so.1" the digit is set aside and the rest ends in ".so.", so the length is 5, for
    // ".so.1".
    const bool versioned = !name.empty() && B_IsDigit(name.back()) &&
                           B_HasSuffix(name.substr(0, name.size() - 1), kVersionedLibraryEnding);
    return versioned ? kVersionedLibraryEnding.size() + 1 : 0;
}

}  // namespace

std::string FS_JoinPath(std::string_view systemPath, std::string_view path) {
    std::string joined(systemPath);
    while (!path.empty()) {
        if (const std::string_view component = TakeComponent(path); !component.empty()) {
            // An empty `systemPath` gets a separator too, so the result then starts at the root.
            if (!joined.ends_with(kSystem.pathSeparator)) joined += kSystem.pathSeparator;
            joined += component;
        }
    }
    return joined;
}

// Tries the given spelling first. Only if that fails on a system that minds case does it walk down
// the path, correcting one component at a time: "maps/X.cfg" becomes "Maps/x.cfg" if the disk has
// it so.
std::string FS_JoinExistingPath(const std::string& systemPath, std::string_view path, bool* exists) {
    std::string joined = FS_JoinPath(systemPath, path);
    bool found = Exists(joined);
    if (!found && !kSystem.pathsIgnoreCase) {
        joined = systemPath;
        do {
            const std::string_view name = TakeComponent(path);
            // A folder with the exact spelling wins over one that differs in case. The last
            // component goes straight to the listing, which finds either.
            found = !path.empty() && Exists(FS_JoinPath(joined, name));
            const std::optional<std::string> spelling = found ? std::nullopt : SpellingIn(joined, name);
            joined = FS_JoinPath(joined, spelling ? *spelling : name);
            found = found || spelling;
        } while (found && !path.empty());
        // Once a component is not found, the remaining ones are added as given.
        joined = FS_JoinPath(joined, path);
    }
    if (exists) *exists = found;
    return joined;
}

// The result lasts through three more calls, and the fourth overwrites it. The buffers are shared
// without a lock. `path` may be null, `base` may not.
const char* FS_MakeSystemPath(const char* base, const char* game, const char* path) {
    static std::string buffers[4];
    static size_t next;
    // Finished before a buffer is replaced, so an argument may itself come from an earlier call.
    std::string joined = FS_JoinPath(FS_JoinPath(base, game && *game ? game : FS_ActiveGameDir()), B_TextOrEmpty(path));
    return (buffers[next++ % std::size(buffers)] = std::move(joined)).c_str();
}

bool FS_CreateParentDirectories(const char* systemPath) {
    const std::string_view path = systemPath;
    const size_t last = path.find_last_of(kSlashes);
    if (last == path.npos || last == 0) return true;
    const std::string parent(path.substr(0, last));
    // Works from the inside out: for "/a/b/c.txt" it needs "/a/b", and to make that it first calls
    // itself to get "/a". A bare drive such as "C:" passes even if it can be neither seen nor
    // made.
    return Exists(parent) || (FS_CreateParentDirectories(parent.c_str()) && Sys_MakeDirectory(parent.c_str())) ||
           parent.ends_with(':');
}

std::string FS_NormalizePath(std::string_view path) {
    std::string normal;
    for (const char c : path) {
        const bool needless = WithForwardSlash(c) == '/' && (normal.empty() || normal.back() == '/');
        if (!needless) normal += WithForwardSlash(c);
    }
    return normal;
}

bool FS_IsSafePath(std::string_view path) {
    // A path from the root would leave the folder it is joined to. Drive letters fall to the colon
    // among the forbidden characters.
    if (path.empty() || path.size() >= kMaxSystemPath || WithForwardSlash(path[0]) == '/') return false;
    if (path.find_first_of(kForbiddenCharacters) != path.npos) return false;
    if (std::any_of(path.begin(), path.end(), B_IsControl)) return false;
    while (!path.empty()) {
        if (!IsSafeComponent(TakeComponent(path))) return false;
    }
    return true;
}

bool FS_IsUnsafeDirName(const char* text) {
    const std::string_view name = B_TextOrEmpty(text);
    if (name.empty()) return false;
    // Stricter than FS_IsSafePath: a single component, no dot in front, and neither a blank nor a
    // semicolon.
    return name.size() >= kMaxGamePath || name[0] == '.' || name.find_first_of("/\\; ") != name.npos ||
           !FS_IsSafePath(name);
}

bool FS_IsSafeExtension(const char* name, bool allowPaks, const char** extension) {
    size_t length = ProgramEndingLength(name);
    if (!allowPaks && B_HasSuffix(name, kPakExtension)) length = std::strlen(kPakExtension);
    // Points behind the dot: for "a/x.dll" the length is 4 and the result is "dll". When the name
    // is allowed, `extension` is left untouched.
    if (length > 0 && extension) *extension = name + std::strlen(name) - length + 1;
    return length == 0;
}

bool FS_PathsDiffer(std::string_view a, std::string_view b) {
    const auto same = [](char x, char y) { return B_ToLower(WithForwardSlash(x)) == B_ToLower(WithForwardSlash(y)); };
    // Compares the lengths as well, so "a/b" and "a//b" differ; normalize first where that
    // matters.
    return !std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

bool FS_StripSuffix(char* text, std::string_view suffix) {
    if (!B_HasSuffix(text, suffix)) return false;
    text[std::strlen(text) - suffix.size()] = '\0';
    return true;
}

char* FS_DupString(const char* text) { return Z_CopyText(text); }
